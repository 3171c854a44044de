#pragma once
// One row of zemtal2-cli batch: checking its fields, scoring it and writing its output
// line. Used by the single-threaded loop and by every worker of the parallel one alike, so
// that both give the same bytes.
#include <string>
#include <string_view>
#include <vector>

#include "scoring/engine.h"
#include "scoring/messages.h"
#include "scoring/scoresheet.h"

namespace zemtal::cli {

// code, sex, inpatient, then the answers 1 ... 175.
inline constexpr int kBatchColumns = 3 + kItems;
inline constexpr const char* kBatchOutputHeader =
    "code,verdict,unanswered,X_raw,X,V,Y,Z,1,2,3,4,5,6A,6B,7,8A,8B,S,C,P,A,H,N,D,B,T,SS,CC,PP\n";

// The input header is exactly code,sex,inpatient,1,2,...,175.
bool batchHeaderMatches(const std::vector<std::string_view>& fields);

// Why a well-formed record cannot be scored (wrong column count, empty code, empty
// inpatient status); empty when it can.
std::string batchRowProblem(const std::vector<std::string_view>& fields);

// Fills the sheet's client and answers from the fields of a row batchRowProblem accepted,
// quick-scores it and appends its output line to out. The input warnings of the row (see
// inputWarnings) are appended to warnings. The sheet may be reused from row to row: every
// field the output reads is recomputed.
void scoreBatchRow(const std::vector<std::string_view>& fields, const Inventory& inventory, ScoreSheet& sheet,
                   MessageSink& sink, std::string& out, std::vector<std::string>& warnings);

} // namespace zemtal::cli
