/*
 * Captions, messages and download paths shown only by the exchange window. Each is UTF-8 text
 * passed through QString::fromUtf8 before use.
 */
#pragma once
// Captions and messages of the exchange window (FrmFaile) that only the window shows.

namespace zemtal::ui::exchange {

inline constexpr const char* kSelectClient = "انتخاب آزمودني";
inline constexpr const char* kSourceAnswerFile = " فايل نرم افزار";
inline constexpr const char* kSourceSheet = "فايل اكسل";
inline constexpr const char* kLoadAnswerFile = "انتخاب فايل ارسالي";
inline constexpr const char* kLoadSheet = "انتخاب فايل اكسل";
inline constexpr const char* kSave = "ذخيره";
inline constexpr const char* kExit = "خروج";
inline constexpr const char* kSheetDownload = "دانلود فايل خام اكسل سوالات";
inline constexpr const char* kProgramDownload = "لينك دانلود  نرم افزار آزمودني";
// A path, not a full address: links.hostUrl joins it to the configured host. openSheetDownload
// opens this one, and the program path fills the read-only link field.
inline constexpr const char* kSheetDownloadPath = "/Soft/ZEMTAL-II/ZEMTAL-II-Excel.zip";
inline constexpr const char* kProgramDownloadPath = "/Soft/zemtal-2/user/setup-zemtal2-user.exe";

// Selecting the client.
inline constexpr const char* kCodeTitle = "Enter Code ";
// Used for the code input dialog; the empty-code and unknown-code notices follow from
// selectClient's checks.
inline constexpr const char* kCodePrompt = " Plese Insert Code ";
inline constexpr const char* kCodeEmpty = "شما بايد شماره آزمودني مورد نظر را وارد كنيد";
inline constexpr const char* kNoSuchClient = "فردي با اين مشخصات وجود ندارد";

// The window's title, labels and load state.
inline constexpr const char* kTitle = "فايل آزمودني";
inline constexpr const char* kClientLabel = "آزمودني:";
// showLoaded fills %1 with the count of non-empty answer fields.
inline constexpr const char* kLoadedCount = "پاسخ هاي بارگذاري شده: %1 از 175";
inline constexpr const char* kNothingLoaded = "پاسخي بارگذاري نشده است";
inline constexpr const char* kSourceQuestion = "پاسخ ها از كدام فايل خوانده شوند؟";
inline constexpr const char* kLinkNotConfigured = "(نشاني تنظيم نشده است)";

} // namespace zemtal::ui::exchange
