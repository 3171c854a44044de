/*
 * Turns an inventory folder into a warning text for start-up. The text is empty when the folder
 * loads and checkInventoryShape finds nothing. When loading fails, it is the refusal text with the
 * loader's error. Otherwise it is the deviation text, the folder in native form, and the
 * deviations one per line.
 */
#include "app/inventorycheck.h"

#include <QDir>
#include <QStringList>
#include <filesystem>

#include "app/startuptexts.h"
#include "scoring/inventory.h"

namespace zemtal::ui {

QString inventoryWarning(const QString& inventoryFolder) {
    const InventoryLoad load = loadInventory(std::filesystem::path(inventoryFolder.toStdU16String()));
    if (!load.inventory) // the loader's reason names the file
        return QString::fromUtf8(text::kInventoryRefused) + QStringLiteral("\n\n") +
               QString::fromStdString(load.error);
    const QString where = QDir::toNativeSeparators(inventoryFolder);
    const std::vector<std::string> deviations = checkInventoryShape(*load.inventory);
    if (deviations.empty()) return {};
    constexpr std::size_t kShown = 15;
    QStringList lines;
    for (std::size_t i = 0; i < deviations.size() && i < kShown; ++i)
        lines << QString::fromStdString(deviations[i]);
    // At most 15 deviations are listed; 20 deviations, for example, show 15 lines and "... (5)".
    if (deviations.size() > kShown) lines << QStringLiteral("... (%1)").arg(deviations.size() - kShown);
    return QString::fromUtf8(text::kInventoryDeviates) + QStringLiteral("\n") + where +
           QStringLiteral("\n\n") + lines.join(QStringLiteral("\n"));
}

} // namespace zemtal::ui
