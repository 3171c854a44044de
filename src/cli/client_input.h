#pragma once
// Client values as the command line accepts them, turned into the texts the score
// sheet holds.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "scoring/scoresheet.h"

namespace zemtal::cli {

// "M" and "F" stand for the two sex texts; any other text is kept as it is.
std::string sexText(std::string_view given);
// "0" ... "4" stand for the inpatient statuses in list order; any other text is kept.
std::string inpatientText(std::string_view given);

// What in the sheet's client looks malformed, one phrase each: a sex other than the two
// texts, an inpatient status outside the list (an empty one is refused by scoring, not
// warned about), answers other than "1", "2" or empty. They are scored as the engine scores
// stored data; the caller prints the phrases as warnings. Empty when all is well.
std::vector<std::string> inputWarnings(const ScoreSheet& sheet);
// True when inputWarnings has nothing to say: a cheap test for the rows of a large input.
bool inputLooksClean(const ScoreSheet& sheet);

// Reads one client object {"sex": "...", "inpatient": "...", "answers": [175 strings]}
// into the sheet's client fields and answers. Returns the reason when the text is not
// such an object; the sheet is then unchanged.
std::optional<std::string> readClientJson(std::string_view json, ScoreSheet& sheet);

} // namespace zemtal::cli
