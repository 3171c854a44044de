#include "cli/options.h"

#include <algorithm>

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
                value = args[++i];
            }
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
