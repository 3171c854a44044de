#pragma once
// Client values as the command line accepts them, turned into the texts the score
// sheet holds.
#include <optional>
#include <string>
#include <string_view>

#include "scoring/scoresheet.h"

namespace zemtal::cli {

// "M" and "F" stand for the two sex texts; any other text is kept as it is.
std::string sexText(std::string_view given);
// "0" ... "4" stand for the inpatient statuses in list order; any other text is kept.
std::string inpatientText(std::string_view given);

// Reads one client object {"sex": "...", "inpatient": "...", "answers": [175 strings]}
// into the sheet's client fields and answers. Returns the reason when the text is not
// such an object; the sheet is then unchanged.
std::optional<std::string> readClientJson(std::string_view json, ScoreSheet& sheet);

} // namespace zemtal::cli
