#pragma once
// The JSON of a scored sheet, shared by every command that prints one:
//   {"fields": {NAME: TEXT, ...}, "messages": [{"title": ..., "text": ...}, ...],
//    "verdict": "valid" | "invalid-low" | "invalid-high"}
// "fields" holds every named field of the score sheet in sheet order, then "Lblbi".
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "scoring/engine.h"
#include "scoring/messages.h"
#include "scoring/scoresheet.h"

namespace zemtal::cli {

enum class JsonStyle { Indented, OneLine };

std::string_view verdictText(Verdict verdict);

std::string scoredJson(const ScoreSheet& sheet, const std::vector<Message>& messages, Verdict verdict,
                       JsonStyle style);
// {"refused": true, "messages": [...]}: the inpatient status was empty.
std::string refusedJson(const std::vector<Message>& messages, JsonStyle style);
// {"error": "<reason>"}
std::string errorJson(std::string_view reason);

// Appends text as a JSON string literal (quotes included).
void appendJsonString(std::string& out, std::string_view text);

// Quick scoring of a sheet that holds the client fields and answers, printed to out as
// one JSON object followed by a newline. Returns the exit status: 0 when scored, 2 when
// refused (empty inpatient status). Used by `score` and by anything that scores a client
// it has loaded itself.
int scoreAndPrint(ScoreSheet& sheet, const Inventory& inventory, JsonStyle style, std::FILE* out);

} // namespace zemtal::cli
