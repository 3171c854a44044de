#pragma once
// The interpretation store on the database files: the paragraphs of Taff in the
// interpretation database (the window's own record set) and the saved text (Taf) of the
// client's IDE row in the main database.
#include "data/clients.h"
#include "data/recordset.h"
#include "gui/profile/interpretation.h"

namespace zemtal::profile {

class DatabaseInterpretationStore : public InterpretationStore {
public:
    explicit DatabaseInterpretationStore(const data::Store& store);

    std::optional<QString> paragraph(const QString& key) override;
    data::Result loadSaved(const QString& code, QString& text) override;
    data::Result save(const QString& code, const QString& text) override;

private:
    data::RecordSet taff_;
    data::Clients clients_;
};

} // namespace zemtal::profile
