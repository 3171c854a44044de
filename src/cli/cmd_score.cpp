// zemtal2-cli score: one client as a JSON object in, the scored sheet as JSON out; with
// --jsonl one client per line in and one result per line out.
#include "cli/client_input.h"
#include "cli/commands.h"
#include "cli/inventory_folder.h"
#include "cli/options.h"
#include "cli/score_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace zemtal::cli {
namespace {

constexpr std::size_t kMaxInput = 16u * 1024u * 1024u;

const char* const kHelp =
    "Usage: zemtal2-cli score [--inventory DIR | --data-dir DIR] [--jsonl] [FILE]\n"
    "\n"
    "Reads one client from FILE (or standard input when FILE is absent or '-'):\n"
    "  {\"sex\": \"...\", \"inpatient\": \"...\", \"answers\": [175 strings, item 1 first]}\n"
    "sex is the sex text or M / F; inpatient is the status text or its list position 0..4;\n"
    "an answer is \"1\" (true), \"2\" (false) or \"\" (unanswered).\n"
    "Writes the quick-scored sheet as one JSON object:\n"
    "  {\"fields\": {NAME: TEXT, ...}, \"messages\": [{\"title\": ..., \"text\": ...}, ...],\n"
    "   \"verdict\": \"valid\" | \"invalid-low\" | \"invalid-high\"}\n"
    "fields holds every field of the score sheet (\"\" when not computed) and Lblbi;\n"
    "messages are those quick scoring shows, in order.\n"
    "\n"
    "  --inventory DIR  inventory folder (default: inventory/ in the data folder)\n"
    "  --data-dir DIR   data folder (default: $ZEMTAL2_DATA_DIR, else ~/.local/share/ZEMTAL-II)\n"
    "  --jsonl          one client object per line in, one result object per line out;\n"
    "                   an empty inpatient status gives {\"refused\": true, \"messages\": [...]},\n"
    "                   a line that is not a client object gives {\"error\": \"<reason>\"},\n"
    "                   and the run goes on\n"
    "  --help           this text\n"
    "\n"
    "Exit status: 0 scored; 1 input that is not a client object, bad usage or an\n"
    "unreadable inventory; 2 refused (empty inpatient status: the refusal is printed and\n"
    "nothing is scored). With --jsonl: 1 when any line was an error, else 2 when any\n"
    "client was refused, else 0.\n";

struct FileCloser {
    void operator()(std::FILE* f) const {
        if (f && f != stdin) std::fclose(f);
    }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

FilePtr openInput(const Options& options, std::string& error) {
    if (options.positional.empty() || options.positional[0] == "-") return FilePtr(stdin);
    std::FILE* f = std::fopen(options.positional[0].c_str(), "rb");
    if (!f) error = "cannot open " + options.positional[0] + ": " + std::strerror(errno);
    return FilePtr(f);
}

// Reads one line (without its LF or CRLF). False at the end of input. A line longer than
// the limit is consumed whole and flagged.
bool readLine(std::FILE* in, std::string& line, bool& tooLong) {
    line.clear();
    tooLong = false;
    int c;
    bool any = false;
    while ((c = std::getc(in)) != EOF) {
        any = true;
        if (c == '\n') break;
        if (line.size() < kMaxInput)
            line.push_back(static_cast<char>(c));
        else
            tooLong = true;
    }
    if (!any) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

int runLines(std::FILE* in, const Inventory& inventory) {
    bool anyError = false, anyRefused = false;
    std::string line;
    bool tooLong = false;
    while (readLine(in, line, tooLong)) {
        std::string out;
        if (tooLong) {
            out = errorJson("line too long");
            anyError = true;
        } else if (line.find_first_not_of(" \t") == std::string::npos) {
            out = errorJson("empty line");
            anyError = true;
        } else {
            ScoreSheet sheet; // each client on a fresh sheet
            if (auto why = readClientJson(line, sheet)) {
                out = errorJson(*why);
                anyError = true;
            } else {
                MessageList messages;
                const QuickScoreResult result = quickScore(sheet, inventory, messages);
                if (result.refused) anyRefused = true;
                out = result.refused
                          ? refusedJson(messages.messages, JsonStyle::OneLine)
                          : scoredJson(sheet, messages.messages, result.verdict, JsonStyle::OneLine);
            }
        }
        out += '\n';
        std::fwrite(out.data(), 1, out.size(), stdout);
        std::fflush(stdout);
    }
    if (anyError) return kExitFailure;
    return anyRefused ? kExitRefused : kExitOk;
}

} // namespace

int runScore(const Args& args) {
    if (asksForStoredClient(args)) return runScoreStored(args);
    const std::string command = "score";
    Options options;
    if (const auto done =
            parseCommand(args, {{"--inventory", "--data-dir"}, {"--jsonl"}}, command, kHelp, options))
        return *done;
    if (options.positional.size() > 1) return usageError(command, "one input file at most", kHelp);
    const auto inventory = loadInventoryReporting(inventoryFolder(options));
    if (!inventory) return kExitFailure;
    std::string error;
    FilePtr in = openInput(options, error);
    if (!in) {
        std::fprintf(stderr, "zemtal2-cli score: %s\n", error.c_str());
        return kExitFailure;
    }
    if (options.has("--jsonl")) return runLines(in.get(), *inventory);

    std::string text;
    char buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, in.get())) > 0) {
        text.append(buf, n);
        if (text.size() > kMaxInput) {
            std::fprintf(stderr, "zemtal2-cli score: input too large for one client\n");
            return kExitFailure;
        }
    }
    ScoreSheet sheet;
    if (auto why = readClientJson(text, sheet)) {
        std::fprintf(stderr, "zemtal2-cli score: %s\n", why->c_str());
        return kExitFailure;
    }
    return scoreAndPrint(sheet, *inventory, JsonStyle::Indented, stdout);
}

} // namespace zemtal::cli
