/*
 * Parses a command's arguments against an OptionSpec and provides the start, help and failure
 * lines that every command prints the same way. parseCommand copies the caller's spec, adds --help
 * and -h (and --database when --data-dir is accepted), then runs parseOptions. It then either
 * prints help or the usage error and returns a status, or returns nullopt so the command runs with
 * the filled Options. subcommandHelp serves commands whose first argument names a subcommand, and
 * usageError and fail write the standard lines on standard error.
 */
#include "cli/options.h"

#include <algorithm>
#include <cstdio>

#include "cli/commands.h"

namespace zemtal::cli {

bool parseOptions(const std::vector<std::string>& args, const OptionSpec& accepted, Options& out,
                  std::string& error) {
    auto takesValue = [&](const std::string& name) {
        return std::find(accepted.withValue.begin(), accepted.withValue.end(), name) !=
               accepted.withValue.end();
    };
    auto isFlag = [&](const std::string& name) {
        return std::find(accepted.flags.begin(), accepted.flags.end(), name) != accepted.flags.end();
    };
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // "-", an empty string and anything not starting with '-' are positional. After "--" every
        // argument is positional, so "-- -x" gives the positional "-x".
        if (optionsEnded || a == "-" || a.empty() || a[0] != '-') {
            out.positional.push_back(a);
            continue;
        }
        if (a == "--") {
            optionsEnded = true;
            continue;
        }
        std::string name = a;
        std::string value;
        bool inlineValue = false;
        // Only arguments starting with "--" split at '=': "--inventory=dir" gives name
        // "--inventory" and value "dir". "-o=x" is looked up whole and fails as an unknown option.
        if (const auto eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
            name = a.substr(0, eq);
            value = a.substr(eq + 1);
            inlineValue = true;
        }
        if (takesValue(name)) {
            if (!inlineValue) {
                if (i + 1 >= args.size()) {
                    error = "option " + name + " needs a value";
                    return false;
                }
                // A separate value is the next argument taken as it stands, even when it begins
                // with '-', so "-o --jsonl" gives -o the value "--jsonl".
                value = args[++i];
            }
            // A repeated option overwrites its earlier value, so the last one given wins.
            out.values[name] = value;
        } else if (isFlag(name) && !inlineValue) {
            out.flags.insert(name);
        } else {
            error = "unknown option " + a;
            return false;
        }
    }
    return true;
}

} // namespace zemtal::cli

namespace zemtal::cli {

std::optional<int> parseCommand(const std::vector<std::string>& args, OptionSpec accepted,
                                const std::string& command, const char* help, Options& out) {
    // Every command on the data folder may name the database server instead of the files.
    for (const std::string& o : accepted.withValue)
        if (o == "--data-dir") {
            accepted.withValue.push_back("--database");
            break;
        }
    accepted.flags.push_back("--help");
    accepted.flags.push_back("-h");
    std::string error;
    if (!parseOptions(args, accepted, out, error)) return usageError(command, error, help);
    if (out.has("--help") || out.has("-h")) {
        std::fputs(help, stdout);
        return kExitOk;
    }
    return std::nullopt;
}

std::optional<int> subcommandHelp(const std::vector<std::string>& args, const char* help) {
    // Help is printed only for no arguments or a first argument of --help or -h. Any other first
    // argument is left to the caller as the subcommand.
    if (!args.empty() && args[0] != "--help" && args[0] != "-h") return std::nullopt;
    std::fputs(help, args.empty() ? stderr : stdout);
    return args.empty() ? kExitFailure : kExitOk;
}

int usageError(const std::string& command, const std::string& message, const char* help) {
    std::fprintf(stderr, "zemtal2-cli %s: %s\n\n%s", command.c_str(), message.c_str(), help);
    return kExitFailure;
}

void fail(const std::string& command, const std::string& message) {
    std::fprintf(stderr, "zemtal2-cli %s: %s\n", command.c_str(), message.c_str());
}

} // namespace zemtal::cli
