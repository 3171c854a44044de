// zemtal2-cli answers: write or read a stored client's 175 answers.
#include <QStringList>
#include <cstdio>
#include <string>

#include "cli/commands.h"
#include "cli/options.h"
#include "cli/store_access.h"
#include "data/clients.h"

namespace zemtal::cli {
namespace {

const char* const kHelp =
    "Usage: zemtal2-cli answers set CODE ANSWERS [--data-dir DIR]\n"
    "       zemtal2-cli answers get CODE [--data-dir DIR]\n"
    "       zemtal2-cli answers export-file|import-file ... (see 'answers import-file --help')\n"
    "\n"
    "ANSWERS holds one character per item, item 1 first, 175 in all: 1 (true), 2 (false)\n"
    "or 0 (no answer). set writes all of them at once; get prints them the same way.\n"
    "\n"
    "Exit status: 0 done; 1 bad usage, unknown client or a store failure.\n";

// All 175 characters are checked before the client is looked up. A malformed ANSWERS string is
// therefore reported even for an unknown code, and nothing is stored unless every character is
// valid.
int answersSet(const Options& o, data::Clients& clients) {
    const std::string command = "answers set";
    if (o.positional.size() != 2) return usageError(command, "CODE and ANSWERS expected", kHelp);
    const QString code = u8(o.positional[0]);
    const std::string& given = o.positional[1];
    if (given.size() != std::size_t(data::kItemCount)) {
        fail(command, QStringLiteral("ANSWERS must hold 175 characters, not %1").arg(given.size()));
        return kExitFailure;
    }
    data::AnswerSheet sheet;
    for (int n = 1; n <= data::kItemCount; ++n) {
        const char c = given[n - 1];
        if (c != '0' && c != '1' && c != '2') {
            fail(command,
                 QStringLiteral("item %1 is '%2'; an answer is 1, 2 or 0 (no answer)").arg(n).arg(QChar(c)));
            return kExitFailure;
        }
        // '0' becomes an empty string, the form used for no answer; '1' and '2' are kept as
        // one-character texts.
        sheet[n - 1] = c == '0' ? QString() : QString(QChar(c));
    }
    if (!clientExists(clients, code, command)) return kExitFailure;
    if (const data::Result r = clients.setAnswers(code, sheet); !r) {
        fail(command, r.error);
        return kExitFailure;
    }
    return kExitOk;
}

// Prints the reverse of set: an empty answer becomes 0. Any other text besides "1" or "2", such as
// "3" or " 1", is also shown as 0 and listed in one note, so the output is always 175 characters
// of 0, 1 or 2.
int answersGet(const Options& o, data::Clients& clients) {
    const std::string command = "answers get";
    if (o.positional.size() != 1) return usageError(command, "one CODE expected", kHelp);
    const QString code = u8(o.positional[0]);
    if (!clientExists(clients, code, command)) return kExitFailure;
    const auto answers = clients.answers(code);
    std::string out;
    QStringList odd;
    for (int n = 1; n <= data::kItemCount; ++n) {
        // A client with no stored answers prints 175 zeros.
        const QString v = answers ? answers->items[n - 1] : QString();
        if (v.isEmpty())
            out += '0';
        else if (v == QLatin1String("1") || v == QLatin1String("2"))
            out += char(v[0].toLatin1());
        else {
            out += '0';
            odd << QStringLiteral("%1 (\"%2\")").arg(n).arg(v);
        }
    }
    if (!odd.isEmpty())
        fail(command,
             QStringLiteral("note: items that hold neither 1 nor 2 are shown as 0: ") + odd.join(", "));
    std::printf("%s\n", out.c_str());
    return kExitOk;
}

} // namespace

int runAnswers(const Args& args) {
    if (const auto done = subcommandHelp(args, kHelp)) return *done;
    // export-file and import-file get the whole argument list and parse their own options; set and
    // get accept only --data-dir.
    const std::string sub = args[0];
    if (isAnswerFileCommand(sub)) return runAnswerFile(args);
    if (sub != "set" && sub != "get") return usageError("answers", "unknown subcommand '" + sub + "'", kHelp);
    const std::string command = "answers " + sub;
    Options o;
    if (const auto done =
            parseCommand(Args(args.begin() + 1, args.end()), {{"--data-dir"}, {}}, command, kHelp, o))
        return *done;
    // The store is opened before answersSet checks its arguments, so even a malformed ANSWERS
    // string needs a data folder that opens.
    auto store = openStore(o, command);
    if (!store) return kExitFailure;
    data::Clients clients(*store);
    return sub == "set" ? answersSet(o, clients) : answersGet(o, clients);
}

} // namespace zemtal::cli
