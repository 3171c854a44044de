// zemtal2-cli batch: answer sheets as CSV in, final scores as CSV out, streamed so that
// memory does not grow with the input. With several jobs the rows are read in chunks on
// one thread, scored on the others, and written back in input order: the same bytes as one
// job.
#include "cli/batch_row.h"
#include "cli/commands.h"
#include "cli/inventory_folder.h"
#include "cli/options.h"
#include "cli/score_output.h"
#include "data/privatefile.h"
#include "scoring/csv.h"

#include <QString>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

namespace zemtal::cli {
namespace {

const char* const kHelp =
    "Usage: zemtal2-cli batch [--inventory DIR | --data-dir DIR] [--jobs N] [INPUT.csv]\n"
    "                         [-o OUTPUT.csv]\n"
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
    "  --jobs N         rows scored by N threads at once, 1 to 1024 (default: one per\n"
    "                   processor core); the output is the same for every N\n"
    "  --help           this text\n"
    "\n"
    "Exit status: 0 every row scored; 1 any row skipped, a wrong header, bad usage, an\n"
    "unreadable input or inventory, or a failed write.\n";

// More threads than this is a typing error, not a machine.
constexpr int kMaxJobs = 1024;

// Rows per chunk handed to a scoring thread. ZEMTAL2_BATCH_CHUNK_ROWS overrides it so
// that the tests can put chunk borders between any two rows of a small input.
constexpr std::size_t kChunkRows = 1024;
// A chunk also closes when its text reaches this size, so that long rows cannot make it
// large.
constexpr std::size_t kChunkBytes = 1u << 20;

std::size_t chunkRows() {
    if (const char* given = std::getenv("ZEMTAL2_BATCH_CHUNK_ROWS")) {
        const long long n = std::atoll(given);
        if (n > 0) return static_cast<std::size_t>(n);
    }
    return kChunkRows;
}

// The --jobs value: a whole number from 1 to kMaxJobs; nullopt otherwise.
std::optional<int> jobsValue(const std::string& text) {
    int n = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, n);
    if (text.empty() || ec != std::errc() || ptr != end || n < 1 || n > kMaxJobs) return std::nullopt;
    return n;
}

int defaultJobs() {
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : static_cast<int>(std::min<unsigned>(cores, kMaxJobs));
}

// Text as printf's %s prints it: up to the first NUL.
void appendPrinted(std::string& out, std::string_view text) {
    out.append(text.substr(0, text.find('\0')));
}

void appendSkipped(std::string& err, long long line, std::string_view why) {
    err += "zemtal2-cli batch: line ";
    err += std::to_string(line);
    err += ": ";
    appendPrinted(err, why);
    err += "; row skipped\n";
}

struct Counts {
    long long rows = 0;    // every record but the blank lines
    long long skipped = 0; // of them
};

// What one scoring thread reuses from row to row.
struct RowScorer {
    ScoreSheet sheet; // every field the output reads is recomputed for each row
    NullSink sink;
    std::vector<std::string> warnings;
    std::vector<std::string_view> fields;

    // Scores a row batchRowProblem accepted: its line to out, its warnings to err.
    void score(long long line, const std::vector<std::string_view>& f, const Inventory& inventory,
               std::string& out, std::string& err) {
        warnings.clear();
        scoreBatchRow(f, inventory, sheet, sink, out, warnings);
        for (const std::string& w : warnings) {
            err += "zemtal2-cli batch: line ";
            err += std::to_string(line);
            err += " (code ";
            appendPrinted(err, f[0]);
            err += "): warning: ";
            appendPrinted(err, w);
            err += '\n';
        }
    }
};

// Why the reader's current record is skipped; empty when it is scored.
std::string recordProblem(const CsvReader& reader) {
    return reader.problem().empty() ? batchRowProblem(reader.fields()) : reader.problem();
}

// Row by row on this thread: each message goes out as soon as its row is read.
Counts scoreSerially(CsvReader& reader, const Inventory& inventory, std::FILE* out) {
    std::string buffer;
    buffer.reserve(1u << 20);
    buffer += kBatchOutputHeader;
    std::string err;
    Counts counts;
    RowScorer scorer;
    while (reader.next()) {
        if (reader.blank() && reader.problem().empty()) continue;
        ++counts.rows;
        err.clear();
        const std::string why = recordProblem(reader);
        if (why.empty()) {
            scorer.score(reader.line(), reader.fields(), inventory, buffer, err);
        } else {
            ++counts.skipped;
            appendSkipped(err, reader.line(), why);
        }
        if (!err.empty()) std::fwrite(err.data(), 1, err.size(), stderr);
        if (buffer.size() >= (1u << 20) - 4096) {
            std::fwrite(buffer.data(), 1, buffer.size(), out);
            buffer.clear();
        }
    }
    std::fwrite(buffer.data(), 1, buffer.size(), out);
    return counts;
}

// Consecutive rows as read: the fields of the rows to score, copied out of the reader, or
// why a row is skipped. A scoring thread fills out and err.
struct Chunk {
    struct Row {
        long long line = 0;
        std::size_t firstField = 0; // the row's kBatchColumns fields start here in fields
        int problem = -1;           // index in problems when the row is skipped
    };
    struct Field {
        std::uint32_t begin = 0, size = 0; // in text, which stays far below 4 GB: see kChunkBytes
    };
    std::string text;
    std::vector<Field> fields;
    std::vector<Row> rows;
    std::vector<std::string> problems;

    std::string out, err;
    long long skipped = 0;
    bool done = false; // out and err are complete (guarded by the pipeline's mutex)

    void clear() {
        text.clear();
        fields.clear();
        rows.clear();
        problems.clear();
        out.clear();
        err.clear();
        skipped = 0;
        done = false;
    }

    // Takes the reader's next record that is not a blank line; false at the end of the input.
    bool add(CsvReader& reader) {
        while (reader.next()) {
            if (reader.blank() && reader.problem().empty()) continue;
            Row row;
            row.line = reader.line();
            std::string why = recordProblem(reader);
            if (!why.empty()) {
                row.problem = static_cast<int>(problems.size());
                problems.push_back(std::move(why));
            } else {
                row.firstField = fields.size();
                copyFields(reader.fields());
            }
            rows.push_back(row);
            return true;
        }
        return false;
    }

    // Appends the fields to text and fields. They usually lie in order in one stretch of
    // memory (a line of the input with a comma between fields): that stretch is copied at
    // once; otherwise each field is.
    void copyFields(const std::vector<std::string_view>& given) {
        const std::size_t n = given.size();
        const std::size_t base = text.size();
        fields.resize(fields.size() + n);
        Field* to = fields.data() + fields.size() - n;
        const auto start = reinterpret_cast<std::uintptr_t>(given[0].data());
        std::uintptr_t reached = start;
        std::size_t bytes = 0;
        bool inOrder = true;
        for (std::size_t i = 0; i < n; ++i) {
            const auto at = reinterpret_cast<std::uintptr_t>(given[i].data());
            inOrder = inOrder && at >= reached;
            to[i] = {static_cast<std::uint32_t>(base + (at - start)),
                     static_cast<std::uint32_t>(given[i].size())};
            reached = at + given[i].size();
            bytes += given[i].size();
        }
        if (inOrder && reached - start <= bytes + n) {
            text.append(given[0].data(), reached - start);
            return;
        }
        for (std::size_t i = 0; i < n; ++i) {
            to[i] = {static_cast<std::uint32_t>(text.size()), static_cast<std::uint32_t>(given[i].size())};
            text.append(given[i]);
        }
    }

    void score(const Inventory& inventory, RowScorer& scorer) {
        std::vector<std::string_view>& f = scorer.fields;
        f.resize(static_cast<std::size_t>(kBatchColumns));
        for (const Row& row : rows) {
            if (row.problem >= 0) {
                ++skipped;
                appendSkipped(err, row.line, problems[static_cast<std::size_t>(row.problem)]);
                continue;
            }
            for (std::size_t i = 0; i < f.size(); ++i) {
                const Field& field = fields[row.firstField + i];
                f[i] = std::string_view(text.data() + field.begin, field.size);
            }
            scorer.score(row.line, f, inventory, out, err);
        }
    }
};

// Reads on this thread, scores chunks on `jobs` threads and writes each chunk's output and
// messages in input order. At most 2 * jobs chunks exist at once, so memory does not grow
// with the input.
Counts scoreInParallel(CsvReader& reader, const Inventory& inventory, std::FILE* out, int jobs,
                       std::size_t rowsPerChunk) {
    std::mutex mutex;
    std::condition_variable workReady, chunkDone;
    std::deque<Chunk*> queue;
    bool closing = false;

    auto work = [&] {
        RowScorer scorer;
        for (;;) {
            Chunk* chunk = nullptr;
            {
                std::unique_lock lock(mutex);
                workReady.wait(lock, [&] { return closing || !queue.empty(); });
                if (queue.empty()) return;
                chunk = queue.front();
                queue.pop_front();
            }
            chunk->score(inventory, scorer);
            {
                std::lock_guard lock(mutex);
                chunk->done = true;
            }
            chunkDone.notify_one();
        }
    };
    std::vector<std::thread> workers;
    try {
        for (int i = 0; i < jobs; ++i) workers.emplace_back(work);
    } catch (const std::system_error&) {
        // Fewer threads than asked for still give the same output.
    }
    if (workers.empty()) return scoreSerially(reader, inventory, out);

    std::fwrite(kBatchOutputHeader, 1, std::strlen(kBatchOutputHeader), out);
    Counts counts;
    std::deque<std::unique_ptr<Chunk>> inFlight;
    std::vector<std::unique_ptr<Chunk>> spare;
    const std::size_t maxInFlight = 2 * workers.size();
    // Writes the oldest chunk when it is done; waits for it when `wait`.
    auto writeOldest = [&](bool wait) {
        {
            std::unique_lock lock(mutex);
            if (wait)
                chunkDone.wait(lock, [&] { return inFlight.front()->done; });
            else if (!inFlight.front()->done)
                return false;
        }
        std::unique_ptr<Chunk> chunk = std::move(inFlight.front());
        inFlight.pop_front();
        if (!chunk->err.empty()) std::fwrite(chunk->err.data(), 1, chunk->err.size(), stderr);
        std::fwrite(chunk->out.data(), 1, chunk->out.size(), out);
        counts.rows += static_cast<long long>(chunk->rows.size());
        counts.skipped += chunk->skipped;
        spare.push_back(std::move(chunk));
        return true;
    };
    for (bool more = true; more;) {
        std::unique_ptr<Chunk> chunk;
        if (spare.empty()) {
            chunk = std::make_unique<Chunk>();
        } else {
            chunk = std::move(spare.back());
            spare.pop_back();
            chunk->clear();
        }
        while (chunk->rows.size() < rowsPerChunk && chunk->text.size() < kChunkBytes &&
               (more = chunk->add(reader))) {}
        if (chunk->rows.empty()) break;
        {
            std::lock_guard lock(mutex);
            queue.push_back(chunk.get());
        }
        workReady.notify_one();
        inFlight.push_back(std::move(chunk));
        while (!inFlight.empty() && writeOldest(inFlight.size() >= maxInFlight)) {}
    }
    while (!inFlight.empty()) writeOldest(true);
    {
        std::lock_guard lock(mutex);
        closing = true;
    }
    workReady.notify_all();
    for (std::thread& t : workers) t.join();
    return counts;
}

} // namespace

int runBatch(const Args& args) {
    const std::string command = "batch";
    Options options;
    if (const auto done = parseCommand(args, {{"--inventory", "--data-dir", "-o", "--output", "--jobs"}, {}},
                                       command, kHelp, options))
        return *done;
    if (options.positional.size() > 1) return usageError(command, "one input file at most", kHelp);
    int jobs = defaultJobs();
    if (options.hasValue("--jobs")) {
        const auto given = jobsValue(options.value("--jobs"));
        if (!given)
            return usageError(command,
                              "--jobs takes a whole number from 1 to " + std::to_string(kMaxJobs) +
                                  ", not \"" + options.value("--jobs") + "\"",
                              kHelp);
        jobs = *given;
    }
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

    const Counts counts = jobs == 1 ? scoreSerially(reader, *inventory, out)
                                    : scoreInParallel(reader, *inventory, out, jobs, chunkRows());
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
    if (counts.skipped) {
        std::fprintf(stderr, "zemtal2-cli batch: %lld of %lld rows skipped\n", counts.skipped, counts.rows);
        return kExitFailure;
    }
    return kExitOk;
}

} // namespace zemtal::cli
