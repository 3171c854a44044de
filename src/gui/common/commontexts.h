#pragma once
// Texts that several windows show: the common commands, the digits-only refusal, the
// chooser placeholder, the captions of a client's fields. Byte for byte as the users know
// them; do not retype a text by hand.

namespace zemtal::ui::text {

inline constexpr const char* kCmdExit = "خروج";
inline constexpr const char* kClose = "بستن";
inline constexpr const char* kCancel = "انصراف";
inline constexpr const char* kNotAvailableYet = "اين بخش در اين نسخه برنامه هنوز در دسترس نيست";
inline constexpr const char* kLinkNotConfigured = "نشاني اين پيوند هنوز تنظيم نشده است.";
inline constexpr const char* kChoose = "انتخاب کنيد";
inline constexpr const char* kDigitsOnly = "شما بايد عدد وارد كنيد";

// The captions of a client's fields, wherever a client is shown or registered.
inline constexpr const char* kFirstName = "نام:";
inline constexpr const char* kLastName = "نام خانوادگي:";
inline constexpr const char* kSex = "جنسيت:";
inline constexpr const char* kAge = "سن:";
inline constexpr const char* kMarital = "وضعيت تاهل:";
inline constexpr const char* kEducation = "تحصيلات:";
inline constexpr const char* kInpatient = "وضعيت بستري:";
inline constexpr const char* kGroup = "گروه:";

} // namespace zemtal::ui::text
