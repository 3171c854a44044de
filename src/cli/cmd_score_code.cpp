// zemtal2-cli score --code CODE: a stored client through quick scoring, printed as score
// prints a client given as JSON.
#include <cstdio>
#include <string>

#include "cli/commands.h"
#include "cli/inventory_folder.h"
#include "cli/options.h"
#include "cli/score_output.h"
#include "cli/store_access.h"
#include "data/clients.h"

namespace zemtal::cli {
namespace {

const char* const kHelp =
    "Usage: zemtal2-cli score --code CODE [--data-dir DIR] [--inventory DIR]\n"
    "\n"
    "Quick-scores the stored client with this code (its row and answers) and prints the\n"
    "same JSON as 'zemtal2-cli score'. Exit status as for score; 1 also for an unknown code.\n";

} // namespace

bool asksForStoredClient(const Args& args) {
    for (const std::string& a : args) {
        if (a == "--") break;
        if (a == "--code" || a.rfind("--code=", 0) == 0) return true;
    }
    return false;
}

int runScoreStored(const Args& args) {
    const std::string command = "score";
    Options o;
    if (const auto done =
            parseCommand(args, {{"--code", "--data-dir", "--inventory"}, {}}, command, kHelp, o))
        return *done;
    if (!o.positional.empty()) return usageError(command, "--code takes no input file", kHelp);
    auto store = openStore(o, command);
    if (!store) return kExitFailure;
    const QString code = u8(o.value("--code"));
    data::Clients clients(*store);
    const auto client = findClient(clients, code, command);
    if (!client) return kExitFailure;
    const auto answers = clients.answers(code);
    const auto inventory = loadInventoryReporting(inventoryFolder(o));
    if (!inventory) return kExitFailure;
    ScoreSheet sheet;
    loadSheet(*client, answers ? answers->items : data::AnswerSheet{}, sheet);
    return scoreAndPrint(sheet, *inventory, JsonStyle::Indented, stdout);
}

} // namespace zemtal::cli
