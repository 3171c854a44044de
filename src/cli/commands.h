#pragma once
// The commands of zemtal2-cli, one file each (cmd_<name>.cpp). Each gets the arguments
// after its name and returns the process exit status; main.cpp maps command names to
// these functions.
#include <string>
#include <vector>

namespace zemtal::cli {

using Args = std::vector<std::string>;

int runScore(const Args& args);          // score [FILE] | score --jsonl | score --code CODE
int runBatch(const Args& args);          // batch [INPUT.csv] [-o OUTPUT.csv]
int runCheckInventory(const Args& args); // check-inventory [DIR]
int runClient(const Args& args);         // client add [...] | client show CODE
int runAnswers(const Args& args);        // answers set CODE ANSWERS | answers get CODE
int runExport(const Args& args);         // export [-o FILE.csv]
int runDate(const Args& args);           // date [YYYY-MM-DD ...] [--form N]
int runReport(const Args& args);         // report --code CODE -o FILE.pdf|FILE.docx
int runStore(const Args& args);          // store migrate --from DIR --to URL | store check

// score --code CODE (cmd_score_code.cpp): the stored client through quick scoring.
bool asksForStoredClient(const Args& args);
int runScoreStored(const Args& args);

// answers export-file / import-file (cmd_answer_file.cpp, reached through the answers
// command) and form (cmd_form.cpp): answer files, answer spreadsheets and the blank form.
bool isAnswerFileCommand(const std::string& sub);
int runAnswerFile(const Args& args);
int runForm(const Args& args);

// Exit statuses shared by the commands.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1; // bad input, bad usage, unreadable inventory
inline constexpr int kExitRefused = 2; // score: empty inpatient status, nothing scored

} // namespace zemtal::cli
