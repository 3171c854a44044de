#pragma once
// The commands of zemtal2-cli. Each gets the arguments after its name and returns the
// process exit status; main.cpp maps command names to these functions.
#include <string>
#include <vector>

namespace zemtal::cli {

using Args = std::vector<std::string>;

int runScore(const Args& args);
int runBatch(const Args& args);
int runCheckInventory(const Args& args);
// answers export-file / import-file (reached through the answers command).
bool isAnswerFileCommand(const std::string& sub);
int runAnswerFile(const Args& args);
int runForm(const Args& args);

// Exit statuses shared by the commands.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1; // bad input, bad usage, unreadable inventory
inline constexpr int kExitRefused = 2; // score: empty inpatient status, nothing scored

} // namespace zemtal::cli
