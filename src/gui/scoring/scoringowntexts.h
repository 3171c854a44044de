#pragma once
// Texts of the scoring window that the users have not seen before: captions of its parts,
// and the failures that used to go unreported. Same letter forms as the rest.

namespace zemtal::scoringwin::own {

// Why a command is not available (its tooltip while it is disabled).
inline constexpr const char* kNeedsClient = "ابتدا آزمودني را انتخاب کنيد";
inline constexpr const char* kNeedsPreviousStep = "ابتدا مرحله قبلي نمره گذاري را اجرا کنيد";
inline constexpr const char* kNeedsScoring = "ابتدا نمره گذاري آزمودني را کامل کنيد";

// Client fields.
inline constexpr const char* kClientBox = "مشخصات آزمودني";
inline constexpr const char* kCode = "کد آزمودني:";
inline constexpr const char* kFirstName = "نام:";
inline constexpr const char* kLastName = "نام خانوادگي:";
inline constexpr const char* kSex = "جنسيت:";
inline constexpr const char* kAge = "سن:";
inline constexpr const char* kMarital = "وضعيت تاهل:";
inline constexpr const char* kEducation = "تحصيلات:";
inline constexpr const char* kGroup = "گروه:";
inline constexpr const char* kDate = "تاريخ ثبت نام:";
inline constexpr const char* kInpatient = "وضعيت بستري:";
inline constexpr const char* kUnanswered = "تعداد سوالات بدون پاسخ:";

// Parts of the window.
inline constexpr const char* kWorksheetTab = "کاربرگ نمره گذاري";
inline constexpr const char* kAnswersTab = "پاسخنامه";
inline constexpr const char* kScaleColumn = "مقياس";
inline constexpr const char* kRawColumn = "نمره خام";
inline constexpr const char* kStepsBox = "مراحل نمره گذاري";
inline constexpr const char* kProfileBox = "پروفايل";
inline constexpr const char* kDisclosureBox = "افشا (X)";
inline constexpr const char* kWeight = "ضريب";
inline constexpr const char* kGroupSum = "جمع";
inline constexpr const char* kWeighted = "وزني";
inline constexpr const char* kTotal = "جمع کل";
inline constexpr const char* kDisclosureScore = "نمره X:";
inline constexpr const char* kDisclosureBR = "BR X:";
inline constexpr const char* kDisplayHead = "R";
inline constexpr const char* kDaBox = "DA";
inline constexpr const char* kDaExcess = "E";
inline constexpr const char* kDaShare = "سهم";
inline constexpr const char* kDaRounded = "گرد شده";
inline constexpr const char* kRankingBox = "ترتيب BR الگوهاي باليني شخصيت";
inline constexpr const char* kRankingFlag = "اصلاح DC:";
inline constexpr const char* kDemo = "نسخه نمايشي: کليد نمره گذاري و جدول هاي BR ساختگي هستند";

// Failures.
inline constexpr const char* kSaveFailed = "مشخصات آزمودني ذخيره نشد.";
inline constexpr const char* kInventoryFailed =
    "کليد نمره گذاري و جدول هاي BR خوانده نشد و نمره گذاري ممکن نيست.";

} // namespace zemtal::scoringwin::own
