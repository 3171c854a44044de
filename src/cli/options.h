#pragma once
// A small command-line option parser shared by the commands of zemtal2-cli.
#include <map>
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

} // namespace zemtal::cli
