// zemtal2-cli export: every stored client with answers and final row, as CSV.
#include <cstdio>
#include <string>

#include "cli/client_export.h"
#include "cli/commands.h"
#include "cli/inventory_folder.h"
#include "cli/options.h"
#include "cli/store_access.h"

namespace zemtal::cli {
namespace {

const char* const kHelp =
    "Usage: zemtal2-cli export [-o FILE.csv] [--data-dir DIR] [--inventory DIR]\n"
    "\n"
    "Writes every registered client as one CSV row (UTF-8, comma separated, header first):\n"
    "the identity fields (Code, FName, LName, Geschlecht, Alt, Heiraten, Bildung, Group,\n"
    "admition, Datum, Time), the answers 1..175 as stored (empty: no answer), the final\n"
    "row BRNN(0)..BRNN(24) of quick scoring and Status: valid, invalid-low, invalid-high or\n"
    "refused (empty inpatient status: nothing scored). To standard output without -o.\n"
    "\n"
    "Exit status: 0 done; 1 bad usage, unreadable inventory or a store failure.\n";

} // namespace

int runExport(const Args& args) {
    const std::string command = "export";
    Options o;
    if (const auto done =
            parseCommand(args, {{"-o", "--output", "--data-dir", "--inventory"}, {}}, command, kHelp, o))
        return *done;
    if (!o.positional.empty()) return usageError(command, "unexpected argument " + o.positional[0], kHelp);
    // The store is opened before the inventory is loaded, and either failure ends with exit 1.
    auto store = openStore(o, command);
    if (!store) return kExitFailure;
    const auto inventory = loadInventoryReporting(inventoryFolder(o));
    if (!inventory) return kExitFailure;
    // When both are given, `-o` wins over `--output`.
    const std::string output = o.hasValue("-o") ? o.value("-o") : o.value("--output");
    QString error;
    // An absent or "-" output writes the CSV to standard output; anything else is a file name. A
    // negative count means failure, and the error text is then reported.
    const long n = output.empty() || output == "-"
                       ? exportClients(*store, *inventory, stdout, &error)
                       : exportClientsToFile(*store, *inventory, u8(output), &error);
    if (n < 0) {
        fail(command, error);
        return kExitFailure;
    }
    // The count message goes to standard error, and only when writing a file, so CSV on standard
    // output is never mixed with it.
    if (!output.empty() && output != "-")
        std::fprintf(stderr, "zemtal2-cli export: %ld clients written to %s\n", n, output.c_str());
    return kExitOk;
}

} // namespace zemtal::cli
