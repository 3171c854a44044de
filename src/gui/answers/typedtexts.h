#pragma once
// The typed-entry window's texts, byte for byte as the users know them (blanks, letter
// forms and punctuation included); do not retype them.

namespace zemtal::answers::text {

inline constexpr const char* kCaption = "پاسخنامه 2";
inline constexpr const char* kSheetTitle = "پاسخنامه";
inline constexpr const char* kSelectClient = "انتخاب آزمودني";
inline constexpr const char* kSave = "ذخيره";
inline constexpr const char* kHelp = "راهنما";
inline constexpr const char* kHelpClose = "بستن";
inline constexpr const char* kExit = "خروج";
inline constexpr const char* kHelpText =
    "در اين قسمت ابتدا کد آزمودني را وارد نموده سپس دکمه اينتر را  فشار دهيد  يا روي دکمه انتخاب آزمودني کليک کنيد براي  وارد  کردن پاسخنامه  جهت گزينه بلي عدد1 و جهت گزينه خير عدد 2  و جهت گزينه هاي بدون جواب عدد 0 را وارد  نماييد و در پايان بر روي ذخيره کليک نمائيد.";

// Messages (self-closing, one second).
inline constexpr const char* kNeedCode = "شما بايد شماره آزمودني مورد نظر را وارد كنيد";
inline constexpr const char* kNoClient = "فردي با اين مشخصات وجود ندارد";
inline constexpr const char* kSaved = "تغييرات با موفقيت ذخيره گرديد";

// Labels, the refusal of pasted text and the failure of a save.
inline constexpr const char* kCodeLabel = "کد آزمودني:";
inline constexpr const char* kNameLabel = "نام آزمودني:";
inline constexpr const char* kPasteRefused = "در هر خانه پاسخنامه فقط يکي از اعداد 0، 1 يا 2 را تايپ کنيد";
inline constexpr const char* kSaveFailed = "پاسخنامه ذخيره نشد.";
inline constexpr const char* kUnsavedAnswers =
    "پاسخ هاي تايپ شده آزمودني %1 هنوز ذخيره نشده است. آيا ذخيره شوند؟";

} // namespace zemtal::answers::text
