#pragma once
// The clinic settings: the single Theme row of the settings database, the show-logo flag
// (Test.Ch2 of the auxiliary database) and the contact lines built from them; the clinic
// logo and the item texts the clinic may edit.
#include <QByteArray>
#include <QString>
#include <array>

#include "data/result.h"
#include "data/store.h"

namespace zemtal::data {

struct ClinicSettings {
    QString name;                   // Name
    QString address;                // Adress
    std::array<QString, 6> contact; // T1 e-mail, T2 Telegram, T3 Instagram, T4 web, T5 Twitter, T6 phone
    QString codeLabel;              // T7
    bool operator==(const ClinicSettings&) const = default;
};

// The first Theme row of the settings database (empty fields when it has none).
ClinicSettings loadClinicSettings(const Store& store);
// Writes the first Theme row (adding it when missing), one transaction.
Result saveClinicSettings(const Store& store, const ClinicSettings& settings);

// T1..T6 in order, each non-empty one followed by CR LF, empty ones skipped.
QString contactLines(const ClinicSettings& settings);

// Test.Ch2: "1" shows the clinic logo.
bool showLogo(const Store& store);
Result setShowLogo(const Store& store, bool show);
// Replaces the clinic logo (zemtal2logo.jpg in the data folder) with the JPEG bytes: written
// under a temporary name and renamed when complete, so a failed write keeps the old logo.
Result saveLogo(const Store& store, const QByteArray& jpeg);

// The item texts of the answer entry (QUS: ID, MATN): the item's text, empty when the
// item has no row.
QString itemText(const Store& store, int item);
// Writes the item's text, adding its row when the table has none.
Result saveItemText(const Store& store, int item, const QString& text);

// The main database's Theme row (Name, Adress), shown on the profile chart.
struct MainTheme {
    QString name;
    QString address;
};
MainTheme loadMainTheme(const Store& store);

} // namespace zemtal::data
