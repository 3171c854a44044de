// zemtal2-cli form: the blank answer form (.xlsx) the clinic hands to clients.
#include <QString>

#include <cstdio>

#include "cli/commands.h"
#include "cli/options.h"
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

void fail(const QString& message) {
    std::fprintf(stderr, "zemtal2-cli form: %s\n", message.toUtf8().constData());
}

} // namespace

int runForm(const Args& args) {
    Options o;
    std::string error;
    if (!parseOptions(args, {{"-o", "--output", "--data-dir", "--sheet"}, {"--help", "-h"}}, o, error)) {
        std::fprintf(stderr, "zemtal2-cli form: %s\n\n%s", error.c_str(), kHelp);
        return kExitFailure;
    }
    if (o.has("--help") || o.has("-h")) {
        std::fputs(kHelp, stdout);
        return kExitOk;
    }
    const std::string target = o.hasValue("-o") ? o.value("-o") : o.value("--output");
    if (target.empty() || !o.positional.empty()) {
        std::fprintf(stderr, "zemtal2-cli form: -o FILE expected\n\n%s", kHelp);
        return kExitFailure;
    }
    const data::DataFolder folder(data::resolveDataFolder(QString::fromStdString(o.value("--data-dir"))));
    const data::SeedReport seed = data::seedDataFolder(folder);
    for (const QString& w : seed.warnings) fail(QStringLiteral("note: ") + w);
    if (!seed.ok()) {
        for (const QString& p : seed.problems) fail(p);
        return kExitFailure;
    }
    const data::Store store(folder);
    reports::ExchangeConfig config = reports::ExchangeConfig::load(folder);
    if (o.hasValue("--sheet")) config.sheetName = QString::fromStdString(o.value("--sheet"));
    const data::Result r =
        reports::writeAnswerForm(QString::fromStdString(target), config.sheetName, reports::itemTexts(store));
    store.closeAll();
    if (!r) {
        fail(r.error);
        return kExitFailure;
    }
    return kExitOk;
}

} // namespace zemtal::cli
