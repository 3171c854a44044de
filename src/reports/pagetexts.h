/*
 * Fixed page strings shared as UTF-8 literals and turned into QString where they are used. The kId
 * labels feed identityLine, the kSum labels feed clientSummaryLine, and the two demo banners are
 * joined by the report's demo mark. The kHdr and kCap groups are the chart's header and column
 * captions. Spacing inside the strings is part of the text: trailing spaces separate a label from
 * the value appended to it.
 */
#pragma once
// The fixed texts painted on the profile pages and the printed report: captions, the
// header of the profile chart, the identity and summary lines, the title and the demo
// marks, byte for byte as the users know them. Do not retype them.

namespace zemtal::profile::text {

inline constexpr const char* kFinalValueCaption = "BR نهايي";
inline constexpr const char* kUnansweredCaption = "تعداد سوالات بدون پاسخ:";
// The kId labels end in one to three spaces because identityLine appends each value directly after
// its label.
inline constexpr const char* kIdCode = "كد آزمودني:  ";
// The identity separator (" -  ", with two trailing spaces) differs from kSumSep (" - "), so the
// two lines cannot share one separator.
inline constexpr const char* kIdSep = " -  ";
inline constexpr const char* kIdFirst = "نام: ";
inline constexpr const char* kIdLast = "نام خانوادگي:  ";
inline constexpr const char* kIdSex = "جنس:  ";
inline constexpr const char* kIdAge = "سن:  ";
inline constexpr const char* kIdMarital = "وضعيت تاهل:   ";
inline constexpr const char* kIdEducation = "تحصيلات:  ";
inline constexpr const char* kIdInpatient = "وضعيت بستري:  ";
// The kSum labels carry no trailing space, so in the summary line the value follows the colon
// directly.
inline constexpr const char* kSumCode = "کد آزمودني:";
inline constexpr const char* kSumSep = " - ";
inline constexpr const char* kSumFirst = "نام:";
inline constexpr const char* kSumLast = "نام خانوادگي:";
inline constexpr const char* kSumSex = "جنس:";
inline constexpr const char* kSumAge = "سن:";
inline constexpr const char* kSumMarital = "وضعيت تاهل :";
inline constexpr const char* kSumEducation = "ميزان تحصيلات:";
inline constexpr const char* kHdrCode = "کد:";
inline constexpr const char* kHdrName = "نام و نام خانوادگي:";
inline constexpr const char* kHdrAge = "سن:";
inline constexpr const char* kHdrMarital = "تاهل:";
inline constexpr const char* kHdrSex = "جنس:";
inline constexpr const char* kHdrEducation = "تحصيلات:";
inline constexpr const char* kHdrGroup = "گروه:";
inline constexpr const char* kHdrInpatient = "وضعيت بستري:";
inline constexpr const char* kHdrV = "V:";
inline constexpr const char* kHdrDate = "تاريخ:";
inline constexpr const char* kHdrUnanswered = "تعداد سوالات بدون پاسخ:";
inline constexpr const char* kCapNamesFa = "مقياسها";
inline constexpr const char* kCapCodeFa = "نشانه";
inline constexpr const char* kCapRawFa = "نمره خام";
inline constexpr const char* kCapGroupsFa = "نشانگان";
inline constexpr const char* kCapBR = "BR";
// The leading space is part of the English caption.
inline constexpr const char* kCapNamesEn = " SCALES";
inline constexpr const char* kCapRawEn = "RAW";
inline constexpr const char* kCapGroupsEn = "CATEGORY";
inline constexpr const char* kSummaryHead = "نمره آزمودني در ";
// The sentence ends in a space so that text appended after it stays separated.
inline constexpr const char* kSummaryTail = "مي باشد و برافراشتگي قابل ملاحظه اي را نشان نمي دهد. ";
inline constexpr const char* kProfileTitle = "ZEMTAL-II  CLINICAL PERSONALITY INVENTORY  -  PROFILE";
// The report joins this string after kDemoBannerFa, with a " | " divider between them.
inline constexpr const char* kDemoBanner = "DEMO INVENTORY: invented values - not for clinical use";
inline constexpr const char* kDemoBannerFa = "نسخه نمايشي: کليد، نرم ها و متن ها ساختگي هستند";

} // namespace zemtal::profile::text
