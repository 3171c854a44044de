#pragma once
// The texts of the report preview and of the print and Word export flows.

namespace zemtal::report::text {

// The Word export's message, as the users know it: the two pieces with four line breaks.
inline constexpr const char* kWordDoneHead = ": فايل شما";
inline constexpr const char* kWordDoneTail = ". ساخته شد";

// The preview window and the message titles of the flows.
inline constexpr const char* kPreviewTitle = "ZEMTAL-II - پيش نمايش گزارش";
inline constexpr const char* kFirstPage = "صفحه اول";
inline constexpr const char* kPreviousPage = "صفحه قبل";
inline constexpr const char* kNextPage = "صفحه بعد";
inline constexpr const char* kLastPage = "صفحه آخر";
inline constexpr const char* kPageOf = "صفحه %1 از %2";
inline constexpr const char* kFitWidth = "عرض صفحه";
inline constexpr const char* kPrint = "چاپ";
inline constexpr const char* kSavePdf = "ذخيره PDF";
inline constexpr const char* kClose = "بستن";
inline constexpr const char* kSavePdfTitle = "ذخيره گزارش به صورت PDF";
inline constexpr const char* kPdfFilter = "PDF (*.pdf)";
inline constexpr const char* kSaveWordTitle = "ذخيره فايل Word";
inline constexpr const char* kWordFilter = "Word (*.docx)";
inline constexpr const char* kOverwriteTitle = "هشدار";
inline constexpr const char* kOverwrite = "فايل %1 وجود دارد. آيا ميخواهيد آن را جايگزين کنيد؟";
inline constexpr const char* kPdfSaved = "گزارش ذخيره شد";
inline constexpr const char* kErrorTitle = "Error";
inline constexpr const char* kPdfFailed = "گزارش ذخيره نشد.";
inline constexpr const char* kWordFailed = "فايل Word ساخته نشد.";
inline constexpr const char* kPrintFailed = "گزارش چاپ نشد.";
inline constexpr const char* kNoPrinter =
    "هيچ چاپگري در اين سيستم تعريف نشده است. گزارش را مي توانيد با «ذخيره PDF» ذخيره کنيد.";
inline constexpr const char* kReportWarnings = "گزارش با اين کمبودها ساخته شد:";
inline constexpr const char* kOpenFailed = "فايل ساخته شد ولي برنامه اي براي باز کردن آن پيدا نشد:";

} // namespace zemtal::report::text
