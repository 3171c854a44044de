/*
 * Keeps the texts of the registration panel and the lookup window as UTF-8 byte strings. Each is
 * turned into a QString where it is used, through u8 or QString::fromUtf8.
 */
#pragma once
// Texts of the registration panel and of the lookup window, byte for byte as the users
// know them; do not retype a text by hand.

namespace zemtal::ui::text {

// The registration panel.
inline constexpr const char* kRegisterTitle = "ثبت نام آزمودني جديد";
// The lookup window and the client list model read none of the registration texts above
// kClientListTitle.
inline constexpr const char* kDate = "تاريخ:";
inline constexpr const char* kSave = "ذخيره";
inline constexpr const char* kNeedCode = "کد آزمودني را وارد کنيد";
inline constexpr const char* kNeedFName = "نام آزمودني را وارد کنيد";
inline constexpr const char* kNeedLName = "نام خانوادگي آزمودني را وارد کنيد";
inline constexpr const char* kNeedSex = "جنسيت آزمودني را مشخص کنيد";
inline constexpr const char* kNeedAge = "سن آزمودني را وارد کنيد";
inline constexpr const char* kNeedMarital = "وضعيت تاهل آزمودني را مشخص کنيد";
inline constexpr const char* kNeedInpatient = "وضعيت بستري را مشخص کنيد";
inline constexpr const char* kNeedGroup = "گروه را مشخص کنيد";
inline constexpr const char* kNeedEducation = "ميزان تحصيلات آزمودني را وارد کنيد";
inline constexpr const char* kEducationTitle = "مشکل در تحصيلات آزمودني";
inline constexpr const char* kEducationText =
    "تحصيلات آزمودني نبايد کمتر از 8 كلاس باشد اين پرسشنامه براي افراد بالاي 8 كلاس ساخته شده است ";
inline constexpr const char* kDuplicateCode = "فردديگري با اين کد ثبت شده";
inline constexpr const char* kAgeTitle = "مشکل در سن آزمودني";
inline constexpr const char* kAgeText =
    "سن آزمودني کمتر از 18 سال مي باشد و اين پرسشنامه براي افراد بالاي 18 سال ساخته شده است ";
inline constexpr const char* kRegistrationNotSaved = "آزمودني ثبت نشد.";
// The %1 is a QString::arg placeholder, so the text must be filled with arg before it is shown.
inline constexpr const char* kRegistered = "آزمودني با کد %1 ثبت شد";

// The lookup window and its delete command.
inline constexpr const char* kClientListTitle = "مشخصات آزمودني";
// These four headers follow the column order of ClientListModel: code, first name, last name,
// group.
inline constexpr const char* kColCode = "کد";
inline constexpr const char* kColFName = "نام";
inline constexpr const char* kColLName = "نام خانوادگي";
inline constexpr const char* kColGroup = "گروه";
inline constexpr const char* kLastNamePick = "نام خانوادگي:";
inline constexpr const char* kFirstNamePick = "نام:";
inline constexpr const char* kGroupPick = "گروه:";
// Shown as the group list's placeholder while no group is selected.
inline constexpr const char* kGroupPrompt = "گروه را انتخاب كنيد";
inline constexpr const char* kShowAll = "نمايش همه";
// updateCount fills %1 with the model's total, which is every matching client and not only the
// rows loaded so far.
inline constexpr const char* kClientsShown = "تعداد: %1";
inline constexpr const char* kDeleteTitle = "حذف کردن آزمودني";
// The trailing space is part of the button text and of the slot's comment, so it must be kept when
// matching this text.
inline constexpr const char* kDeleteCommand = "حذف ";
inline constexpr const char* kDeleteCodeLabel = "کد آزمودني را وارد کنيد";
inline constexpr const char* kNeedDeleteCode = "شما بايد شماره آزمودني مورد نظر را وارد كنيد";
inline constexpr const char* kNoSuchClient = "فردي با اين کد وجود ندارد";
inline constexpr const char* kConfirmDelete = "آيا براي حذف کردن مطمئن هستيد؟";
inline constexpr const char* kDeleted = "حذف با موفقيت انجام گرفت";
// This English text is the title of the lookup window's warnings for read failures and failed
// deletions.
inline constexpr const char* kErrorTitle = "Error";

} // namespace zemtal::ui::text
