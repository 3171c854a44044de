// zemtal2-cli: the scoring engine without windows. A command name selects a function;
// a new command is one line in kCommands.
#include "appversion.h"
#include "cli/commands.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

using zemtal::cli::Args;

// One row of the dispatch table: the name compared with argv[1], the function that receives the
// arguments after the name, and the one-line summary that printUsage prints beside it.
struct Command {
    std::string_view name;
    int (*run)(const Args& args);
    std::string_view summary;
};

// main scans this array in order and runs the first entry whose name matches, so each name must
// appear once for its entry to be reachable.
constexpr Command kCommands[] = {
    {"score", zemtal::cli::runScore,
     "score one client given as JSON (many with --jsonl), or a stored one (--code)"},
    {"batch", zemtal::cli::runBatch, "score a CSV of answer sheets into a CSV of final scores"},
    {"check-inventory", zemtal::cli::runCheckInventory,
     "load an inventory folder and list its deviations from the published shape"},
    {"client", zemtal::cli::runClient, "register a client (client add) or show one (client show CODE)"},
    {"answers", zemtal::cli::runAnswers,
     "write or read a stored client's 175 answers; export-file, import-file"},
    {"export", zemtal::cli::runExport, "every stored client with answers and final row, as CSV"},
    {"report", zemtal::cli::runReport, "a stored client's printed report (.pdf) or Word document (.docx)"},
    {"form", zemtal::cli::runForm, "write the blank answer form (.xlsx) for clients to fill in"},
    {"date", zemtal::cli::runDate, "the Persian date of Gregorian dates (today when none)"},
    {"store", zemtal::cli::runStore,
     "copy a data folder's database into a server (migrate); check the store"},
};

void printUsage(std::FILE* out) {
    std::fprintf(out, "Usage: zemtal2-cli COMMAND [OPTIONS] [ARGS]\n"
                      "\n"
                      "Commands:\n");
    // The name is padded to 18 columns. Both strings are printed with an explicit length ("%.*s")
    // because string_view data need not end in a null byte.
    for (const Command& c : kCommands)
        std::fprintf(out, "  %-18.*s %.*s\n", static_cast<int>(c.name.size()), c.name.data(),
                     static_cast<int>(c.summary.size()), c.summary.data());
    std::fprintf(out, "\nCommands on the data folder take --database URL (or $ZEMTAL2_DATABASE): the main\n"
                      "database on a PostgreSQL server (postgresql://USER@HOST:PORT/DATABASE) instead of\n"
                      "the folder's file; zemtal2.ini's [database] url= does the same for every program.\n");
    std::fprintf(out, "\n'zemtal2-cli COMMAND --help' describes a command; --version prints the version.\n");
}

// Output that could not be written (a full disk, a closed pipe, /dev/full) is a failure
// whatever the command did: the result on standard output is incomplete.
int checkedOutput(int status) {
    // errno is cleared first so that a failed flush that sets no errno prints no reason, rather
    // than a reason left over from an earlier call.
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0;
    const int flushError = errno;
    // The command's own status is kept only when the flush succeeded and stdout has no error flag.
    // For example, a command that returned 0 but whose writes failed on a full disk exits with
    // kExitFailure.
    if (flushed && !std::ferror(stdout)) return status;
    std::fprintf(stderr, "zemtal2-cli: standard output could not be written%s%s; the output is incomplete\n",
                 flushError ? ": " : "", flushError ? std::strerror(flushError) : "");
    return zemtal::cli::kExitFailure;
}

} // namespace

int main(int argc, char** argv) {
    // With no command name the usage goes to standard error with the failure status, while --help
    // prints it to standard output with success.
    if (argc < 2) {
        printUsage(stderr);
        return zemtal::cli::kExitFailure;
    }
    const std::string_view name = argv[1];
    if (name == "--help" || name == "-h" || name == "help") {
        printUsage(stdout);
        return checkedOutput(zemtal::cli::kExitOk);
    }
    if (name == "--version") {
        // The version line is printed with printf and returned at once, without passing through
        // checkedOutput.
        std::printf("zemtal2-cli %s\n", zemtal::kVersionString);
        return zemtal::cli::kExitOk;
    }
    // Args holds everything after the command name, and each command parses its own options from
    // it.
    const Args args(argv + 2, argv + argc);
    for (const Command& c : kCommands)
        if (c.name == name) return checkedOutput(c.run(args));
    // An unknown name is reported first, followed by the full usage on standard error.
    std::fprintf(stderr, "zemtal2-cli: unknown command '%s'\n\n", argv[1]);
    printUsage(stderr);
    return zemtal::cli::kExitFailure;
}
