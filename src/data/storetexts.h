#pragma once
// The fixed texts used by the data layer: the client value lists, the
// registration messages and the calendar names. Stored values are the texts themselves.
#include <array>
#include <string_view>

#include "scoring/catalogue.h"

namespace zemtal::data::text {
// Sex list, in list order. The sex and inpatient lists are the scoring chain's own texts:
// the chain compares a client's stored value with them exactly.
inline constexpr std::array<std::string_view, 2> kSexes = {zemtal::kSexMale, zemtal::kSexFemale};
// Marital status list.
inline constexpr std::array<std::string_view, 4> kMaritalStatuses = {
    "مجرد",
    "متأهل",
    "مطلقه",
    "بيوه",
};
// Education list; the first entry is refused at registration.
inline constexpr std::array<std::string_view, 7> kEducations = {
    "كمتر از سوم راهنمايي", "سوم راهنمايي", "ديپلم ناقص", "ديپلم", "فوق ديپلم", "ليسانس",
    "فوق ليسانس و بالاتر",
};
// Inpatient status list.
inline constexpr const auto& kInpatientStatuses = zemtal::kInpatientStatuses;
// Group letters.
inline constexpr std::array<std::string_view, 7> kGroups = {
    "A", "B", "C", "D", "E", "F", "G",
};
// The default code label (settings field T7).
inline constexpr std::string_view kCodeLabel = "کد آزمودني";
// Registration refusals, in the order of the save checks.
inline constexpr std::string_view kCodeEmpty = "کد آزمودني را وارد کنيد";
inline constexpr std::string_view kFirstNameEmpty = "نام آزمودني را وارد کنيد";
inline constexpr std::string_view kLastNameEmpty = "نام خانوادگي آزمودني را وارد کنيد";
inline constexpr std::string_view kSexEmpty = "جنسيت آزمودني را مشخص کنيد";
inline constexpr std::string_view kAgeEmpty = "سن آزمودني را وارد کنيد";
inline constexpr std::string_view kMaritalEmpty = "وضعيت تاهل آزمودني را مشخص کنيد";
inline constexpr std::string_view kInpatientEmpty = "وضعيت بستري را مشخص کنيد";
inline constexpr std::string_view kGroupEmpty = "گروه را مشخص کنيد";
inline constexpr std::string_view kEducationEmpty = "ميزان تحصيلات آزمودني را وارد کنيد";
inline constexpr std::string_view kEducationTooLowTitle = "مشکل در تحصيلات آزمودني";
inline constexpr std::string_view kEducationTooLow =
    "تحصيلات آزمودني نبايد کمتر از 8 كلاس باشد اين پرسشنامه براي افراد بالاي 8 كلاس ساخته شده است ";
inline constexpr std::string_view kCodeTaken = "فردديگري با اين کد ثبت شده";
inline constexpr std::string_view kAgeTooLowTitle = "مشکل در سن آزمودني";
inline constexpr std::string_view kAgeTooLow =
    "سن آزمودني کمتر از 18 سال مي باشد و اين پرسشنامه براي افراد بالاي 18 سال ساخته شده است ";
// A code that holds a control character (line break, tab ...) or nothing visible.
inline constexpr std::string_view kCodeNotVisible =
    "کد آزمودني فقط مي تواند حروف، عدد و نشانه هاي قابل ديدن داشته باشد";
// An age above the sane range (the title is kAgeTooLowTitle).
inline constexpr std::string_view kAgeOutOfRange = "سن آزمودني بايد عددي بين 18 و 120 باشد";
// The usual message title.
inline constexpr std::string_view kMessageTitle = "پيام";
// The digits-only key filter's refusal.
inline constexpr std::string_view kDigitsOnly = "شما بايد عدد وارد كنيد";
// Persian month names, months 1 to 12.
inline constexpr std::array<std::string_view, 12> kMonthNames = {
    "فروردين", "ارديبهشت", "خرداد", "تير", "مرداد", "شهريور", "مهر", "آبان", "آذر", "دي", "بهمن", "اسفند",
};
// Weekday names, Sunday first.
inline constexpr std::array<std::string_view, 7> kWeekdayNames = {
    "يکشنبه", "دوشنبه", "سه شنبه", "چهارشنبه", "پنجشنبه", "جمعه", "شنبه",
};

} // namespace zemtal::data::text
