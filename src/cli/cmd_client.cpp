// zemtal2-cli client: register a client after the registration checks, or show one.
#include <QStringList>
#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "cli/client_input.h"
#include "cli/commands.h"
#include "cli/options.h"
#include "cli/score_output.h"
#include "cli/store_access.h"
#include "data/clients.h"
#include "data/registration.h"
#include "data/texts.h"

namespace zemtal::cli {
namespace {

const char* const kHelp =
    "Usage: zemtal2-cli client add [--code CODE] --first NAME --last NAME --sex S --age N\n"
    "                              --marital M --inpatient I --group G --education E\n"
    "                              [--date DATE] [--time TIME] [--data-dir DIR]\n"
    "       zemtal2-cli client show CODE [--data-dir DIR]\n"
    "\n"
    "client add registers a client after the registration checks (every field filled,\n"
    "education not the first entry of its list, code not taken and made of visible\n"
    "characters, age a whole number from 18 to 120) and prints the code. Without --code\n"
    "the next free code is used.\n"
    "The choices take the list text or its position: sex M / F or 0..1, marital 0..3,\n"
    "inpatient 0..4, education 0..6, group A..G. --date defaults to today's Persian date\n"
    "(1403/01/15), --time to the time of day.\n"
    "client show prints the client's row as JSON.\n"
    "\n"
    "  --data-dir DIR   data folder (default: $ZEMTAL2_DATA_DIR, else ~/.local/share/ZEMTAL-II);\n"
    "                   created and seeded when it does not exist\n"
    "\n"
    "Exit status: 0 done; 1 bad usage, unknown client or a store failure; 2 refused by a\n"
    "registration check (its title and text are printed on standard error).\n";

// A choice given as its list text or its position in the list.
template <std::size_t N>
std::optional<QString> choice(const std::string& given, const std::array<std::string_view, N>& list) {
    // An absent option gives an empty string rather than nullopt, so a missing choice is not bad
    // usage here. The field is left empty for `checkRegistration` to judge.
    if (given.empty()) return QString();
    // Exact list text is tried before a position, so an item whose text is digits is matched as
    // text first.
    for (std::string_view item : list)
        if (given == item) return u8(item);
    // Only one or two digits count as a position, so `stoul` cannot overflow. For example,
    // `--marital 2` picks `list[2]`, "02" also picks `list[2]`, and "9" with a four-item list
    // falls through to nullopt.
    if (given.size() <= 2 && given.find_first_not_of("0123456789") == std::string::npos) {
        const std::size_t i = std::stoul(given);
        if (i < N) return u8(list[i]);
    }
    return std::nullopt;
}

// Builds the "text (position)" listing used in the usage message, for example "first (0), second
// (1)", so both accepted forms are shown.
QString listOf(const auto& list) {
    QStringList out;
    for (std::size_t i = 0; i < list.size(); ++i) out << QStringLiteral("%1 (%2)").arg(u8(list[i])).arg(i);
    return out.join(QStringLiteral(", "));
}

// Values are paired with the field names of the Main "IDE" table layout by position, so the order
// of `values` has to follow that layout.
QString json(const data::Client& c) {
    const QString values[] = {c.code,      c.firstName, c.lastName, c.sex,  c.age,  c.marital,
                              c.education, c.group,     c.admition, c.date, c.time, c.interpretation};
    const QStringList& names = data::tableLayout(data::DbFile::Main, QStringLiteral("IDE"))->fields;
    std::string out = "{";
    for (int i = 0; i < names.size(); ++i) {
        if (i) out += ", ";
        appendJsonString(out, toStd(names[i]));
        out += ": ";
        appendJsonString(out, toStd(values[i]));
    }
    out += "}";
    return u8(out);
}

int clientAdd(const Args& args) {
    const std::string command = "client add";
    Options o;
    if (const auto done =
            parseCommand(args,
                         {{"--code", "--first", "--last", "--sex", "--age", "--marital", "--inpatient",
                           "--group", "--education", "--date", "--time", "--data-dir"},
                          {}},
                         command, kHelp, o))
        return *done;
    // `client add` takes no positional arguments; everything comes through options.
    if (!o.positional.empty()) return usageError(command, "unexpected argument " + o.positional[0], kHelp);
    data::Client c;
    c.firstName = u8(o.value("--first"));
    c.lastName = u8(o.value("--last"));
    c.age = u8(o.value("--age"));
    // Choices are picked from fixed lists: a value outside its list is bad usage.
    struct Pick {
        const char* option;
        QString* field;
        std::optional<QString> value;
        QString list;
    };
    const std::string sexGiven = o.value("--sex");
    // "M" and "F" are first turned into the sex text by `sexText`, so `choice` looks up full list
    // text. That is why the accepted list in the message adds ", M, F".
    Pick picks[] = {
        {"--sex", &c.sex,
         choice(sexGiven == "M" || sexGiven == "F" ? sexText(sexGiven) : sexGiven, data::text::kSexes),
         listOf(data::text::kSexes) + QStringLiteral(", M, F")},
        {"--marital", &c.marital, choice(o.value("--marital"), data::text::kMaritalStatuses),
         listOf(data::text::kMaritalStatuses)},
        {"--inpatient", &c.admition, choice(o.value("--inpatient"), data::text::kInpatientStatuses),
         listOf(data::text::kInpatientStatuses)},
        {"--group", &c.group, choice(o.value("--group"), data::text::kGroups), listOf(data::text::kGroups)},
        {"--education", &c.education, choice(o.value("--education"), data::text::kEducations),
         listOf(data::text::kEducations)},
    };
    // The first choice outside its list stops with exit 1 before the store is opened. Valid
    // choices are copied into the client in this order.
    for (Pick& p : picks) {
        if (!p.value) {
            fail(command, QStringLiteral("%1 takes one of: %2").arg(QLatin1String(p.option), p.list));
            return kExitFailure;
        }
        *p.field = *p.value;
    }
    // The store is opened only once every choice has passed.
    auto store = openStore(o, command);
    if (!store) return kExitFailure;
    data::Clients clients(*store);
    // Without --code the checks look at the code proposed now; the code used is proposed
    // again inside the registration's write transaction (another program may register
    // meanwhile).
    const bool proposed = !o.hasValue("--code");
    c.code = proposed ? clients.proposeCode() : data::registrationCode(u8(o.value("--code")));
    // When `proposeCode` gives an empty code, "1" is used instead.
    if (proposed && c.code.isEmpty()) c.code = QStringLiteral("1");
    c.date = o.hasValue("--date") ? u8(o.value("--date")) : data::registrationDate();
    c.time = o.hasValue("--time") ? u8(o.value("--time")) : data::registrationTime();
    auto refusal = data::checkRegistration(c, clients);
    // A proposed code another program took between the proposal and the checks is proposed
    // anew (the registration proposes it once more inside its write transaction anyway).
    for (int again = 0;
         proposed && refusal && refusal->check == data::RegistrationCheck::CodeTaken && again < 20; ++again) {
        c.code = clients.proposeCode();
        refusal = data::checkRegistration(c, clients);
    }
    if (refusal) {
        fail(command, refusal->title + QStringLiteral(": ") + refusal->text);
        return kExitRefused;
    }
    bool codeTaken = false;
    // A proposed code goes through `createWithNextCode`. A given code goes through `create`, which
    // sets `codeTaken` when the code was taken after the checks ran.
    const data::Result r = proposed ? clients.createWithNextCode(c) : clients.create(c, &codeTaken);
    // `codeTaken` can only be set on the `create` path. It is reported as a refusal with the
    // standard taken-code message instead of as a store failure.
    if (!r && codeTaken) { // registered by another program since the checks ran
        fail(command, u8(data::text::kMessageTitle) + QStringLiteral(": ") + u8(data::text::kCodeTaken));
        return kExitRefused;
    }
    if (!r) {
        fail(command, r.error);
        return kExitFailure;
    }
    std::printf("%s\n", c.code.toUtf8().constData());
    return kExitOk;
}

int clientShow(const Args& args) {
    const std::string command = "client show";
    Options o;
    if (const auto done = parseCommand(args, {{"--data-dir"}, {}}, command, kHelp, o)) return *done;
    // Exactly one CODE must follow `show`.
    if (o.positional.size() != 1) return usageError(command, "one CODE expected", kHelp);
    auto store = openStore(o, command);
    if (!store) return kExitFailure;
    // `find` gives an empty result when no stored client has the code, which ends with exit 1.
    const auto client = data::Clients(*store).find(u8(o.positional[0]));
    if (!client) {
        fail(command, QStringLiteral("no client has the code %1").arg(u8(o.positional[0])));
        return kExitFailure;
    }
    std::printf("%s\n", json(*client).toUtf8().constData());
    return kExitOk;
}

} // namespace

int runClient(const Args& args) {
    if (const auto done = subcommandHelp(args, kHelp)) return *done;
    // `args[0]` names the subcommand, and each handler parses only the arguments after it.
    const Args rest(args.begin() + 1, args.end());
    if (args[0] == "add") return clientAdd(rest);
    if (args[0] == "show") return clientShow(rest);
    return usageError("client", "unknown subcommand '" + args[0] + "'", kHelp);
}

} // namespace zemtal::cli
