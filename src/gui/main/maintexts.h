/*
 * Texts of the main window, its settings panel, the about box and the exit window, each UTF-8 text
 * converted with u8 where it is used. Commands and their hints come first, then the settings
 * panel's captions and save results, then the about box's labels, then the exit window's question
 * and alternating captions.
 */
#pragma once
// Texts of the main window, its settings panel, the about box and the exit window, byte for
// byte as the users know them; do not retype a text by hand.

namespace zemtal::ui::text {

// The main window.
inline constexpr const char* kCmdRegister = "ثبت نام آزمودني";
inline constexpr const char* kCmdRunTest = "اجراي تست";
inline constexpr const char* kCmdScore = "کليد گذاري";
inline constexpr const char* kCmdShowCode = "نمايش کد آزمودني";
inline constexpr const char* kCmdAnswerFile = "فايل آزمودني";
inline constexpr const char* kCmdSheets = "پاسخنامه";
inline constexpr const char* kCmdSheet1 = "پاسخنامه 1";
inline constexpr const char* kCmdSheet2 = "پاسخنامه 2";
inline constexpr const char* kCmdSettings = "تنظيمات";
inline constexpr const char* kCmdAbout = "درباره ما";
inline constexpr const char* kCmdUpdate = "بروز رساني";
inline constexpr const char* kCmdChannel = "عضويت در کانال";
inline constexpr const char* kCmdSoftList = "دانلود ليست نرم افزار ";
// A path, not a full address: it is joined to the configured host. A link command whose address is
// not set shows kLinkUnavailable as its hover text.
inline constexpr const char* kSoftListPath = "/Soft/soft-list2.pdf";
inline constexpr const char* kCmdHelp = "Help";
// This path also goes to the configured host.
inline constexpr const char* kHelpPath = "/other/fonts.html";
// The hover text of a link command whose address is not set for this clinic.
inline constexpr const char* kLinkUnavailable = "اين پيوند براي اين نسخه برنامه تنظيم نشده است";
// These hint texts pair with the main commands above them: register, run test, score, show code
// and settings.
inline constexpr const char* kHintRegister =
    " شما بايد هر آزمودني را ابتدا ثبت نام کرده و سپس روي دکمه اجراي تست کليک کرده و کد آزمودني را وارد کنيد";
inline constexpr const char* kHintRunTest =
    " جهت جواب دادن به سؤالها روي اين دکمه کليک کنيد و کد آزمودني مورد نظر را وارد کنيد ";
inline constexpr const char* kHintScore = " جهت نمره گذاري ، محاسبات و ترسيم پروفابل روي اين دکمه کليک کنيد";
inline constexpr const char* kHintShowCode =
    " درصورتيکه کد آزمودني را فراموش کرده ايد با کليک بر روي  اين قسمت مي توانيد آن را بدست بياوريد";
inline constexpr const char* kHintSettings =
    "با کليک بر روي اين دکمه شمامي توانيد:1- تم برنامه را عوض کنيد 2- نام و آدرس کلينيک را وارد کنيد 3- سوالات پرسشنامه را ويرايش نماييد";
inline constexpr const char* kShowPrefix = "نمايش ";
inline constexpr const char* kSheetsTitle = "انتخاب پاسخنامه";
inline constexpr const char* kSheet1Hint = "علامت زدن پاسخ ها روي پاسخنامه";
inline constexpr const char* kSheet2Hint = "تايپ پاسخ ها به صورت عدد";
// This label comes before the installed version number.
inline constexpr const char* kInstalledVersion = "نسخه نصب شده:";
inline constexpr const char* kWelcome = "براي شروع، از دکمه هاي سمت راست استفاده کنيد";
inline constexpr const char* kMakerBanner = "سازنده نرم افزار";
// These three texts make up the update notice shown when the automatic check finds a newer
// version.
inline constexpr const char* kUpdateHead = "آپديت جديد نرم افزار";
inline constexpr const char* kUpdateText =
    "ورژن جديد نرم افزار بر روي سايت قرار گرفته است جهت آپديت روي دكمه بروزرساني كليك كنيد";
inline constexpr const char* kUpdateAdvice = "قبل از بروزرساني حتما بكاپ بگيريد";

// The settings panel.
inline constexpr const char* kSettingsTitle = "تنظيمات";
inline constexpr const char* kCmdSkin = "تغيير تم برنامه";
inline constexpr const char* kCmdClinic = " مشخصات کلينيک";
inline constexpr const char* kCmdItems = "ويرايش سوالات";
inline constexpr const char* kCmdLogo = "انتخاب آرم کلينيک";
inline constexpr const char* kSkinNumber = "شماره تم:";
// %1 is filled with the number of skins available.
inline constexpr const char* kSkinOf = "(از %1)";
inline constexpr const char* kItemNumber = "شماره سؤال:";
inline constexpr const char* kItemText = "متن سؤال:";
inline constexpr const char* kNext = "بعدي";
inline constexpr const char* kPrev = "قبلي";
// The arrowed captions step through the items in the item editor. The plain captions kNext and
// kPrev are separate texts.
inline constexpr const char* kItemNext = "بعدي >>>";
inline constexpr const char* kItemPrev = "<<<قبلي";
inline constexpr const char* kLblClinicName = "نام كلينيك";
inline constexpr const char* kLblAddress = "آدرس";
inline constexpr const char* kLblEmail = "ايميل";
inline constexpr const char* kLblTelegram = "تلگرام";
inline constexpr const char* kLblInstagram = "اينستاگرام";
inline constexpr const char* kLblSite = "سايت";
inline constexpr const char* kLblTwitter = "تويتر";
inline constexpr const char* kLblPhone = "تلفن";
inline constexpr const char* kLblCode = "كد آزمودني";
// These save results are shown after the clinic details, an item's text, the logo or the
// logo-display flag are written.
inline constexpr const char* kSaveSettings = "ذخيره ";
inline constexpr const char* kSettingsSaved = "تغييرات با موفقيت ذخيره شد";
inline constexpr const char* kSettingsNotSaved = "مشخصات کلينيک ذخيره نشد.";
inline constexpr const char* kItemSaved = "ذخيره شد";
inline constexpr const char* kItemNotSaved = "متن سؤال ذخيره نشد.";
inline constexpr const char* kLogoSaved = "لوگو ذخيره شد";
inline constexpr const char* kLogoSavedTitle = "توجه";
inline constexpr const char* kLogoNotSaved = "لوگو ذخيره نشد.";
inline constexpr const char* kLogoNotRead = "اين فايل تصوير قابل خواندن نيست.";
inline constexpr const char* kShowLogoOn = "آرم را نمايش دهد";
inline constexpr const char* kShowLogoOff = "آرم را نمايش ندهد";
inline constexpr const char* kFlagNotSaved = "تنظيم نمايش آرم ذخيره نشد.";
// This reports a failure to write the skin number to skin.txt.
inline constexpr const char* kSkinNotSaved = "شماره تم در فايل skin.txt ذخيره نشد.";

// The about box.
inline constexpr const char* kAboutSubtitle = "نرم افزار اجرا، نمره گذاري و تفسير پرسشنامه باليني 175 سؤالي";
// The version label is followed by a space and then major.minor.
inline constexpr const char* kAboutVersion = "نسخه";
inline constexpr const char* kAboutMaker = "سازنده:";
inline constexpr const char* kAboutEmail = "ايميل:";
inline constexpr const char* kAboutPhone = "تلفن:";
inline constexpr const char* kAboutSites = "سايت:";
inline constexpr const char* kAboutChannel = "کانال:";
inline constexpr const char* kAboutClose = "بستن";

// The exit window.
inline constexpr const char* kExitQuestion = "آيا براي خروج از برنامه اطمينان داريد";
inline constexpr const char* kMakeBackup = "تهيه نسخه پشتيبان";
// ExitWindow starts with this caption and switches between it and kExitCaptionB every 500 ms.
inline constexpr const char* kExitCaptionA = " تهيه نسخه پشتيبان";
inline constexpr const char* kExitCaptionB = "پشتيبان گيري";
inline constexpr const char* kReturn = "بازگشت";

} // namespace zemtal::ui::text
