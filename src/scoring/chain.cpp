// The checks that come before scoring and the quick-scoring chain.
#include <string>

#include "scoring/engine.h"

namespace zemtal {

// Only the admition text is tested, and any non-empty value passes. The warning appears only when
// the sink wants messages, but false is returned either way, so a silent sink still stops
// quickScore.
bool RequireInpatientStatus(const ScoreSheet& sheet, MessageSink& sink) {
    if (!sheet.client.admition.empty()) return true;
    if (sink.wantsMessages()) sink.show({MessageKind::Warning, kMessageTitle, text::kInpatientMissing});
    return false;
}

void ReportUnanswered(ScoreSheet& sheet, MessageSink& sink) {
    int count = 0;
    // An item counts as unanswered when its answer text is empty; the bool adds as 0 or 1. The
    // count is stored in unanswered even when no warning follows.
    for (int n = 1; n <= kItems; ++n) count += sheet.answer(n).empty();
    sheet.unanswered = std::to_string(count);
    if (count == 0 || !sink.wantsMessages()) return;
    std::string list;
    for (int n = 1; n <= kItems; ++n)
        if (sheet.answer(n).empty()) list += " " + std::to_string(n) + "  ";
    sink.show({MessageKind::Warning, kMessageTitle, std::string(text::kUnansweredHead) + "\r\n\r\n" + list});
}

QuickScoreResult quickScore(ScoreSheet& sheet, const Inventory& inventory, MessageSink& sink) {
    QuickScoreResult result;
    if (!RequireInpatientStatus(sheet, sink)) {
        result.refused = true;
        return result;
    }
    // The sheet is cleared only after the inpatient check passes, so a refused call leaves earlier
    // results on the sheet untouched.
    sheet.clear();
    ReportUnanswered(sheet, sink);
    ScoreRaw(sheet, inventory);
    ConvertBR(sheet, inventory, sink);
    ComputeDisclosure(sheet, inventory);
    // Of all the steps, only this one's result is kept, as the verdict returned to the caller.
    result.verdict = ApplyDisclosureAdjustment(sheet, sink);
    ApplyHalfDisclosureAdjustment(sheet, sink);
    ApplyAnxietyDysthymiaAdjustment(sheet);
    ApplyDesirabilityDebasementAdjustment(sheet);
    ApplyDenialComplaintAdjustment(sheet);
    ApplyInpatientAdjustment(sheet);
    return result;
}

} // namespace zemtal
