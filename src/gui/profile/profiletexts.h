/*
 * Holds the fixed UTF-8 texts of the profile windows as inline constexpr char pointers: command
 * captions, the save and error messages, and the pieces of the interpretation draft. Callers
 * convert them with u8 or QString::fromUtf8, so each literal has to stay valid UTF-8, and every
 * blank inside the quotes is part of the text.
 */
#pragma once
// The fixed texts of the profile windows and of the interpretation, byte for byte as the
// users know them (blanks, letter forms and punctuation included). Do not retype them.

#include "reports/pagetexts.h"

namespace zemtal::profile::text {

// The chart window passes these two captions to ProfileFrame::addCommand for its language buttons.
inline constexpr const char* kCmdPersian = "پروفايل فارسي";
inline constexpr const char* kCmdEnglish = "پروفايل انگليسي";
inline constexpr const char* kCmdInterpret = "تفسير";
inline constexpr const char* kCmdPrint = "پرينت";
// The trailing blank is part of the caption that the worksheet's Word button shows.
inline constexpr const char* kCmdWord = "خروجي Word ";
inline constexpr const char* kCmdExit = "خروج";
// Captions of the interpretation panel's commands, in the order its header lists them: new draft,
// show saved text, save and close.
inline constexpr const char* kCmdNewDraft = "تفسير جديد";
inline constexpr const char* kCmdShowSaved = "مشاهده تفسير ذخيره شده";
inline constexpr const char* kCmdSave = "ذخيره تفسير";
inline constexpr const char* kCmdClosePanel = "بستن";
// The panel's save asks this question before it writes anything, and saveDeclined is emitted when
// the user answers No.
inline constexpr const char* kSaveQuestion = "آيا ميخواهيد تغييرات جديد را ذخيره كنيد؟";
inline constexpr const char* kSaveQuestionTitle = "هشدار";
inline constexpr const char* kSaved = "ذخيره شد";
inline constexpr const char* kDraftDisclaimer =
    "اين يك تفسير سيستمي مي باشد و حتما بايد توسط يك روانشناس مجرب تائيد گردد.";
// The first step of the draft covers validity. It has a heading, then, for each of V, X, Y and Z,
// a caption followed by the alternative verdict sentences, each held as a separate constant with
// its own leading and trailing blanks.
inline constexpr const char* kStep1Heading = " گام اول: بررسي شاخص هاي روايي: ";
inline constexpr const char* kVCaption = "وارسي نمره مقياس روايي(V):  ";
inline constexpr const char* kVZero =
    " در اين آزمون نمره مقياس روايي برابر با صفر مي باشد، در نتيجه آزمون معتبر مي باشد. ";
inline constexpr const char* kVOne =
    " در اين آزمون نمره مقياس روايي برابر با يک مي باشد، در نتيجه آزمون داراي اعتبار مشکوک مي باشد و بايد با احتياط مورد تفسير قرار گيرد. ";
inline constexpr const char* kVAbove =
    "در اين آزمون نمره مقياس روايي V= > 2 مي باشد، در نتيجه آزمون نامعتبر مي باشد. ";
inline constexpr const char* kXCaption = "وارسي نمره مقياس افشاء(X):";
inline constexpr const char* kXLow =
    "نمره خام مقياس X كمتر از 145 مي باشد به همين دليل گزارش نامعتبر تلقي مي شود ";
inline constexpr const char* kXHigh =
    "نمره خام مقياس X بيشتر از 590 مي باشد به همين دليل گزارش نامعتبر تلقي مي شود ";
inline constexpr const char* kXValid =
    "نمره خام مقياس X در اين آزمودني بين نمرات 145 تا 590 قرار دارد بنابراين پروفايل معتبر مي باشد.";
inline constexpr const char* kYCaption = "وارسي نمره مقياس مطلوبيت(Y): ";
inline constexpr const char* kYNotElevated =
    "نمره اين مقياس برافراشتگي ندارد و پايين تر از  75  مي باشد. اين نمره نشان ميدهد که فرد سعي نکرده خود را بهتر از آنچه هست جلوه دهد ";
inline constexpr const char* kYElevated =
    "نمره اين مقياس برافراشتگي دارد و بالاي 75  مي باشد. اين نمره نشان مي دهد که فرد سعي کرده خود را بهتر از آنچه هست جلوه دهد و در تلاش براي يک تصوير مطلوب از خود است و مشکلات روانشناختي خود را انکار مي کند. ";
inline constexpr const char* kZCaption = "وارسي نمره مقياس بدنمايي(Z):";
inline constexpr const char* kZExaggeration =
    "نمره برافراشته در مقياس Z بيانگر اغراق آزمودني درمورد مشكلات و مسائل روانشناختي خويش است ";
inline constexpr const char* kZNotElevated =
    "اين شاخص نشان مي دهد که تا چه اندازه فرد خود را با اصطلاحات آسيب شناسي توصيف مي کند و چون کمتر از 75 است احتمال نيمرخ ناروا وجود ندارد و يا کمتر وجود دارد. ";
// Headings of steps two to five. Their leading and trailing blanks differ from one heading to
// another and are kept exactly as written.
inline constexpr const char* kStep2Heading = " گام دوم: وارسي مقياس هاي آسيب شديد شخصيت: ";
inline constexpr const char* kStep3Heading = "گام سوم: وارسي مقياس هاي الگوهاي باليني شخصيت";
inline constexpr const char* kStep4Heading = " گام چهارم: وارسي مقياسهاي سندرم هاي شديد باليني ";
inline constexpr const char* kStep5Heading = " گام پنجم: وارسي مقياسهاي سندرم هاي باليني ";
// Two sets of separators for one scale entry. The set with the Patterns suffix differs only in its
// blanks: none after the word, none after the equals sign, and a single blank where the plain set
// uses kEntryEnd. The two sets therefore cannot be merged.
inline constexpr const char* kEntryScale = "مقياس ";
inline constexpr const char* kEntryEquals = " = ";
inline constexpr const char* kEntryEnd = " ، ";
inline constexpr const char* kEntryScalePatterns = "مقياس";
inline constexpr const char* kEntryEqualsPatterns = " =";
inline constexpr const char* kEntryAfterCodePatterns = " ";

// Failures of the interpretation store and a missing client.
inline constexpr const char* kErrorTitle = "Error";
// These messages sit with kErrorTitle under the comment above: a failed save, a failed read of the
// saved text, and a missing client.
inline constexpr const char* kSaveFailed = "تفسير ذخيره نشد";
inline constexpr const char* kReadFailed = "تفسير ذخيره شده خوانده نشد";
inline constexpr const char* kClientMissing = "فردي با اين مشخصات وجود ندارد";

} // namespace zemtal::profile::text
