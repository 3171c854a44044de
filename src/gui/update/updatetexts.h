#pragma once
// Texts of the update window and the download window.

namespace zemtal::ui::updatetext {

inline constexpr const char* kCheck = "بررسي آپديت جديد";
inline constexpr const char* kExit = "خروج";
inline constexpr const char* kPleaseWait = "Please wait...";
inline constexpr const char* kNoConnection = "ارتباط شما با اينترنت برقرار نمي باشد ";
inline constexpr const char* kLatestVersion = "شما آخرين ورژن نرم افزار را داريد  ";
inline constexpr const char* kDownload = "دانلود";
inline constexpr const char* kCancel = "انصراف";
inline constexpr const char* kDownloadTitle = "Downloading File ... ";
inline constexpr const char* kDownloadDone = "دانلود فايل با موفقيت به پايان رسيد ";
inline constexpr const char* kSuccessTitle = "Success";
inline constexpr const char* kErrorTitle = "Error";

// The check could not read the version file (it is not reported as "latest version").
inline constexpr const char* kCheckFailed = "بررسي آپديت انجام نشد: فايل نسخه جديد در دسترس نيست.";
// The installer was verified and saved, but no program could be found to open it.
inline constexpr const char* kInstallerNotStarted =
    "فايل نصب دانلود و بررسي شد ولي اجرا نشد. آن را از اين مسير اجرا کنيد:";
inline constexpr const char* kNoInstallerName = "نشاني فايل نصب در zemtal2.ini نام فايل ندارد:";
inline constexpr const char* kEmailLabel = "ايميل:";
inline constexpr const char* kSiteLabel = "سايت:";

} // namespace zemtal::ui::updatetext
