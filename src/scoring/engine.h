#pragma once
// The scoring chain. Every step is its own operation on the score sheet, so the scoring
// window can run them one button at a time, repeated or out of order; quickScore runs
// them all in the fixed order.
#include "scoring/catalogue.h"
#include "scoring/inventory.h"
#include "scoring/messages.h"
#include "scoring/scoresheet.h"

namespace zemtal {

// Raw scoring: Txt(1..175) -> MV ... MPP.
void ScoreRaw(ScoreSheet& sheet, const Inventory& inventory);

// Base-rate conversion by the sex text: MY ... MPP -> BRY ... BRpp, with the notices.
void ConvertBR(ScoreSheet& sheet, const Inventory& inventory, MessageSink& sink);

// The disclosure BR of X from the disclosure table (0 below it, 100 above it).
int DisclosureBR(const Inventory& inventory, long x);
// The disclosure worksheet, Txtx and TxtBRx.
void ComputeDisclosure(ScoreSheet& sheet, const Inventory& inventory);
// Validity verdict from Txtx, its message and notice, and the full X correction.
Verdict ApplyDisclosureAdjustment(ScoreSheet& sheet, MessageSink& sink);
// The half X correction (zeros and a message when the profile is invalid).
void ApplyHalfDisclosureAdjustment(ScoreSheet& sheet, MessageSink& sink);

void ApplyAnxietyDysthymiaAdjustment(ScoreSheet& sheet);
void ApplyDesirabilityDebasementAdjustment(ScoreSheet& sheet);
void ApplyDenialComplaintAdjustment(ScoreSheet& sheet);
void ApplyInpatientAdjustment(ScoreSheet& sheet);

// False (after the warning) when the inpatient status is empty.
bool RequireInpatientStatus(const ScoreSheet& sheet, MessageSink& sink);

// Writes Lblbi and, when items are empty, shows the unanswered-items warning.
void ReportUnanswered(ScoreSheet& sheet, MessageSink& sink);

struct QuickScoreResult {
    bool refused = false; // empty inpatient status: nothing scored
    Verdict verdict = Verdict::Valid;
};

// Quick scoring on a sheet that holds the client fields and answers: the inpatient
// check, Clear, the unanswered report and count, then every step in chain order.
QuickScoreResult quickScore(ScoreSheet& sheet, const Inventory& inventory, MessageSink& sink);

// The display cells beside the disclosure worksheet ("R" button): V twice, the three
// group sums, the three weighted sums, total and rounded total, as texts.
struct DisplayCells {
    std::string v;
    std::string a, b, c;
    std::string a15, b16, c1;
    std::string total;
    std::string rounded;
};
DisplayCells computeDisplayCells(const ScoreSheet& sheet);

// Exact texts of the engine's messages.
namespace text {
inline constexpr const char* kSexMissing = "جنسيت آزمودني را مشخص كنيد";
inline constexpr const char* kReportInvalid = " Report Invalid ";
inline constexpr const char* kInvalidLowTitle = "Rounded is less than 145";
inline constexpr const char* kInvalidHighTitle = "Rounded is greater than 590";
inline constexpr const char* kInvalidLowNotice =
    "با توجه به اينكه نمره ايكس كمتر از 145 مي باشد پروفايل نامعتبر مي باشد";
inline constexpr const char* kInvalidHighNotice =
    "با توجه به اينكه نمره ايكس  بيشتر از 590 مي باشد پروفايل نامعتبر مي باشد";
inline constexpr const char* kInpatientMissing = "لطفا مدت زمان بستري را مشخص نمائيد\r\n\r\n";
inline constexpr const char* kUnansweredHead = "شما به سوالات زير پاسخ نداده ايد";
} // namespace text

} // namespace zemtal
