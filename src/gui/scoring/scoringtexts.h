#pragma once
// The scoring window's fixed texts, byte for byte as the users know them (blanks, letter
// forms and punctuation included). Generated; do not retype them.

namespace zemtal::scoringwin::text {

inline constexpr const char* kCaption = "نمره گذاري";

// Buttons by objectName.
inline constexpr const char* kCapCommand1 = "انتخاب آزمودني";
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
inline constexpr const char* kCodeTitleHead = " کد آزمودني ";
inline constexpr const char* kCodeTitleTail = "را وارد کنيد";

// Messages.
inline constexpr const char* kNeedCode = "شما بايد شماره آزمودني مورد نظر را وارد كنيد";
inline constexpr const char* kNoClient = "فردي با اين مشخصات وجود ندارد";
inline constexpr const char* kChangesSaved = "تغييرات با موفقيت ذخيره شد\r\n\r\n";

// Worksheet column captions (the raw scores and the final row have none of their own).
inline constexpr const char* kStageBR = "BR    From Table";
inline constexpr const char* kStageAF = "BR Score After X scale Correction";
inline constexpr const char* kStageAF12 = "BR Score After 1/2X scale Correction";
inline constexpr const char* kStageDA = "BR Score After DA   Adjustment";
inline constexpr const char* kStageDD = "BR Score After DD   Adjustment";
inline constexpr const char* kStageDC1 = "BR Score After DC Adjustment Part 1";
inline constexpr const char* kStageDC2 = "BR Score After DC Adjustment Part 2";
inline constexpr const char* kStageAI = "BR Score After Inpatient  Adjustment";
inline constexpr const char* kFinalCaption = "BR نهايي";

} // namespace zemtal::scoringwin::text
