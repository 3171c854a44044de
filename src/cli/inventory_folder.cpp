#include "cli/inventory_folder.h"

#include "data/datafolder.h"

#include <cstdio>

namespace zemtal::cli {

std::string inventoryFolder(const Options& options) {
    if (options.hasValue("--inventory")) return options.value("--inventory");
    const data::DataFolder folder(
        data::resolveDataFolder(QString::fromStdString(options.value("--data-dir"))));
    return folder.inventoryFolder().toStdString();
}

std::optional<Inventory> loadInventoryReporting(const std::string& folder) {
    InventoryLoad load = loadInventory(folder);
    if (!load.inventory) {
        std::fprintf(stderr, "zemtal2-cli: %s\n", load.error.c_str());
        return std::nullopt;
    }
    if (load.inventory->demo)
        std::fprintf(stderr,
                     "zemtal2-cli: note: %s is the demo inventory; its values are invented, "
                     "not clinical norms\n",
                     folder.c_str());
    return std::move(load.inventory);
}

} // namespace zemtal::cli
