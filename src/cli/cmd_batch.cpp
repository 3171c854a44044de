// zemtal2-cli batch: answer sheets as CSV in, final scores as CSV out, streamed row by
// row so that memory does not grow with the input.
#include "cli/client_input.h"
#include "cli/commands.h"
#include "cli/inventory_folder.h"
#include "cli/options.h"
#include "cli/score_output.h"
#include "scoring/csv.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace zemtal::cli {
namespace {

const char* const kHelp =
    "Usage: zemtal2-cli batch [--inventory DIR | --data-dir DIR] [INPUT.csv] [-o OUTPUT.csv]\n"
    "\n"
    "Quick-scores every row of INPUT.csv (standard input when absent or '-') and writes one\n"
    "row per client to OUTPUT.csv (standard output when absent or '-').\n"
    "Input header:  code,sex,inpatient,1,2,...,175\n"
    "Output header: code,verdict,unanswered,X_raw,X,V,Y,Z,1,2,3,4,5,6A,6B,7,8A,8B,S,C,P,A,\n"
    "               H,N,D,B,T,SS,CC,PP\n"
    "sex is the sex text or M / F; inpatient is the status text or its list position 0..4;\n"
    "an answer is 1, 2 or empty. X_raw is the disclosure raw score, X its BR, V the V count,\n"
    "the rest the final row. verdict is valid, invalid-low or invalid-high.\n"
    "A malformed row (wrong column count, empty code, empty inpatient status, bad quoting)\n"
    "is reported on standard error with its line number and skipped; empty lines are\n"
    "ignored.\n"
    "\n"
    "  --inventory DIR  inventory folder (default: inventory/ in the data folder)\n"
    "  --data-dir DIR   data folder (default: $ZEMTAL2_DATA_DIR, else ~/.local/share/ZEMTAL-II)\n"
    "  -o FILE          output file\n"
    "  --help           this text\n"
    "\n"
    "Exit status: 0 every row scored; 1 any row skipped, a wrong header, bad usage, an\n"
    "unreadable input or inventory, or a failed write.\n";

constexpr int kColumns = 3 + kItems;
constexpr const char* kOutputHeader =
    "code,verdict,unanswered,X_raw,X,V,Y,Z,1,2,3,4,5,6A,6B,7,8A,8B,S,C,P,A,H,N,D,B,T,SS,CC,PP\n";

bool headerMatches(const std::vector<std::string_view>& fields) {
    if (fields.size() != static_cast<std::size_t>(kColumns)) return false;
    if (fields[0] != "code" || fields[1] != "sex" || fields[2] != "inpatient") return false;
    for (int n = 1; n <= kItems; ++n)
        if (fields[static_cast<std::size_t>(n + 2)] != std::to_string(n)) return false;
    return true;
}

void appendRow(std::string& out, std::string_view code, const ScoreSheet& sheet, Verdict verdict) {
    appendCsvField(out, code);
    out += ',';
    out += verdictText(verdict);
    out += ',';
    appendCsvField(out, sheet.unanswered);
    out += ',';
    for (const char c : sheet[Field::Txtx])
        if (c != ' ') out += c;
    out += ',';
    appendCsvField(out, sheet[Field::TxtBRx]);
    for (int i = 0; i < kWorksheetScales; ++i) {
        out += ',';
        appendCsvField(out, sheet[finalField(i)]);
    }
    out += '\n';
}

} // namespace

int runBatch(const Args& args) {
    const std::string command = "batch";
    Options options;
    if (const auto done = parseCommand(args, {{"--inventory", "--data-dir", "-o", "--output"}, {}}, command,
                                       kHelp, options))
        return *done;
    if (options.positional.size() > 1) return usageError(command, "one input file at most", kHelp);
    const auto inventory = loadInventoryReporting(inventoryFolder(options));
    if (!inventory) return kExitFailure;

    std::FILE* in = stdin;
    const std::string inputName = options.positional.empty() ? std::string("-") : options.positional[0];
    if (inputName != "-") {
        in = std::fopen(inputName.c_str(), "rb");
        if (!in) {
            std::fprintf(stderr, "zemtal2-cli batch: cannot open %s: %s\n", inputName.c_str(),
                         std::strerror(errno));
            return kExitFailure;
        }
    }
    std::string outputName = options.value("-o");
    if (outputName.empty()) outputName = options.value("--output");
    std::FILE* out = stdout;
    if (!outputName.empty() && outputName != "-") {
        out = std::fopen(outputName.c_str(), "wb");
        if (!out) {
            std::fprintf(stderr, "zemtal2-cli batch: cannot write %s: %s\n", outputName.c_str(),
                         std::strerror(errno));
            if (in != stdin) std::fclose(in);
            return kExitFailure;
        }
    }
    auto closeAll = [&]() {
        bool ok = std::fflush(out) == 0 && !std::ferror(out);
        if (out != stdout) ok = std::fclose(out) == 0 && ok;
        if (in != stdin) std::fclose(in);
        return ok;
    };

    CsvReader reader(in);
    if (!reader.next()) {
        std::fprintf(stderr, "zemtal2-cli batch: line 1: empty input, expected the header "
                             "code,sex,inpatient,1,...,175\n");
        closeAll();
        return kExitFailure;
    }
    if (!reader.problem().empty() || !headerMatches(reader.fields())) {
        std::fprintf(stderr,
                     "zemtal2-cli batch: line %lld: wrong header, expected "
                     "code,sex,inpatient,1,2,...,175\n",
                     reader.line());
        closeAll();
        return kExitFailure;
    }

    std::string buffer;
    buffer.reserve(1u << 20);
    buffer += kOutputHeader;
    long long rows = 0, skipped = 0;
    ScoreSheet sheet; // reused: every field the output reads is recomputed for each row
    NullSink sink;
    while (reader.next()) {
        if (reader.blank() && reader.problem().empty()) continue;
        ++rows;
        const auto& f = reader.fields();
        std::string why;
        if (!reader.problem().empty())
            why = reader.problem();
        else if (f.size() != static_cast<std::size_t>(kColumns))
            why = "expected " + std::to_string(kColumns) + " columns, found " + std::to_string(f.size());
        else if (f[0].empty())
            why = "empty code";
        else if (f[2].empty())
            why = "empty inpatient status";
        if (!why.empty()) {
            ++skipped;
            std::fprintf(stderr, "zemtal2-cli batch: line %lld: %s; row skipped\n", reader.line(),
                         why.c_str());
            continue;
        }
        sheet.client.sex = sexText(f[1]);
        sheet.client.admition = inpatientText(f[2]);
        for (int n = 1; n <= kItems; ++n) {
            const std::string_view a = f[static_cast<std::size_t>(n + 2)];
            std::string& dst = sheet.answer(n);
            if (a.size() == 1 && dst.size() == 1) {
                dst[0] = a[0]; // the usual case, "1" or "2" over "1" or "2"
            } else if (dst.size() != a.size() || dst.compare(0, a.size(), a) != 0) {
                dst.assign(a.data(), a.size());
            }
        }
        const QuickScoreResult result = quickScore(sheet, *inventory, sink);
        appendRow(buffer, f[0], sheet, result.verdict);
        if (buffer.size() >= (1u << 20) - 4096) {
            std::fwrite(buffer.data(), 1, buffer.size(), out);
            buffer.clear();
        }
    }
    std::fwrite(buffer.data(), 1, buffer.size(), out);
    const bool readFailed = reader.readError();
    const bool written = closeAll();
    if (readFailed) {
        std::fprintf(stderr, "zemtal2-cli batch: error reading %s\n", inputName.c_str());
        return kExitFailure;
    }
    if (!written) {
        std::fprintf(stderr, "zemtal2-cli batch: error writing %s\n",
                     outputName.empty() ? "standard output" : outputName.c_str());
        return kExitFailure;
    }
    if (skipped) {
        std::fprintf(stderr, "zemtal2-cli batch: %lld of %lld rows skipped\n", skipped, rows);
        return kExitFailure;
    }
    return kExitOk;
}

} // namespace zemtal::cli
