#pragma once
// The blank answer form the clinic hands to clients: a workbook whose marker sheet holds the
// tag in Z3, the item numbers in column A, the item texts in column B and an empty column C
// (C2..C176) that accepts only 1 and 2. It is the same form readSpreadsheet reads back.
#include <QString>
#include <QStringList>

#include "data/result.h"
#include "data/store.h"

namespace zemtal::reports {

// The item texts (QUS.MATN) by item number: texts[n - 1] is item n, empty when QUS lacks it.
QStringList itemTexts(const data::Store& store);

// Writes the form to target (replacing it): into a temporary file beside it, read back and
// only then renamed. A failure leaves target as it was.
data::Result writeAnswerForm(const QString& target, const QString& sheetName, const QStringList& texts);

} // namespace zemtal::reports
