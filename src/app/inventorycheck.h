#pragma once
// The inventory in the data folder, looked at once at start: a folder the loader refuses,
// or one that deviates from the published shape, is worth telling the clinic at once
// rather than when the first client is scored.
#include <QString>

namespace zemtal::ui {

// Empty when the inventory loads and has the published shape; otherwise the text of a
// warning (the loader's file, line and reason, or the list of deviations).
QString inventoryWarning(const QString& inventoryFolder);

} // namespace zemtal::ui
