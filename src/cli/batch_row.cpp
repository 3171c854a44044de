/*
 * Turns one split record of the batch input into one CSV output line. batchHeaderMatches checks
 * the header, and batchRowProblem screens each record. scoreBatchRow, given an accepted record,
 * fills the reused sheet, collects input warnings only when the cheap check fails, and
 * quick-scores the sheet. appendRow then writes the fields in the order of kBatchOutputHeader: the
 * code, the verdict, the unanswered count, Txtx with its spaces dropped, TxtBRx and each worksheet
 * scale's final field.
 */
#include "cli/batch_row.h"

#include "cli/client_input.h"
#include "cli/score_output.h"
#include "scoring/catalogue.h"
#include "scoring/csv.h"

namespace zemtal::cli {
namespace {

void appendRow(std::string& out, std::string_view code, const ScoreSheet& sheet, Verdict verdict) {
    appendCsvField(out, code);
    out += ',';
    out += verdictText(verdict);
    out += ',';
    appendCsvField(out, sheet.unanswered);
    out += ',';
    // This field is written character by character, not through appendCsvField, and its spaces are
    // removed.
    for (const char c : sheet[Field::Txtx])
        if (c != ' ') out += c;
    out += ',';
    appendCsvField(out, sheet[Field::TxtBRx]);
    for (int i = 0; i < kWorksheetScales; ++i) {
        out += ',';
        appendCsvField(out, sheet[finalField(i)]);
    }
    out += '\n';
}

} // namespace

bool batchHeaderMatches(const std::vector<std::string_view>& fields) {
    if (fields.size() != static_cast<std::size_t>(kBatchColumns)) return false;
    if (fields[0] != "code" || fields[1] != "sex" || fields[2] != "inpatient") return false;
    // Column n+2 must read exactly n, so for n = 1 fields[3] must be "1", and for n = 175
    // fields[177] must be "175".
    for (int n = 1; n <= kItems; ++n)
        if (fields[static_cast<std::size_t>(n + 2)] != std::to_string(n)) return false;
    return true;
}

std::string batchRowProblem(const std::vector<std::string_view>& fields) {
    if (fields.size() != static_cast<std::size_t>(kBatchColumns))
        return "expected " + std::to_string(kBatchColumns) + " columns, found " +
               std::to_string(fields.size());
    // Only the code and the inpatient status are tested for emptiness. An empty sex or answer
    // passes here and is left to inputWarnings and scoring.
    if (fields[0].empty()) return "empty code";
    if (fields[2].empty()) return "empty inpatient status";
    return {};
}

void scoreBatchRow(const std::vector<std::string_view>& fields, const Inventory& inventory, ScoreSheet& sheet,
                   MessageSink& sink, std::string& out, std::vector<std::string>& warnings) {
    sheet.client.sex = sexText(fields[1]);
    sheet.client.admition = inpatientText(fields[2]);
    for (int n = 1; n <= kItems; ++n) sheet.setAnswer(n, fields[static_cast<std::size_t>(n + 2)]);
    // Most rows are well formed: inputWarnings, which spells out what is wrong, only runs
    // when something is.
    if (!inputLooksClean(sheet))
        for (std::string& w : inputWarnings(sheet)) warnings.push_back(std::move(w));
    const QuickScoreResult result = quickScore(sheet, inventory, sink);
    appendRow(out, fields[0], sheet, result.verdict);
}

} // namespace zemtal::cli
