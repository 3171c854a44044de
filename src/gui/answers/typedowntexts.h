#pragma once
// Texts of the typed-entry window that the users have not seen before: its labels, the
// refusal of pasted text and the failure of a save. Same letter forms as the rest.

namespace zemtal::answers::own {

inline constexpr const char* kCodeLabel = "کد آزمودني:";
inline constexpr const char* kNameLabel = "نام آزمودني:";
inline constexpr const char* kPasteRefused = "در هر خانه پاسخنامه فقط يکي از اعداد 0، 1 يا 2 را تايپ کنيد";
inline constexpr const char* kSaveFailed = "پاسخنامه ذخيره نشد.";
inline constexpr const char* kUnsavedAnswers =
    "پاسخ هاي تايپ شده آزمودني %1 هنوز ذخيره نشده است. آيا ذخيره شوند؟";

} // namespace zemtal::answers::own
