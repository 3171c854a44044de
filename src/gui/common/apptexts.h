/*
 * Holds the fixed interface texts as inline constexpr pointers to narrow string literals, so every
 * translation unit shares one definition without a separate source file. The literals carry their
 * bytes in the compiler's execution character set, and the windows read them as UTF-8 when turning
 * them into QString. Spelling, letter forms and leading or trailing blanks are part of each text
 * and are kept exactly. Most entries are Persian captions, hints and messages; a few are paths,
 * Latin-letter captions or markers.
 */
#pragma once
// The application's fixed texts, byte for byte as the users know them.
// Generated from the text catalogue; do not retype a text by hand.

namespace zemtal::ui::text {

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
inline constexpr const char* kCmdExit = "خروج";
inline constexpr const char* kCmdChannel = "عضويت در کانال";
// The trailing blank belongs to the caption.
inline constexpr const char* kCmdSoftList = "دانلود ليست نرم افزار ";
// kSoftListPath and kHelpPath are paths, not captions; each starts with a slash and sits beside
// the command caption it pairs with by name.
inline constexpr const char* kSoftListPath = "/Soft/soft-list2.pdf";
// A Latin-letter caption among the Persian ones, shown exactly as written.
inline constexpr const char* kCmdHelp = "Help";
inline constexpr const char* kHelpPath = "/other/fonts.html";
inline constexpr const char* kCmdSkin = "تغيير تم برنامه";
// The leading blank is part of the caption.
inline constexpr const char* kCmdClinic = " مشخصات کلينيک";
inline constexpr const char* kCmdItems = "ويرايش سوالات";
inline constexpr const char* kCmdLogo = "انتخاب آرم کلينيک";
// Every hint except kHintSettings begins with a blank, and kHintRunTest also ends with one; these
// blanks are part of the texts.
inline constexpr const char* kHintRegister =
    " شما بايد هر آزمودني را ابتدا ثبت نام کرده و سپس روي دکمه اجراي تست کليک کرده و کد آزمودني را وارد کنيد";
inline constexpr const char* kHintRunTest =
    " جهت جواب دادن به سؤالها روي اين دکمه کليک کنيد و کد آزمودني مورد نظر را وارد کنيد ";
inline constexpr const char* kHintScore = " جهت نمره گذاري ، محاسبات و ترسيم پروفابل روي اين دکمه کليک کنيد";
inline constexpr const char* kHintShowCode =
    " درصورتيکه کد آزمودني را فراموش کرده ايد با کليک بر روي  اين قسمت مي توانيد آن را بدست بياوريد";
inline constexpr const char* kHintSettings =
    "با کليک بر روي اين دکمه شمامي توانيد:1- تم برنامه را عوض کنيد 2- نام و آدرس کلينيک را وارد کنيد 3- سوالات پرسشنامه را ويرايش نماييد";
inline constexpr const char* kAlreadyRunning = "برنامه در حال اجراست";
inline constexpr const char* kAlreadyRunningTitle = "Warnnig";
inline constexpr const char* kShowPrefix = "نمايش ";
inline constexpr const char* kUpdateHead = "آپديت جديد نرم افزار";
inline constexpr const char* kUpdateText =
    "ورژن جديد نرم افزار بر روي سايت قرار گرفته است جهت آپديت روي دكمه بروزرساني كليك كنيد";
inline constexpr const char* kUpdateAdvice = "قبل از بروزرساني حتما بكاپ بگيريد";
inline constexpr const char* kClose = "بستن";
inline constexpr const char* kNext = "بعدي";
inline constexpr const char* kPrev = "قبلي";
// These labels use the Arabic letter forms (the kaf in kLblClinicName, for one), while kCmdClinic
// uses the Persian forms; both are kept as they are, so comparing or searching across them must
// not normalise letters.
inline constexpr const char* kLblClinicName = "نام كلينيك";
inline constexpr const char* kLblAddress = "آدرس";
inline constexpr const char* kLblEmail = "ايميل";
inline constexpr const char* kLblTelegram = "تلگرام";
inline constexpr const char* kLblInstagram = "اينستاگرام";
inline constexpr const char* kLblSite = "سايت";
inline constexpr const char* kLblTwitter = "تويتر";
inline constexpr const char* kLblPhone = "تلفن";
inline constexpr const char* kLblCode = "كد آزمودني";
// The trailing blank makes kSaveSettings a different text from kSave.
inline constexpr const char* kSaveSettings = "ذخيره ";
inline constexpr const char* kSettingsSaved = "تغييرات با موفقيت ذخيره شد";
// The arrows are characters of the captions themselves.
inline constexpr const char* kItemNext = "بعدي >>>";
inline constexpr const char* kItemPrev = "<<<قبلي";
inline constexpr const char* kItemSaved = "ذخيره شد";
inline constexpr const char* kLogoSaved = "لوگو ذخيره شد";
inline constexpr const char* kLogoSavedTitle = "توجه";
inline constexpr const char* kShowLogoOn = "آرم را نمايش دهد";
inline constexpr const char* kShowLogoOff = "آرم را نمايش ندهد";
inline constexpr const char* kExitQuestion = "آيا براي خروج از برنامه اطمينان داريد";
inline constexpr const char* kMakeBackup = "تهيه نسخه پشتيبان";
// kExitCaptionA is kMakeBackup with a leading blank; they are separate texts and must not be
// merged.
inline constexpr const char* kExitCaptionA = " تهيه نسخه پشتيبان";
inline constexpr const char* kExitCaptionB = "پشتيبان گيري";
inline constexpr const char* kSave = "ذخيره";
inline constexpr const char* kCancel = "انصراف";
// The kNeed texts are the refusals for empty registration fields, one per field, listed in the
// same order as the inputs of the registration form.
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
// The figures 8 and 18 in kEducationText and kAgeText are plain characters of constexpr literals,
// so they cannot follow any configured limit.
inline constexpr const char* kEducationText =
    "تحصيلات آزمودني نبايد کمتر از 8 كلاس باشد اين پرسشنامه براي افراد بالاي 8 كلاس ساخته شده است ";
inline constexpr const char* kDuplicateCode = "فردديگري با اين کد ثبت شده";
inline constexpr const char* kAgeTitle = "مشکل در سن آزمودني";
inline constexpr const char* kAgeText =
    "سن آزمودني کمتر از 18 سال مي باشد و اين پرسشنامه براي افراد بالاي 18 سال ساخته شده است ";
inline constexpr const char* kDigitsOnly = "شما بايد عدد وارد كنيد";
inline constexpr const char* kClientListTitle = "مشخصات آزمودني";
inline constexpr const char* kColCode = "کد";
inline constexpr const char* kColFName = "نام";
inline constexpr const char* kColLName = "نام خانوادگي";
inline constexpr const char* kColGroup = "گروه";
inline constexpr const char* kGroupPrompt = "گروه را انتخاب كنيد";
inline constexpr const char* kDeleteTitle = "حذف کردن آزمودني";
inline constexpr const char* kDeleteCommand = "حذف ";
inline constexpr const char* kDeleteCodeLabel = "کد آزمودني را وارد کنيد";
inline constexpr const char* kNeedDeleteCode = "شما بايد شماره آزمودني مورد نظر را وارد كنيد";
inline constexpr const char* kNoSuchClient = "فردي با اين کد وجود ندارد";
inline constexpr const char* kConfirmDelete = "آيا براي حذف کردن مطمئن هستيد؟";
inline constexpr const char* kDeleted = "حذف با موفقيت انجام گرفت";
// kErrorTitle is English, while kErrTitle below carries the Persian title; they are distinct
// texts.
inline constexpr const char* kErrorTitle = "Error";
// The doubled backslash in the source is a single backslash in the text.
inline constexpr const char* kBackupFolder = "\\ZEMTAL-II";
inline constexpr const char* kChooser = "---";
// kCmdBackup and kCmdRestore are Latin-letter captions, shown exactly as spelled.
inline constexpr const char* kCmdBackup = "BACKUP";
inline constexpr const char* kCmdRestore = "REASTOR";
inline constexpr const char* kCmdGuide = "راهنما";
inline constexpr const char* kCopyFailed = "اشکال در ايجاد نسخه پشتيباني";
inline constexpr const char* kNeedBackupPath = "لطفا مسير تهيه نسخه پشتيبان را وارد کنيد";
inline constexpr const char* kErrTitle = "خطا";
inline constexpr const char* kReplaceBackup =
    "فايل پشتيباني با اين نام قبلا ايجاد شده آيا ميخواهيد اين فايل را جايگزين کنيد؟";
inline constexpr const char* kBackupNotMade = "عدم موفقيت در تهيه نسخه پشتيبان";
inline constexpr const char* kBackupMade = "نسخه پشتيبان تهيه گرديد";
inline constexpr const char* kNeedRestorePath = "لطفا مسير فايل مربوطه را وارد کنيد";
inline constexpr const char* kConfirmRestore = "آيا ميخواهيد اطلاعات را بازيابي کنيد؟";
inline constexpr const char* kRestoreNotDone = "عدم موفقيت در بازيابي اطلاعات ";
inline constexpr const char* kRestored = "بازيابي اطلاعات انجام شد";
inline constexpr const char* kCloseOtherWindows = "تمامي فرم ها را ببندبد به جز فرم اصلي و اين پنجره";

} // namespace zemtal::ui::text
