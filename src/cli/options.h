#pragma once
// The command-line options of zemtal2-cli's commands, and the usage and failure lines
// every command prints the same way.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace zemtal::cli {

struct OptionSpec {
    std::vector<std::string> withValue; // e.g. "--inventory", "-o" ("--x V" or "--x=V")
    std::vector<std::string> flags;     // e.g. "--jsonl", "--help"
};

struct Options {
    std::vector<std::string> positional;
    std::map<std::string, std::string> values;
    std::set<std::string> flags;

    bool has(const std::string& flag) const { return flags.count(flag) > 0; }
    bool hasValue(const std::string& option) const { return values.count(option) > 0; }
    std::string value(const std::string& option) const {
        auto it = values.find(option);
        return it == values.end() ? std::string() : it->second;
    }
};

// False with a reason for an unknown option or an option without its value. "-" is a
// positional argument (standard input or output); "--" ends the options.
bool parseOptions(const std::vector<std::string>& args, const OptionSpec& accepted, Options& out,
                  std::string& error);

// The start of every command: parses its arguments (--help and -h are always accepted).
// Returns the exit status when the command is done already: the help on standard output
// for --help, or the reason and the help on standard error for bad usage. Returns nullopt
// when the command should run with `out`.
std::optional<int> parseCommand(const std::vector<std::string>& args, OptionSpec accepted,
                                const std::string& command, const char* help, Options& out);

// The start of a command with subcommands (client add, answers get...): without any
// argument the help goes to standard error with the bad-usage status, with --help or -h
// to standard output with success. Returns nullopt when args[0] names the subcommand.
std::optional<int> subcommandHelp(const std::vector<std::string>& args, const char* help);

// "zemtal2-cli COMMAND: MESSAGE", the help after a blank line, on standard error;
// returns the exit status for bad usage.
int usageError(const std::string& command, const std::string& message, const char* help);

// "zemtal2-cli COMMAND: MESSAGE" on standard error.
void fail(const std::string& command, const std::string& message);

} // namespace zemtal::cli
