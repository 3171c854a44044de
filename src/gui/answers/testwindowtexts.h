#pragma once
// The test window's fixed texts, byte for byte as the users know them (blanks, letter
// forms and spelling included). Copied, never retyped.

namespace zemtal::answers::testtext {

// The window caption: the main-window command that opens it.
inline constexpr const char* kCaption = "اجراي تست";
inline constexpr const char* kYes = "بلي";
inline constexpr const char* kNo = "خير";
inline constexpr const char* kStart = "شروع";
inline constexpr const char* kNext = "بعدي";
inline constexpr const char* kBack = "قبلي";
inline constexpr const char* kSaveExit = "ذخيره و خروج";
// The code input box of the run-test command.
inline constexpr const char* kCodeTitle = "Enter Code ";
inline constexpr const char* kCodePrompt = " Plese Insert Code ";
// Messages (self-closing, one second, titled as usual).
inline constexpr const char* kNeedCode = "شما بايد شماره آزمودني مورد نظر را وارد كنيد";
inline constexpr const char* kNoClient = "فردي با اين مشخصات وجود ندارد";
inline constexpr const char* kEnd = "پايان";
inline constexpr const char* kBeforeStart = "شروع";

// The keyboard line, the client's details box, the failure of a commit.
inline constexpr const char* kKeys = "صفحه کليد:";
inline constexpr const char* kItemNumber = "شماره سؤال:";
inline constexpr const char* kDetails = "مشخصات آزمودني";
// %1 is the client code.
inline constexpr const char* kNotSaved = "پاسخ هاي آزمودني %1 ذخيره نشد.";
inline constexpr const char* kDetailsNotSaved = "پاسخ ها و مشخصات آزمودني %1 ذخيره نشد.";
// The answers were changed at another workstation since this window read them.
inline constexpr const char* kChangedElsewhere =
    "پاسخ هاي اين آزمودني در رايانه ديگري تغيير کرده است. تغييرات شما ذخيره نشد؛ پاسخ هاي ذخيره شده اکنون "
    "نمايش داده مي شود.";
inline constexpr const char* kLeaveUnsaved = "پاسخ هاي ذخيره نشده از دست مي رود. بدون ذخيره خارج مي شويد؟";
inline constexpr const char* kInstructionsMissing = "دستورالعمل آزمون خوانده نشد:";

} // namespace zemtal::answers::testtext
