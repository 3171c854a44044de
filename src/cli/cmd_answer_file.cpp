// zemtal2-cli answers export-file / import-file: answer files and answer spreadsheets
// without windows, with the checks and messages of the exchange window.
#include <QFileInfo>
#include <QString>

#include <cstdio>
#include <optional>

#include "cli/commands.h"
#include "cli/options.h"
#include "cli/store_access.h"
#include "data/clients.h"
#include "data/datafolder.h"
#include "data/store.h"
#include "reports/answerfiletexts.h"
#include "reports/answerimport.h"

namespace zemtal::cli {
namespace {

const char* const kHelp =
    "Usage: zemtal2-cli answers export-file CODE -o FILE.ZEMTAL-2 [--data-dir DIR]\n"
    "       zemtal2-cli answers import-file CODE FILE [--sheet NAME] [--data-dir DIR]\n"
    "\n"
    "export-file writes the stored answers of the client as an answer file: an SQLite file\n"
    "with the tables Answer (Code, 1..100) and B2 (Code, Group, 101..175), one row each.\n"
    "\n"
    "import-file stores the answers of FILE for the client, all 175 at once: an answer file,\n"
    "or a workbook (.xlsx or .xls) whose marker sheet holds \"ZEMTAL-II\" in Z3 and item i in\n"
    "C(i+1). The kind of FILE is told by its content, not by its name. The marker sheet is\n"
    "[exchange] sheet= of zemtal2.ini in the data folder (--sheet overrides it). Values are\n"
    "trimmed; anything but 1, 2 or empty is refused, listed on standard error and stored as\n"
    "unanswered. A refused file changes nothing.\n"
    "\n"
    "  --data-dir DIR   data folder (default: $ZEMTAL2_DATA_DIR, else ~/.local/share/ZEMTAL-II)\n"
    "\n"
    "Exit status: 0 stored / written; 1 bad usage, unknown client or a store failure;\n"
    "2 the file was refused (the window's title and text, then the reason, on standard error).\n";

// Exactly one CODE and a non-empty -o are required. runAnswerFile has already copied --output into
// -o when only the long form was given.
int exportFile(const Options& o) {
    const std::string command = "answers export-file";
    if (o.positional.size() != 1 || o.value("-o").empty())
        return usageError(command, "CODE and -o FILE expected", kHelp);
    auto store = openStore(o, command);
    if (!store) return kExitFailure;
    data::Clients clients(*store);
    const QString code = u8(o.positional[0]);
    const auto client = findClient(clients, code, command);
    if (!client) return kExitFailure;
    // A client found but with no stored answers is written with a default AnswerSheet.
    const auto answers = clients.answers(code);
    const data::AnswerSheet items = answers ? answers->items : data::AnswerSheet{};
    // The client's group is written with the answers, since the file's B2 table has a Group
    // column.
    if (const data::Result r = reports::writeAnswerFile(u8(o.value("-o")), code, items, client->group); !r) {
        fail(command, r.error);
        return kExitFailure;
    }
    return kExitOk;
}

// The store, the client and the exchange settings are all checked before the file is read, and
// nothing is stored until readAnswerSource accepts the file, so a refused file leaves the stored
// answers untouched.
int importFile(const Options& o) {
    const std::string command = "answers import-file";
    if (o.positional.size() != 2) return usageError(command, "CODE and FILE expected", kHelp);
    auto store = openStore(o, command);
    if (!store) return kExitFailure;
    const data::DataFolder& folder = store->folder();
    data::Clients clients(*store);
    const QString code = u8(o.positional[0]);
    if (!clientExists(clients, code, command)) return kExitFailure;
    reports::ExchangeConfig config = reports::ExchangeConfig::load(folder);
    // --sheet replaces only the sheet name loaded from the data folder's settings; the rest of the
    // config stays as loaded.
    if (o.hasValue("--sheet")) config.sheetName = u8(o.value("--sheet"));
    const QString path = u8(o.positional[1]);
    const reports::ImportResult read = reports::readAnswerSource(path, config);
    // A refusal reports two lines: first the window's title and text from failureMessage, then the
    // detailed reason.
    if (!read.ok()) {
        const reports::ImportMessage m = reports::failureMessage(read.failure, config);
        fail(command, m.title + QStringLiteral(": ") + m.text);
        fail(command, read.reason);
        return kExitRefused;
    }
    // Values refused inside an accepted file do not stop the import. They are only noted here, and
    // read.answers.items holds what is stored for them.
    if (!read.answers.refused.isEmpty()) fail(command, reports::refusedNote(read.answers.refused));
    if (const data::Result r = clients.setAnswers(code, read.answers.items); !r) {
        fail(command, QString::fromUtf8(reports::text::kNotSaved) + QLatin1Char(' ') + r.error);
        return kExitFailure;
    }
    int answered = 0;
    // The unanswered count is kItemCount minus the non-empty items. With 170 non-empty items, the
    // line reads "answered 170, unanswered 5".
    for (const QString& a : read.answers.items) answered += a.isEmpty() ? 0 : 1;
    std::printf("%s\n", QString::fromUtf8(reports::text::kSaved).toUtf8().constData());
    std::printf("answered %d, unanswered %d, refused %d\n", answered, int(data::kItemCount) - answered,
                int(read.answers.refused.size()));
    return kExitOk;
}

} // namespace

bool isAnswerFileCommand(const std::string& sub) {
    return sub == "export-file" || sub == "import-file";
}

int runAnswerFile(const Args& args) {
    // args[0] is the subcommand, already matched by isAnswerFileCommand; only the arguments after
    // it are parsed as options.
    const std::string sub = args.at(0);
    Options o;
    if (const auto done =
            parseCommand(Args(args.begin() + 1, args.end()),
                         {{"-o", "--output", "--data-dir", "--sheet"}, {}}, "answers " + sub, kHelp, o))
        return *done;
    // --output is an alias that fills -o only when -o is absent, so -o wins when both are given.
    if (o.hasValue("--output") && !o.hasValue("-o")) o.values["-o"] = o.value("--output");
    return sub == "export-file" ? exportFile(o) : importFile(o);
}

} // namespace zemtal::cli
