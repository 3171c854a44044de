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

// One of the two sex texts, and an inpatient status from the list or empty: inputWarnings
// has nothing to say about the client fields.
bool wellFormedClient(const ClientFields& client) {
    if (client.sex != kSexMale && client.sex != kSexFemale) return false;
    if (client.admition.empty()) return true;
    for (const std::string_view s : kInpatientStatuses)
        if (client.admition == s) return true;
    return false;
}

} // namespace

bool batchHeaderMatches(const std::vector<std::string_view>& fields) {
    if (fields.size() != static_cast<std::size_t>(kBatchColumns)) return false;
    if (fields[0] != "code" || fields[1] != "sex" || fields[2] != "inpatient") return false;
    for (int n = 1; n <= kItems; ++n)
        if (fields[static_cast<std::size_t>(n + 2)] != std::to_string(n)) return false;
    return true;
}

std::string batchRowProblem(const std::vector<std::string_view>& fields) {
    if (fields.size() != static_cast<std::size_t>(kBatchColumns))
        return "expected " + std::to_string(kBatchColumns) + " columns, found " +
               std::to_string(fields.size());
    if (fields[0].empty()) return "empty code";
    if (fields[2].empty()) return "empty inpatient status";
    return {};
}

void scoreBatchRow(const std::vector<std::string_view>& fields, const Inventory& inventory, ScoreSheet& sheet,
                   MessageSink& sink, std::string& out, std::vector<std::string>& warnings) {
    sheet.client.sex = sexText(fields[1]);
    sheet.client.admition = inpatientText(fields[2]);
    bool oddAnswer = false;
    for (int n = 1; n <= kItems; ++n) {
        const std::string_view a = fields[static_cast<std::size_t>(n + 2)];
        std::string& dst = sheet.answer(n);
        if (a.size() == 1 && dst.size() == 1) {
            dst[0] = a[0]; // the usual case, "1" or "2" over "1" or "2"
        } else if (dst.size() != a.size() || dst.compare(0, a.size(), a) != 0) {
            dst.assign(a.data(), a.size());
        }
        oddAnswer |= !(a.empty() || (a.size() == 1 && (a[0] == '1' || a[0] == '2')));
    }
    // Most rows are well formed: inputWarnings, which spells out what is wrong, only runs
    // when something may be.
    if (oddAnswer || !wellFormedClient(sheet.client))
        for (std::string& w : inputWarnings(sheet)) warnings.push_back(std::move(w));
    const QuickScoreResult result = quickScore(sheet, inventory, sink);
    appendRow(out, fields[0], sheet, result.verdict);
}

} // namespace zemtal::cli
