/*
 * Holds the scoring window's fixed texts as UTF-8 literals in constexpr const char* constants,
 * which callers turn into QStrings with u8 before showing them. They are grouped by where they
 * appear: captions of the command buttons by objectName, the code input box, messages, worksheet
 * column captions, tooltips of disabled commands, client field captions, panel captions and
 * failure messages. A constant's position in this list has no effect; the code that uses it
 * decides where it is shown.
 */
#pragma once
// The scoring window's texts, byte for byte as the users know them (blanks, letter forms
// and punctuation included); do not retype them.

namespace zemtal::scoringwin::text {

// The window title set in the ScoringWindow constructor.
inline constexpr const char* kCaption = "نمره گذاري";

// Buttons by objectName.
inline constexpr const char* kCapCommand1 = "انتخاب آزمودني";
// session.cpp's kCommands table pairs each button caption with its objectName, so a caption takes
// effect only through that table.
inline constexpr const char* kCapCommand3 = "نمره گذاري سريع";
inline constexpr const char* kCapCommand11 = "کليد گذاري";
inline constexpr const char* kCapCmdBR = "BR";
inline constexpr const char* kCapCmdX = "X";
inline constexpr const char* kCapCmdAFx = "AfterX";
inline constexpr const char* kCapAfter12X = "After1,2X";
inline constexpr const char* kCapCmdDa = "DA";
inline constexpr const char* kCapCmdDD = "DD";
inline constexpr const char* kCapCmdDc = "DC";
inline constexpr const char* kCapCmdAIA = "AIA";
inline constexpr const char* kCapCmdProfeil = "نمايش پروفايل1";
inline constexpr const char* kCapCmdProfeil2 = "نمايش پروفايل2";
inline constexpr const char* kCapCommand4 = "ذخيره تغييرات";
inline constexpr const char* kCapCommand2 = "R";
inline constexpr const char* kCapcmdexit = "خروج";

// The code input box.
inline constexpr const char* kCodePrompt = " Enter Number ";
// askCode joins the head and the tail with no separator, so the blanks inside these literals
// provide the spacing of the title.
inline constexpr const char* kCodeTitleHead = " کد آزمودني ";
inline constexpr const char* kCodeTitleTail = "را وارد کنيد";

// Messages.
inline constexpr const char* kNeedCode = "شما بايد شماره آزمودني مورد نظر را وارد كنيد";
// Shown by lookUp when no client row has the code.
inline constexpr const char* kNoClient = "فردي با اين مشخصات وجود ندارد";
// The two CRLF pairs at the end are part of the message as it is shown.
inline constexpr const char* kChangesSaved = "تغييرات با موفقيت ذخيره شد\r\n\r\n";

// Worksheet column captions (the raw scores and the final row have none of their own).
inline constexpr const char* kStageBR = "BR    From Table";
// kStageAF through kStageAI are the captions of kStageColumns in scoringwindow.cpp, in the
// worksheet's column order.
inline constexpr const char* kStageAF = "BR Score After X scale Correction";
inline constexpr const char* kStageAF12 = "BR Score After 1/2X scale Correction";
inline constexpr const char* kStageDA = "BR Score After DA   Adjustment";
inline constexpr const char* kStageDD = "BR Score After DD   Adjustment";
inline constexpr const char* kStageDC1 = "BR Score After DC Adjustment Part 1";
inline constexpr const char* kStageDC2 = "BR Score After DC Adjustment Part 2";
inline constexpr const char* kStageAI = "BR Score After Inpatient  Adjustment";
// The caption of the last worksheet column, drawn in bold.
inline constexpr const char* kFinalCaption = "BR نهايي";

// Why a command is not available (its tooltip while it is disabled).
inline constexpr const char* kNeedsClient = "ابتدا آزمودني را انتخاب کنيد";
// The tooltip of every step after keying while it is disabled; whyNotAvailable falls back to it.
inline constexpr const char* kNeedsPreviousStep = "ابتدا مرحله قبلي نمره گذاري را اجرا کنيد";
inline constexpr const char* kNeedsScoring = "ابتدا نمره گذاري آزمودني را کامل کنيد";

// Client fields.
inline constexpr const char* kCode = "کد آزمودني:";
// Only these client captions come from this header; the client box takes the others from ui::text.
inline constexpr const char* kDate = "تاريخ ثبت نام:";
// The caption placed before the unanswered-count label.
inline constexpr const char* kUnanswered = "تعداد سوالات بدون پاسخ:";

// Parts of the window.
inline constexpr const char* kWorksheetTab = "کاربرگ نمره گذاري";
inline constexpr const char* kAnswersTab = "پاسخنامه";
inline constexpr const char* kScaleColumn = "مقياس";
inline constexpr const char* kRawColumn = "نمره خام";
// The title of the group that holds the keying button and the eight step buttons.
inline constexpr const char* kStepsBox = "مراحل نمره گذاري";
inline constexpr const char* kProfileBox = "پروفايل";
// The title of the FrameX panel, which holds the engine's disclosure cells and the "R" cells.
inline constexpr const char* kDisclosureBox = "افشا (X)";
inline constexpr const char* kWeight = "ضريب";
inline constexpr const char* kGroupSum = "جمع";
inline constexpr const char* kWeighted = "وزني";
inline constexpr const char* kTotal = "جمع کل";
// The caption before the Txtx field; the next caption labels TxtBRx.
inline constexpr const char* kDisclosureScore = "نمره X:";
inline constexpr const char* kDisclosureBR = "BR X:";
inline constexpr const char* kDaBox = "DA";
// Share and rounded are the column heads of the DA panel's two value columns.
inline constexpr const char* kDaShare = "سهم";
inline constexpr const char* kDaRounded = "گرد شده";
// The title of the ten rank cells; the DC flag caption sits below them.
inline constexpr const char* kRankingBox = "ترتيب BR الگوهاي باليني شخصيت";
inline constexpr const char* kRankingFlag = "اصلاح DC:";
// Added to the worksheet page only when the loaded inventory is marked as demo.
inline constexpr const char* kDemo = "نسخه نمايشي: کليد نمره گذاري و جدول هاي BR ساختگي هستند";

// Failures.
inline constexpr const char* kSaveFailed = "مشخصات آزمودني ذخيره نشد.";
// openScoringWindow shows it when loadInventory fails, with the loader's error appended after a
// blank line.
inline constexpr const char* kInventoryFailed =
    "کليد نمره گذاري و جدول هاي BR خوانده نشد و نمره گذاري ممکن نيست.";

} // namespace zemtal::scoringwin::text
