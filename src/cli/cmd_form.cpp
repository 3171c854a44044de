// zemtal2-cli form: the blank answer form (.xlsx) the clinic hands to clients.
#include <QString>

#include <cstdio>

#include "cli/commands.h"
#include "cli/options.h"
#include "cli/store_access.h"
#include "data/datafolder.h"
#include "data/store.h"
#include "reports/answerform.h"
#include "reports/answerimport.h"

namespace zemtal::cli {
namespace {

const char* const kHelp =
    "Usage: zemtal2-cli form -o FILE.xlsx [--sheet NAME] [--data-dir DIR]\n"
    "\n"
    "Writes the blank answer form: the marker sheet ([exchange] sheet= of zemtal2.ini in the\n"
    "data folder, --sheet overrides it) with \"ZEMTAL-II\" in Z3, the item numbers in column A,\n"
    "the item texts of the data folder in column B and column C (C2..C176) for the answers,\n"
    "which accepts only 1 and 2. 'answers import-file' reads it back.\n"
    "\n"
    "Exit status: 0 written; 1 bad usage or the form could not be written.\n";

} // namespace

int runForm(const Args& args) {
    const std::string command = "form";
    Options o;
    if (const auto done =
            parseCommand(args, {{"-o", "--output", "--data-dir", "--sheet"}, {}}, command, kHelp, o))
        return *done;
    const std::string target = o.hasValue("-o") ? o.value("-o") : o.value("--output");
    if (target.empty() || !o.positional.empty()) return usageError(command, "-o FILE expected", kHelp);
    auto store = openStore(o, command);
    if (!store) return kExitFailure;
    reports::ExchangeConfig config = reports::ExchangeConfig::load(store->folder());
    if (o.hasValue("--sheet")) config.sheetName = u8(o.value("--sheet"));
    const data::Result r = reports::writeAnswerForm(u8(target), config.sheetName, reports::itemTexts(*store));
    store->closeAll();
    if (!r) {
        fail(command, r.error);
        return kExitFailure;
    }
    return kExitOk;
}

} // namespace zemtal::cli
