#pragma once
// The marking window's fixed texts, byte for byte as the users know them (blanks, letter
// forms and spelling included). Copied, never retyped.

namespace zemtal::answers::sheettext {

// The window caption: the main-window command that opens it.
inline constexpr const char* kCaption = "پاسخنامه 1";
// The headings of every column.
inline constexpr const char* kYes = "بلي";
inline constexpr const char* kNo = "خير";
// Commands.
inline constexpr const char* kSelectClient = "انتخاب آزمودني";
inline constexpr const char* kNextPage = "بعدي >>>>";
inline constexpr const char* kPrevPage = "<<<< قبلي";
inline constexpr const char* kSave = "ذخيره";
inline constexpr const char* kExit = "خروج";
// Messages (self-closing, one second, titled as usual).
inline constexpr const char* kNeedCode = "شما بايد شماره آزمودني مورد نظر را وارد كنيد";
inline constexpr const char* kNoClient = "فردي با اين مشخصات وجود ندارد";
inline constexpr const char* kSaved = "تغييرات با موفقيت ذخيره گرديد";

// Its labels, the keyboard line, the failure of a commit and the question about pending
// answers.
inline constexpr const char* kCodeLabel = "کد آزمودني:";
inline constexpr const char* kNameLabel = "نام آزمودني:";
// %1 is the page number.
inline constexpr const char* kPage = "صفحه %1 از 2";
inline constexpr const char* kKeys = "صفحه کليد:";
inline constexpr const char* kErase = "پاک کردن";
inline constexpr const char* kNextRow = "رديف بعدي";
inline constexpr const char* kPrevRow = "رديف قبلي";
inline constexpr const char* kDoubleClick = "(دوبار کليک روي گزينه پاسخ را پاک مي کند)";
// %1 is the client code.
inline constexpr const char* kNotSaved = "پاسخنامه آزمودني %1 ذخيره نشد.";
// The answers were changed at another workstation since this window read them.
inline constexpr const char* kChangedElsewhere =
    "پاسخ هاي اين آزمودني در رايانه ديگري تغيير کرده است. تغييرات شما ذخيره نشد؛ پاسخ هاي ذخيره شده اکنون "
    "نمايش داده مي شود.";
inline constexpr const char* kSavePending = "پاسخ هاي علامت زده شده هنوز ذخيره نشده است. ذخيره شود؟";

} // namespace zemtal::answers::sheettext
