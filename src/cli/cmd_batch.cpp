// zemtal2-cli batch: answer sheets as CSV in, final scores as CSV out, streamed row by
// row so that memory does not grow with the input.
#include "cli/batch_row.h"
#include "cli/commands.h"
#include "cli/inventory_folder.h"
#include "cli/options.h"
#include "cli/score_output.h"
#include "data/privatefile.h"
#include "scoring/csv.h"

#include <QString>
#include <memory>
#include <unistd.h>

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
    // The output file holds client results: written private, under a temporary name, and
    // given its name only when complete.
    std::unique_ptr<data::AtomicFile> target;
    if (!outputName.empty() && outputName != "-") {
        target =
            std::make_unique<data::AtomicFile>(QString::fromStdString(outputName), data::FileAccess::Private);
        const int fd = target->open() ? ::dup(target->device().handle()) : -1;
        out = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
        if (!out) {
            std::fprintf(stderr, "zemtal2-cli batch: cannot write %s: %s\n", outputName.c_str(),
                         target->errorString().isEmpty() ? std::strerror(errno)
                                                         : target->errorString().toUtf8().constData());
            if (fd >= 0) ::close(fd);
            if (in != stdin) std::fclose(in);
            return kExitFailure;
        }
    }
    // keep: the output file takes its name (when every byte was written).
    auto closeAll = [&](bool keep = false) {
        bool ok = std::fflush(out) == 0 && !std::ferror(out);
        if (out != stdout) {
            ok = std::fclose(out) == 0 && ok;
            if (ok && keep) {
                const data::Result committed = target->commit();
                if (!committed)
                    std::fprintf(stderr, "zemtal2-cli batch: %s\n", committed.error.toUtf8().constData());
                ok = committed.ok;
            } else {
                target->discard();
            }
        }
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
    if (!reader.problem().empty() || !batchHeaderMatches(reader.fields())) {
        std::fprintf(stderr,
                     "zemtal2-cli batch: line %lld: wrong header, expected "
                     "code,sex,inpatient,1,2,...,175\n",
                     reader.line());
        closeAll();
        return kExitFailure;
    }

    std::string buffer;
    buffer.reserve(1u << 20);
    buffer += kBatchOutputHeader;
    long long rows = 0, skipped = 0;
    ScoreSheet sheet; // reused: every field the output reads is recomputed for each row
    NullSink sink;
    std::vector<std::string> warnings;
    while (reader.next()) {
        if (reader.blank() && reader.problem().empty()) continue;
        ++rows;
        const auto& f = reader.fields();
        const std::string why = reader.problem().empty() ? batchRowProblem(f) : reader.problem();
        if (!why.empty()) {
            ++skipped;
            std::fprintf(stderr, "zemtal2-cli batch: line %lld: %s; row skipped\n", reader.line(),
                         why.c_str());
            continue;
        }
        warnings.clear();
        scoreBatchRow(f, *inventory, sheet, sink, buffer, warnings);
        for (const std::string& w : warnings)
            std::fprintf(stderr, "zemtal2-cli batch: line %lld (code %s): warning: %s\n", reader.line(),
                         std::string(f[0]).c_str(), w.c_str());
        if (buffer.size() >= (1u << 20) - 4096) {
            std::fwrite(buffer.data(), 1, buffer.size(), out);
            buffer.clear();
        }
    }
    std::fwrite(buffer.data(), 1, buffer.size(), out);
    const bool readFailed = reader.readError();
    const bool written = closeAll(!readFailed);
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
