#pragma once
// Which inventory folder a command reads, and loading it with the errors reported.
#include <optional>
#include <string>

#include "cli/options.h"
#include "scoring/inventory.h"

namespace zemtal::cli {

// --inventory DIR when given; else inventory/ in the data folder (--data-dir DIR, else
// $ZEMTAL2_DATA_DIR, else ~/.local/share/ZEMTAL-II).
std::string inventoryFolder(const Options& options);

// Loads the folder. A refusal is printed to standard error ("zemtal2-cli: file:line:
// reason") and gives nullopt; a demo folder is noted on standard error.
std::optional<Inventory> loadInventoryReporting(const std::string& folder);

} // namespace zemtal::cli
