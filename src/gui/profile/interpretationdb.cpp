/*
 * Answers paragraph lookups by filtering the Taff record set on its code column and reading Topp.
 * It reads or replaces a client's saved interpretation through Clients.
 */
#include "gui/profile/interpretationdb.h"

#include "gui/profile/profiletexts.h"

namespace zemtal::profile {

DatabaseInterpretationStore::DatabaseInterpretationStore(const data::Store& store)
    : taff_(store, data::DbFile::Interpretation, QStringLiteral("Taff")), clients_(store) {}

std::optional<QString> DatabaseInterpretationStore::paragraph(const QString& key) {
    // The filter stays on the shared record set, so each lookup filters it again. An unusable set,
    // a failed filter or an empty result all give nullopt.
    if (!taff_.isValid() || !taff_.filter(QStringLiteral("code"), key) || taff_.isEmpty())
        return std::nullopt;
    return taff_.get(QStringLiteral("Topp"));
}

data::Result DatabaseInterpretationStore::loadSaved(const QString& code, QString& text) {
    const std::optional<data::Client> client = clients_.find(code);
    if (!client) return data::Result::failure(QString::fromUtf8(text::kClientMissing));
    text = client->interpretation;
    return data::Result::success();
}

data::Result DatabaseInterpretationStore::save(const QString& code, const QString& text) {
    return clients_.saveInterpretation(code, text);
}

} // namespace zemtal::profile
