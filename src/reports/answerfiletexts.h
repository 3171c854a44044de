#pragma once
// The messages of answer-file and spreadsheet import, shared by the exchange window and
// zemtal2-cli, the sentences that name what was refused, and the blank answer form's texts.
// UTF-8 literals.

namespace zemtal::reports::text {

// Loading an answer file.
inline constexpr const char* kAnswerFileTitle = "انتخاب فايل";
inline constexpr const char* kAnswerFileLoaded = "فايل با موفقيت بارگذاري شد";
inline constexpr const char* kAnswerFileFailed = "در بارگذاري فايل خطايي رخ داده است";
inline constexpr const char* kAnswerFileFilter = "File|*.ZEMTAL-2";

// Loading a spreadsheet.
inline constexpr const char* kSheetFilter = "xlsx (*.xlsx)|*.xlsx|xls (*.xls)|*.xls";
inline constexpr const char* kNoFileTitle = "Error A3";
inline constexpr const char* kNoFileText = " عمليات با مشکل مواجه شده است ";
inline constexpr const char* kWrongTagTitle = "Error A1";
inline constexpr const char* kWrongTagText = " فايل انتخاب شده قابل بارگذاري نيست ";
inline constexpr const char* kSheetLoaded = "  داده ها با موفقيت وارد سيستم شدند ";
inline constexpr const char* kBadSheetTitle = "Error A4";
// The "Error A4" text: kBadSheetHead, a line break, kBadSheetAsk, two line breaks,
// kBadSheetSite, a line break, then the maker's address with one blank before and after.
inline constexpr const char* kBadSheetHead = "اين فايل دستكاري شده و يا اشتباه انتخاب شده است";
inline constexpr const char* kBadSheetAsk = " لطفا فايل اصلي را از سايت دانلود كنيد ";
inline constexpr const char* kBadSheetSite = " آدرس سايت ";

// Saving.
inline constexpr const char* kSaved = "اطلاعات با موفقيت ذخيره شد";

// The product tag in Z3.
inline constexpr const char* kProductTag = "ZEMTAL-II";

// A load that refused values: followed by the list of items and values.
inline constexpr const char* kValuesRefused =
    "مقدار اين سؤال ها پاسخ نيست (پاسخ فقط 1 يا 2 است) و اين سؤال ها بدون پاسخ ثبت مي شوند:";
// A save that failed: followed by the reason.
inline constexpr const char* kNotSaved = "پاسخ ها ذخيره نشد.";
// The blank answer form.
inline constexpr const char* kFormCommand = "ساخت فايل خام اكسل سوالات";
inline constexpr const char* kFormSaved = "فايل خام اكسل سوالات ساخته شد.";
inline constexpr const char* kFormNotSaved = "فايل خام اكسل سوالات ساخته نشد.";
inline constexpr const char* kFormFilter = "xlsx (*.xlsx)|*.xlsx";

} // namespace zemtal::reports::text

namespace zemtal::reports::text::form {

// The heading row of the blank answer form.
inline constexpr const char* kNumber = "شماره";
inline constexpr const char* kItem = "سوال";
inline constexpr const char* kAnswer = "پاسخ (1 = بلي ، 2 = خير)";
// The check of column C.
inline constexpr const char* kInputTitle = "پاسخ";
inline constexpr const char* kInputMessage = "1 = بلي ، 2 = خير";
inline constexpr const char* kErrorTitle = "پاسخ";
inline constexpr const char* kErrorMessage = "پاسخ فقط 1 يا 2 است.";

} // namespace zemtal::reports::text::form
