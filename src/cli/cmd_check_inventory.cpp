// zemtal2-cli check-inventory: loads an inventory folder and lists where it differs from
// the published shape.
#include "cli/commands.h"
#include "cli/inventory_folder.h"
#include "cli/options.h"

#include <cstdio>

namespace zemtal::cli {
namespace {

// The exit statuses listed here match the returns below: 1 when the folder does not load or the
// usage is bad, 2 when it loads but `checkInventoryShape` reports deviations.
const char* const kHelp =
    "Usage: zemtal2-cli check-inventory [DIR] [--data-dir DIR]\n"
    "\n"
    "Loads the inventory folder DIR (default: inventory/ in the data folder) -- item_key.csv,\n"
    "br_tables.csv, disclosure_br.csv -- and compares it with the published shape: key\n"
    "entries, keyed answers and weights per scale, each BR table's floor, coverage, ceiling,\n"
    "top BR and notices, and the disclosure bands. Prints one line per deviation.\n"
    "\n"
    "  --data-dir DIR   data folder (default: $ZEMTAL2_DATA_DIR, else ~/.local/share/ZEMTAL-II)\n"
    "  --help           this text\n"
    "\n"
    "Exit status: 0 loads and has the published shape; 1 refused (the file, line and reason\n"
    "are printed) or bad usage; 2 loads but deviates from the published shape.\n";

} // namespace

int runCheckInventory(const Args& args) {
    const std::string command = "check-inventory";
    Options options;
    if (const auto done = parseCommand(args, {{"--data-dir", "--inventory"}, {}}, command, kHelp, options))
        return *done;
    if (options.positional.size() > 1) return usageError(command, "one folder at most", kHelp);
    // A positional folder is stored as the `--inventory` value, so `inventoryFolder` resolves it
    // the same way as the option. When both are given, the positional one overwrites the option.
    if (!options.positional.empty()) options.values["--inventory"] = options.positional[0];
    const std::string folder = inventoryFolder(options);
    // An inventory that does not load ends the command with exit 1 before any shape check runs.
    const auto inventory = loadInventoryReporting(folder);
    if (!inventory) return kExitFailure;
    // Each string is one deviation and is printed as its own line. An empty list is the only case
    // that reports the published shape.
    const std::vector<std::string> warnings = checkInventoryShape(*inventory);
    for (const std::string& w : warnings) std::printf("%s\n", w.c_str());
    if (warnings.empty()) {
        std::printf("%s: loads and has the published shape\n", folder.c_str());
        return kExitOk;
    }
    std::printf("%s: %zu deviation(s) from the published shape\n", folder.c_str(), warnings.size());
    // Exit 2 separates a folder that loads but deviates from one that is refused (exit 1).
    return 2;
}

} // namespace zemtal::cli
