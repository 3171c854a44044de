// The checks that come before scoring and the quick-scoring chain.
#include <string>

#include "scoring/engine.h"

namespace zemtal {

bool RequireInpatientStatus(const ScoreSheet& sheet, MessageSink& sink) {
    if (!sheet.client.admition.empty()) return true;
    sink.show({MessageKind::Warning, kMessageTitle, text::kInpatientMissing});
    return false;
}

void ReportUnanswered(ScoreSheet& sheet, MessageSink& sink) {
    std::string list;
    int count = 0;
    for (int n = 1; n <= kItems; ++n) {
        if (!sheet.answer(n).empty()) continue;
        list += " " + std::to_string(n) + "  ";
        ++count;
    }
    if (!list.empty())
        sink.show(
            {MessageKind::Warning, kMessageTitle, std::string(text::kUnansweredHead) + "\r\n\r\n" + list});
    sheet.unanswered = std::to_string(count);
}

QuickScoreResult quickScore(ScoreSheet& sheet, const Inventory& inventory, MessageSink& sink) {
    QuickScoreResult result;
    if (!RequireInpatientStatus(sheet, sink)) {
        result.refused = true;
        return result;
    }
    sheet.clear();
    ReportUnanswered(sheet, sink);
    ScoreRaw(sheet, inventory);
    ConvertBR(sheet, inventory, sink);
    ComputeDisclosure(sheet, inventory);
    result.verdict = ApplyDisclosureAdjustment(sheet, sink);
    ApplyHalfDisclosureAdjustment(sheet, sink);
    ApplyAnxietyDysthymiaAdjustment(sheet);
    ApplyDesirabilityDebasementAdjustment(sheet);
    ApplyDenialComplaintAdjustment(sheet);
    ApplyInpatientAdjustment(sheet);
    return result;
}

} // namespace zemtal
