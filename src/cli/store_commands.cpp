// zemtal2-cli commands on the store.
#include "cli/store_commands.h"

#include <QDate>
#include <QDir>
#include <QSaveFile>
#include <QTime>

#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <unistd.h>

#include "cli/client_input.h"
#include "cli/commands.h"
#include "cli/inventory_folder.h"
#include "cli/options.h"
#include "cli/score_output.h"
#include "data/clients.h"
#include "data/csv.h"
#include "data/datafolder.h"
#include "data/persiancalendar.h"
#include "data/registration.h"
#include "data/texts.h"
#include "scoring/engine.h"

namespace zemtal::cli {
namespace {

// Shared by client add and client show. runClient prints it when no subcommand is given, either
// subcommand prints it for --help, and it follows every usage error.
const char* const kClientHelp =
    "Usage: zemtal2-cli client add [--code CODE] --first NAME --last NAME --sex S --age N\n"
    "                              --marital M --inpatient I --group G --education E\n"
    "                              [--date DATE] [--time TIME] [--data-dir DIR]\n"
    "       zemtal2-cli client show CODE [--data-dir DIR]\n"
    "\n"
    "client add registers a client after the registration checks (every field filled,\n"
    "education not the first entry of its list, code not taken, age a number of at\n"
    "least 18) and prints the code. Without --code the next free code is proposed.\n"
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

// Printed by runAnswers for a missing subcommand or --help, and by answers set/get after a usage
// error.
const char* const kAnswersHelp =
    "Usage: zemtal2-cli answers set CODE ANSWERS [--data-dir DIR]\n"
    "       zemtal2-cli answers get CODE [--data-dir DIR]\n"
    "       zemtal2-cli answers export-file|import-file ... (see 'answers import-file --help')\n"
    "\n"
    "ANSWERS holds one character per item, item 1 first, 175 in all: 1 (true), 2 (false)\n"
    "or 0 (no answer). set writes all of them at once; get prints them the same way.\n"
    "\n"
    "Exit status: 0 done; 1 bad usage, unknown client or a store failure.\n";

// Describes the CSV columns that exportClients writes, in the same order.
const char* const kExportHelp =
    "Usage: zemtal2-cli export [-o FILE.csv] [--data-dir DIR] [--inventory DIR]\n"
    "\n"
    "Writes every registered client as one CSV row (UTF-8, comma separated, header first):\n"
    "the identity fields (Code, FName, LName, Geschlecht, Alt, Heiraten, Bildung, Group,\n"
    "admition, Datum, Time), the answers 1..175 as stored (empty: no answer), the final\n"
    "row BRNN(0)..BRNN(24) of quick scoring and Status: valid, invalid-low, invalid-high or\n"
    "refused (empty inpatient status: nothing scored). To standard output without -o.\n"
    "\n"
    "Exit status: 0 done; 1 bad usage, unreadable inventory or a store failure.\n";

// The form numbers here are the values that runDate passes to persianDate.
const char* const kDateHelp =
    "Usage: zemtal2-cli date [YYYY-MM-DD ...] [--form N]\n"
    "\n"
    "Prints the Persian date of each Gregorian date (today when none is given), one per\n"
    "line. Forms: 0 1399/05/07 (default), 1 day month-name year, 2 weekday 1399/5/7,\n"
    "3 weekday day month-name year, 4 1399.5.7. Dates before 1953-03-21 are refused.\n"
    "\n"
    "Exit status: 0 done; 1 bad usage or a date that is not a valid date from 1953-03-21 on.\n";

// Used by runScoreStored, which handles the score command when it reads a stored client.
const char* const kScoreStoredHelp =
    "Usage: zemtal2-cli score --code CODE [--data-dir DIR] [--inventory DIR]\n"
    "\n"
    "Quick-scores the stored client with this code (its row and answers) and prints the\n"
    "same JSON as 'zemtal2-cli score'. Exit status as for score; 1 also for an unknown code.\n";

// q, s and sv convert between std::string and QString. sv reads the view's bytes as UTF-8 with an
// explicit length, so a view without a terminating null byte converts correctly.
QString q(const std::string& s) {
    return QString::fromStdString(s);
}
std::string s(const QString& q) {
    return q.toStdString();
}
QString sv(std::string_view v) {
    return QString::fromUtf8(v.data(), qsizetype(v.size()));
}

// Prints the same "zemtal2-cli COMMAND: MESSAGE" line, taking the command as a C string and
// encoding the message as UTF-8.
void fail(const char* command, const QString& message) {
    std::fprintf(stderr, "zemtal2-cli %s: %s\n", command, message.toUtf8().constData());
}

// The data folder, created and seeded on first use, its files checked.
std::optional<data::Store> openStore(const Options& options, const char* command) {
    // This variant opens the store on the folder's own database: it does not read --database and
    // prints no access-tightening notes. Seeding problems or file problems print and give nullopt.
    const data::DataFolder folder(data::resolveDataFolder(q(options.value("--data-dir"))));
    const data::SeedReport seed = data::seedDataFolder(folder);
    for (const QString& w : seed.warnings) fail(command, QStringLiteral("note: ") + w);
    if (!seed.ok()) {
        for (const QString& p : seed.problems) fail(command, p);
        return std::nullopt;
    }
    data::Store store(folder);
    const QStringList problems = store.checkFiles();
    if (!problems.isEmpty()) {
        for (const QString& p : problems) fail(command, p);
        return std::nullopt;
    }
    return store;
}

// Parses with the spec exactly as given: nothing is added, so callers list --help and -h
// themselves. On failure it prints the reason and the help on standard error and returns false.
bool parse(const Args& args, const OptionSpec& accepted, Options& options, const char* command,
           const char* help) {
    std::string error;
    if (!parseOptions(args, accepted, options, error)) {
        std::fprintf(stderr, "zemtal2-cli %s: %s\n\n%s", command, error.c_str(), help);
        return false;
    }
    return true;
}

bool wantsHelp(const Options& o) {
    return o.has("--help") || o.has("-h");
}

// A choice given as its list text or its position in the list.
template <std::size_t N>
std::optional<QString> choice(const std::string& given, const std::array<std::string_view, N>& list) {
    // An empty value gives an empty QString rather than nullopt. An omitted option therefore
    // passes this step and is left to the registration checks, which require every field.
    if (given.empty()) return QString();
    for (std::string_view item : list)
        if (given == item) return sv(item);
    // A position is accepted only as one or two digits below the list size. With four entries, "3"
    // selects list[3], while "4" and "007" are refused.
    if (given.size() <= 2 && given.find_first_not_of("0123456789") == std::string::npos) {
        const std::size_t i = std::stoul(given);
        if (i < N) return sv(list[i]);
    }
    return std::nullopt;
}

// Builds the "text (index)" list shown when a choice is outside its list, so the user sees both
// accepted spellings.
QString listOf(const auto& list) {
    QStringList out;
    for (std::size_t i = 0; i < list.size(); ++i) out << QStringLiteral("%1 (%2)").arg(sv(list[i])).arg(i);
    return out.join(QStringLiteral(", "));
}

// Values are paired with the names of the IDE table layout by position, and the loop runs over the
// layout's field count. The values array is listed in the order those names are expected to come.
QString json(const data::Client& c) {
    const QString values[] = {c.code,      c.firstName, c.lastName, c.sex,  c.age,  c.marital,
                              c.education, c.group,     c.admition, c.date, c.time, c.interpretation};
    const QStringList& names = data::tableLayout(data::DbFile::Main, QStringLiteral("IDE"))->fields;
    std::string out = "{";
    for (int i = 0; i < names.size(); ++i) {
        if (i) out += ", ";
        appendJsonString(out, s(names[i]));
        out += ": ";
        appendJsonString(out, s(values[i]));
    }
    out += "}";
    return q(out);
}

int clientAdd(const Args& args) {
    Options o;
    if (!parse(args,
               {{"--code", "--first", "--last", "--sex", "--age", "--marital", "--inpatient", "--group",
                 "--education", "--date", "--time", "--data-dir"},
                {"--help", "-h"}},
               o, "client add", kClientHelp))
        return kExitFailure;
    // Help is checked after parsing, so an unknown option reports a usage error even when --help
    // is also given.
    if (wantsHelp(o)) {
        std::fputs(kClientHelp, stdout);
        return kExitOk;
    }
    // client add takes no positional argument; the first extra one is named in the error.
    if (!o.positional.empty()) {
        std::fprintf(stderr, "zemtal2-cli client add: unexpected argument %s\n\n%s", o.positional[0].c_str(),
                     kClientHelp);
        return kExitFailure;
    }
    data::Client c;
    c.firstName = q(o.value("--first"));
    c.lastName = q(o.value("--last"));
    c.age = q(o.value("--age"));
    // Choices are picked from fixed lists: a value outside its list is bad usage.
    struct Pick {
        // Each Pick ties an option to the client field it fills, the parsed choice (nullopt when
        // the value is not in its list), and the list text for the error.
        const char* option;
        QString* field;
        std::optional<QString> value;
        QString list;
    };
    const std::string sexGiven = o.value("--sex");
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
    // Every choice is validated before openStore runs, so a bad value fails without creating or
    // seeding the data folder.
    for (Pick& p : picks) {
        if (!p.value) {
            fail("client add", QStringLiteral("%1 takes one of: %2").arg(QLatin1String(p.option), p.list));
            return kExitFailure;
        }
        *p.field = *p.value;
    }
    auto store = openStore(o, "client add");
    if (!store) return kExitFailure;
    data::Clients clients(*store);
    // Without --code the store proposes a code. If that proposal is empty the first code becomes
    // "1"; an explicit --code is used as given, even if empty.
    c.code = o.hasValue("--code") ? q(o.value("--code")) : clients.proposeCode();
    if (!o.hasValue("--code") && c.code.isEmpty()) c.code = QStringLiteral("1");
    // Date and time default to the registration date and time from the data layer; explicit values
    // are stored as given and judged by checkRegistration.
    c.date = o.hasValue("--date") ? q(o.value("--date")) : data::registrationDate();
    c.time = o.hasValue("--time") ? q(o.value("--time")) : data::registrationTime();
    // A registration refusal exits with kExitRefused, kept apart from usage and store failures so
    // that scripts can tell them apart.
    if (const auto refusal = data::checkRegistration(c, clients)) {
        fail("client add", refusal->title + QStringLiteral(": ") + refusal->text);
        return kExitRefused;
    }
    if (const data::Result r = clients.create(c); !r) {
        fail("client add", r.error);
        return kExitFailure;
    }
    // Only the code goes to standard output, so a script can capture the registered code directly.
    std::printf("%s\n", c.code.toUtf8().constData());
    return kExitOk;
}

int clientShow(const Args& args) {
    Options o;
    if (!parse(args, {{"--data-dir"}, {"--help", "-h"}}, o, "client show", kClientHelp)) return kExitFailure;
    if (wantsHelp(o)) {
        std::fputs(kClientHelp, stdout);
        return kExitOk;
    }
    // Exactly one code is required; zero or several positionals are usage errors.
    if (o.positional.size() != 1) {
        std::fprintf(stderr, "zemtal2-cli client show: one CODE expected\n\n%s", kClientHelp);
        return kExitFailure;
    }
    auto store = openStore(o, "client show");
    if (!store) return kExitFailure;
    const auto client = data::Clients(*store).find(q(o.positional[0]));
    if (!client) {
        fail("client show", QStringLiteral("no client has the code %1").arg(q(o.positional[0])));
        return kExitFailure;
    }
    std::printf("%s\n", json(*client).toUtf8().constData());
    return kExitOk;
}

int answersSet(const Options& o, data::Clients& clients) {
    if (o.positional.size() != 2) {
        std::fprintf(stderr, "zemtal2-cli answers set: CODE and ANSWERS expected\n\n%s", kAnswersHelp);
        return kExitFailure;
    }
    const QString code = q(o.positional[0]);
    const std::string& given = o.positional[1];
    // The length and each character are checked before the client lookup, so malformed answers are
    // reported even for an unknown code.
    if (given.size() != std::size_t(data::kItemCount)) {
        fail("answers set", QStringLiteral("ANSWERS must hold 175 characters, not %1").arg(given.size()));
        return kExitFailure;
    }
    data::AnswerSheet sheet;
    for (int n = 1; n <= data::kItemCount; ++n) {
        const char c = given[n - 1];
        if (c != '0' && c != '1' && c != '2') {
            fail("answers set",
                 QStringLiteral("item %1 is '%2'; an answer is 1, 2 or 0 (no answer)").arg(n).arg(QChar(c)));
            return kExitFailure;
        }
        // '0' is stored as an empty string and '1' or '2' as that single character, so a string of
        // zeros clears every answer.
        sheet[n - 1] = c == '0' ? QString() : QString(QChar(c));
    }
    // The existence check runs only after the whole string has been validated, just before the
    // write.
    if (!clients.exists(code)) {
        fail("answers set", QStringLiteral("no client has the code %1").arg(code));
        return kExitFailure;
    }
    if (const data::Result r = clients.setAnswers(code, sheet); !r) {
        fail("answers set", r.error);
        return kExitFailure;
    }
    return kExitOk;
}

int answersGet(const Options& o, data::Clients& clients) {
    if (o.positional.size() != 1) {
        std::fprintf(stderr, "zemtal2-cli answers get: one CODE expected\n\n%s", kAnswersHelp);
        return kExitFailure;
    }
    const QString code = q(o.positional[0]);
    if (!clients.exists(code)) {
        fail("answers get", QStringLiteral("no client has the code %1").arg(code));
        return kExitFailure;
    }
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
            // Any stored value other than empty, "1" or "2" prints as 0 and is listed in a note
            // with its item number and raw text. The exit status stays 0.
            out += '0';
            odd << QStringLiteral("%1 (\"%2\")").arg(n).arg(v);
        }
    }
    if (!odd.isEmpty())
        fail("answers get",
             QStringLiteral("note: items that hold neither 1 nor 2 are shown as 0: ") + odd.join(", "));
    std::printf("%s\n", out.c_str());
    return kExitOk;
}

// The client and answers of the store on a fresh score sheet.
void loadSheet(const data::Client& c, const data::AnswerSheet& items, ScoreSheet& sheet) {
    sheet.client.code = s(c.code);
    sheet.client.firstName = s(c.firstName);
    sheet.client.lastName = s(c.lastName);
    sheet.client.sex = s(c.sex);
    sheet.client.age = s(c.age);
    sheet.client.marital = s(c.marital);
    sheet.client.education = s(c.education);
    sheet.client.group = s(c.group);
    sheet.client.date = s(c.date);
    sheet.client.admition = s(c.admition);
    for (int n = 1; n <= data::kItemCount; ++n) sheet.answer(n) = s(items[n - 1]);
}

// Buffered output to a FILE.
class Writer {
public:
    // The buffer reserves 1 MiB. add flushes once the buffer exceeds that size, and the destructor
    // flushes whatever is left.
    explicit Writer(std::FILE* out) : out_(out) { buffer_.reserve(1 << 20); }
    ~Writer() { flush(); }
    void add(const QString& line) {
        buffer_ += line.toUtf8();
        buffer_ += '\n';
        if (buffer_.size() > (1 << 20)) flush();
    }
    // ok_ becomes false after any short write and never becomes true again. The buffer is cleared
    // either way, so a failed chunk is not written again.
    bool flush() {
        if (!buffer_.isEmpty() &&
            std::fwrite(buffer_.constData(), 1, size_t(buffer_.size()), out_) != size_t(buffer_.size()))
            ok_ = false;
        buffer_.clear();
        return ok_;
    }
    bool ok() const { return ok_; }

private:
    std::FILE* out_;
    QByteArray buffer_;
    bool ok_ = true;
};

} // namespace

// Writes the header, then one row per client. Returns the number of clients written, or -1 with
// the reason in *error when error is not null.
long exportClients(const data::Store& store, const Inventory& inventory, std::FILE* out, QString* error) {
    Writer w(out);
    QStringList header = data::tableLayout(data::DbFile::Main, QStringLiteral("IDE"))->fields;
    // The header drops the layout field named Taf, leaving the eleven identity columns each row
    // begins with (code through time).
    header.removeAll(QStringLiteral("Taf"));
    for (int n = 1; n <= data::kItemCount; ++n) header << QString::number(n);
    // Twenty-five final-row columns, named from finalField(0) to finalField(24), follow the 175
    // answer columns.
    for (int i = 0; i < 25; ++i) header << sv(fieldName(finalField(i)));
    header << QStringLiteral("Status");
    w.add(data::csvRow(header));
    long count = 0;
    // The callback returns the writer's state, so the store's iteration can see a write failure.
    const data::Result r = data::Clients(store).forEach([&](const data::Clients::Row& row) {
        const data::Client& c = row.client;
        QStringList fields{c.code,      c.firstName, c.lastName, c.sex,  c.age, c.marital,
                           c.education, c.group,     c.admition, c.date, c.time};
        for (const QString& item : row.answers.items) fields << item;
        // Each client is scored on a fresh sheet, so no field carries over from the previous
        // client.
        ScoreSheet sheet;
        loadSheet(c, row.answers.items, sheet);
        // NullSink discards the scoring messages; only the final row and the verdict go into the
        // CSV.
        NullSink sink;
        const QuickScoreResult result = quickScore(sheet, inventory, sink);
        // A refused client gets 25 empty score cells and the Status "refused" instead of a
        // verdict.
        for (int i = 0; i < 25; ++i) fields << (result.refused ? QString() : q(sheet[finalField(i)]));
        fields << (result.refused ? QStringLiteral("refused") : sv(verdictText(result.verdict)));
        w.add(data::csvRow(fields));
        ++count;
        return w.ok();
    });
    if (!r) {
        if (error) *error = r.error;
        return -1;
    }
    // The last flush catches a write failure in the final buffered chunk, which the callback never
    // saw.
    if (!w.flush()) {
        if (error) *error = QStringLiteral("the output could not be written");
        return -1;
    }
    return count;
}

long exportClientsToFile(const data::Store& store, const Inventory& inventory, const QString& path,
                         QString* error) {
    // QSaveFile writes to a temporary file and replaces the path only on commit, so a failed
    // export leaves any existing file unchanged.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = QStringLiteral("%1 cannot be written: %2")
                         .arg(QDir::toNativeSeparators(path), file.errorString());
        return -1;
    }
    // The descriptor is duplicated so that fclose closes only the copy, leaving QSaveFile's own
    // handle open for commit or cancelWriting.
    std::FILE* out = fdopen(dup(file.handle()), "wb");
    if (!out) {
        if (error) *error = QStringLiteral("%1 cannot be written").arg(QDir::toNativeSeparators(path));
        return -1;
    }
    const long n = exportClients(store, inventory, out, error);
    // fclose flushes stdio's buffer, so its failure also counts as a write failure.
    const bool closed = std::fclose(out) == 0;
    if (n < 0 || !closed) {
        // The generic message is set only when exportClients itself succeeded; otherwise its more
        // specific reason is kept.
        if (n >= 0 && error)
            *error = QStringLiteral("%1 cannot be written").arg(QDir::toNativeSeparators(path));
        file.cancelWriting();
        return -1;
    }
    if (!file.commit()) {
        if (error)
            *error = QStringLiteral("%1 cannot be written: %2")
                         .arg(QDir::toNativeSeparators(path), file.errorString());
        return -1;
    }
    return n;
}

int runClient(const Args& args) {
    // With no subcommand, the help goes to standard error with the failure status; with --help or
    // -h it goes to standard output with success.
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        std::fputs(kClientHelp, args.empty() ? stderr : stdout);
        return args.empty() ? kExitFailure : kExitOk;
    }
    // The subcommand receives only the arguments after its own name.
    const Args rest(args.begin() + 1, args.end());
    if (args[0] == "add") return clientAdd(rest);
    if (args[0] == "show") return clientShow(rest);
    std::fprintf(stderr, "zemtal2-cli client: unknown subcommand '%s'\n\n%s", args[0].c_str(), kClientHelp);
    return kExitFailure;
}

int runAnswers(const Args& args) {
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        std::fputs(kAnswersHelp, args.empty() ? stderr : stdout);
        return args.empty() ? kExitFailure : kExitOk;
    }
    const std::string sub = args[0];
    // export-file and import-file are dispatched before set and get are checked, and receive the
    // full argument list including the subcommand name.
    if (isAnswerFileCommand(sub)) return runAnswerFile(args);
    if (sub != "set" && sub != "get") {
        std::fprintf(stderr, "zemtal2-cli answers: unknown subcommand '%s'\n\n%s", sub.c_str(), kAnswersHelp);
        return kExitFailure;
    }
    Options o;
    const std::string command = "answers " + sub;
    // The command name used in messages includes the subcommand, for example "answers set".
    if (!parse(Args(args.begin() + 1, args.end()), {{"--data-dir"}, {"--help", "-h"}}, o, command.c_str(),
               kAnswersHelp))
        return kExitFailure;
    if (wantsHelp(o)) {
        std::fputs(kAnswersHelp, stdout);
        return kExitOk;
    }
    auto store = openStore(o, command.c_str());
    if (!store) return kExitFailure;
    data::Clients clients(*store);
    // Parsing, help and opening the store are shared, so both subcommands accept the same options.
    return sub == "set" ? answersSet(o, clients) : answersGet(o, clients);
}

int runExport(const Args& args) {
    Options o;
    if (!parse(args, {{"-o", "--output", "--data-dir", "--inventory"}, {"--help", "-h"}}, o, "export",
               kExportHelp))
        return kExitFailure;
    if (wantsHelp(o)) {
        std::fputs(kExportHelp, stdout);
        return kExitOk;
    }
    if (!o.positional.empty()) {
        std::fprintf(stderr, "zemtal2-cli export: unexpected argument %s\n\n%s", o.positional[0].c_str(),
                     kExportHelp);
        return kExitFailure;
    }
    auto store = openStore(o, "export");
    if (!store) return kExitFailure;
    const auto inventory = loadInventoryReporting(inventoryFolder(o));
    if (!inventory) return kExitFailure;
    // When both -o and --output are given, -o wins.
    const std::string output = o.hasValue("-o") ? o.value("-o") : o.value("--output");
    QString error;
    // With no output or "-", the CSV goes to standard output. The count line goes to standard
    // error and only for a file, so standard output holds nothing but the CSV.
    const long n = output.empty() || output == "-"
                       ? exportClients(*store, *inventory, stdout, &error)
                       : exportClientsToFile(*store, *inventory, q(output), &error);
    if (n < 0) {
        fail("export", error);
        return kExitFailure;
    }
    if (!output.empty() && output != "-")
        std::fprintf(stderr, "zemtal2-cli export: %ld clients written to %s\n", n, output.c_str());
    return kExitOk;
}

int runDate(const Args& args) {
    Options o;
    if (!parse(args, {{"--form", "--data-dir"}, {"--help", "-h"}}, o, "date", kDateHelp)) return kExitFailure;
    if (wantsHelp(o)) {
        std::fputs(kDateHelp, stdout);
        return kExitOk;
    }
    int form = 0;
    if (o.hasValue("--form")) {
        const std::string f = o.value("--form");
        // --form must be exactly one digit from 0 to 4; "04" or "5" is refused.
        if (f.size() != 1 || f[0] < '0' || f[0] > '4') {
            fail("date", QStringLiteral("--form takes 0, 1, 2, 3 or 4"));
            return kExitFailure;
        }
        form = f[0] - '0';
    }
    std::vector<QDate> dates;
    for (const std::string& given : o.positional) {
        const QDate d = QDate::fromString(q(given), Qt::ISODate);
        // The text must also be exactly ten characters long, so only the YYYY-MM-DD shape passes,
        // for example "2020-07-28".
        if (!d.isValid() || given.size() != 10) {
            fail("date", QStringLiteral("%1 is not a date of the form YYYY-MM-DD").arg(q(given)));
            return kExitFailure;
        }
        // Dates before the calendar's epoch are refused with a failure status, and nothing is
        // printed for any of the given dates.
        if (d < data::PersianCalendar::epoch()) {
            fail("date",
                 QStringLiteral("%1 is before 1953-03-21, the first day of the calendar").arg(q(given)));
            return kExitFailure;
        }
        dates.push_back(d);
    }
    // With no dates given, today's date is converted.
    if (dates.empty()) dates.push_back(QDate::currentDate());
    for (const QDate& d : dates)
        std::printf("%s\n", data::PersianCalendar::persianDate(d, form).toUtf8().constData());
    return kExitOk;
}

int runScoreStored(const Args& args) {
    Options o;
    if (!parse(args, {{"--code", "--data-dir", "--inventory"}, {"--help", "-h"}}, o, "score",
               kScoreStoredHelp))
        return kExitFailure;
    if (wantsHelp(o)) {
        std::fputs(kScoreStoredHelp, stdout);
        return kExitOk;
    }
    // A positional argument is refused, because this form reads the stored client rather than an
    // input file.
    if (!o.positional.empty()) {
        std::fprintf(stderr, "zemtal2-cli score: --code takes no input file\n\n%s", kScoreStoredHelp);
        return kExitFailure;
    }
    auto store = openStore(o, "score");
    if (!store) return kExitFailure;
    const QString code = q(o.value("--code"));
    data::Clients clients(*store);
    // The client is looked up before the inventory is loaded, so an unknown code is reported
    // without any inventory messages.
    const auto client = clients.find(code);
    if (!client) {
        fail("score", QStringLiteral("no client has the code %1").arg(code));
        return kExitFailure;
    }
    // A client with no stored answers is scored on an empty AnswerSheet.
    const auto answers = clients.answers(code);
    const auto inventory = loadInventoryReporting(inventoryFolder(o));
    if (!inventory) return kExitFailure;
    ScoreSheet sheet;
    loadSheet(*client, answers ? answers->items : data::AnswerSheet{}, sheet);
    // The output is the same indented JSON and exit status as scoring a client given as input.
    return scoreAndPrint(sheet, *inventory, JsonStyle::Indented, stdout);
}

} // namespace zemtal::cli
