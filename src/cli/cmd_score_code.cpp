// zemtal2-cli score: a stored client with --code CODE, a client given as JSON otherwise.
#include "cli/store_commands.h"

namespace zemtal::cli {

int runScoreCommand(const Args& args) {
    for (const std::string& a : args) {
        if (a == "--") break;
        if (a == "--code" || a.rfind("--code=", 0) == 0) return runScoreStored(args);
    }
    return runScore(args);
}

} // namespace zemtal::cli
