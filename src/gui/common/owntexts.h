/*
 * Holds the Persian texts of the application's newer messages and captions as UTF-8 literals,
 * grouped by the window that shows them. Each is an inline constexpr pointer, so every file that
 * includes this header shares one definition.
 */
#pragma once
// Texts of this application that the users have not seen before (new refusals, failures
// that used to go unreported, captions of the new parts). Same letter forms as the rest.

namespace zemtal::ui::own {

inline constexpr const char* kNotAvailableYet = "اين بخش در اين نسخه برنامه هنوز در دسترس نيست";
inline constexpr const char* kLinkNotConfigured = "نشاني اين پيوند هنوز تنظيم نشده است.";
// The hover text of a link command whose address is not set for this clinic.
inline constexpr const char* kLinkUnavailable = "اين پيوند براي اين نسخه برنامه تنظيم نشده است";

inline constexpr const char* kRegistrationNotSaved = "آزمودني ثبت نشد.";
// %1 takes the client's code through QString::arg after QString::fromUtf8.
inline constexpr const char* kRegistered = "آزمودني با کد %1 ثبت شد";
inline constexpr const char* kDeleteNotDone = "آزمودني حذف نشد.";
inline constexpr const char* kSettingsNotSaved = "مشخصات کلينيک ذخيره نشد.";
inline constexpr const char* kItemNotSaved = "متن سؤال ذخيره نشد.";
inline constexpr const char* kLogoNotSaved = "لوگو ذخيره نشد.";
inline constexpr const char* kLogoNotRead = "اين فايل تصوير قابل خواندن نيست.";
inline constexpr const char* kFlagNotSaved = "تنظيم نمايش آرم ذخيره نشد.";
// The file name skin.txt is written inside the Persian text.
inline constexpr const char* kSkinNotSaved = "شماره تم در فايل skin.txt ذخيره نشد.";
inline constexpr const char* kRestoreRefused =
    "اين فايل نسخه پشتيبان اطلاعات اين برنامه نيست و بازيابي انجام نشد.";
inline constexpr const char* kDataFolderProblem = "اشکال در پوشه اطلاعات برنامه";
// The text ends with a colon.
inline constexpr const char* kInventoryRefused =
    "اطلاعات آزمون (کليد نمره گذاري و جدول هاي BR) خوانده نشد و تا اصلاح آن نمره گذاري ممکن نيست:";
// The text ends with a colon.
inline constexpr const char* kInventoryDeviates =
    "اطلاعات آزمون (کليد نمره گذاري و جدول هاي BR) با ساختار منتشر شده آزمون تفاوت دارد. پيش از نمره گذاري آن را بررسي کنيد:";
inline constexpr const char* kReturn = "بازگشت";
inline constexpr const char* kBusy = "لطفا تا پايان کار صبر کنيد";

// Captions of the main window and its panels.
inline constexpr const char* kChoose = "انتخاب کنيد";
inline constexpr const char* kRegisterTitle = "ثبت نام آزمودني جديد";
inline constexpr const char* kFirstName = "نام:";
inline constexpr const char* kLastName = "نام خانوادگي:";
inline constexpr const char* kSex = "جنسيت:";
inline constexpr const char* kAge = "سن:";
inline constexpr const char* kMarital = "وضعيت تاهل:";
inline constexpr const char* kInpatient = "وضعيت بستري:";
inline constexpr const char* kGroup = "گروه:";
inline constexpr const char* kEducation = "تحصيلات:";
inline constexpr const char* kDate = "تاريخ:";
inline constexpr const char* kSheetsTitle = "انتخاب پاسخنامه";
inline constexpr const char* kSheet1Hint = "علامت زدن پاسخ ها روي پاسخنامه";
inline constexpr const char* kSheet2Hint = "تايپ پاسخ ها به صورت عدد";
inline constexpr const char* kSettingsTitle = "تنظيمات";
inline constexpr const char* kSkinNumber = "شماره تم:";
// %1 is filled through QString::arg and shown in brackets.
inline constexpr const char* kSkinOf = "(از %1)";
inline constexpr const char* kItemNumber = "شماره سؤال:";
inline constexpr const char* kItemText = "متن سؤال:";
inline constexpr const char* kInstalledVersion = "نسخه نصب شده:";
inline constexpr const char* kWelcome = "براي شروع، از دکمه هاي سمت راست استفاده کنيد";
inline constexpr const char* kMakerBanner = "سازنده نرم افزار";
// %1 is filled through QString::arg.
inline constexpr const char* kClientsShown = "تعداد: %1";

// The about box.
inline constexpr const char* kAboutSubtitle = "نرم افزار اجرا، نمره گذاري و تفسير پرسشنامه باليني 175 سؤالي";
inline constexpr const char* kAboutVersion = "نسخه";
inline constexpr const char* kAboutMaker = "سازنده:";
inline constexpr const char* kAboutEmail = "ايميل:";
inline constexpr const char* kAboutPhone = "تلفن:";
inline constexpr const char* kAboutSites = "سايت:";
inline constexpr const char* kAboutChannel = "کانال:";
inline constexpr const char* kAboutClose = "بستن";

// The backup window.
inline constexpr const char* kBackupTitle = "پشتيبان گيري و بازيابي اطلاعات";
inline constexpr const char* kBackupBox = "تهيه نسخه پشتيبان";
inline constexpr const char* kRestoreBox = "بازيابي اطلاعات";
inline constexpr const char* kBackupPathLabel = "مسير فايل پشتيبان:";
inline constexpr const char* kRestorePathLabel = "مسير فايل پشتيبان براي بازيابي:";
inline constexpr const char* kTodayLabel = "تاريخ:";
inline constexpr const char* kTimeLabel = "ساعت:";
inline constexpr const char* kChooseBackup = "انتخاب محل ذخيره نسخه پشتيبان";
inline constexpr const char* kChooseRestore = "انتخاب فايل پشتيبان";
// The guide's lines are separated by "\n", with an empty line between its two parts.
inline constexpr const char* kBackupGuide =
    "تهيه نسخه پشتيبان:\n"
    "1- روي دکمه --- کنار «مسير فايل پشتيبان» کليک کنيد؛ نامي همراه با تاريخ و ساعت امروز پيشنهاد مي شود.\n"
    "2- پوشه اي را که مي خواهيد نسخه پشتيبان در آن ذخيره شود انتخاب کرده و ذخيره را بزنيد.\n"
    "3- روي دکمه BACKUP کليک کنيد. پس از تهيه نسخه پشتيبان، برنامه بسته مي شود.\n"
    "\n"
    "بازيابي اطلاعات:\n"
    "1- روي دکمه --- کنار «مسير فايل پشتيبان براي بازيابي» کليک کرده و فايل پشتيبان (با پسوند ZEMTAL-II) را انتخاب کنيد.\n"
    "2- روي دکمه REASTOR کليک کرده و به سؤال پاسخ بله دهيد. اطلاعات فعلي با اطلاعات فايل پشتيبان جايگزين مي شود "
    "و برنامه بسته مي شود؛ با اجراي دوباره برنامه، اطلاعات بازيابي شده نمايش داده مي شود.\n"
    "\n"
    "توصيه: به طور منظم (مثلا هر هفته) از اطلاعات نسخه پشتيبان تهيه کنيد و نسخه هاي پشتيبان را روي درايوي غير از "
    "درايوي که سيستم عامل روي آن نصب شده است (يا روي حافظه جانبي) نگهداري کنيد.";

// The lookup window.
inline constexpr const char* kLookupTitle = "جستجوي آزمودني";
// Same text as kLastName, kept as a separate constant.
inline constexpr const char* kLastNamePick = "نام خانوادگي:";
// Same text as kFirstName, kept as a separate constant.
inline constexpr const char* kFirstNamePick = "نام:";
// Same text as kGroup, kept as a separate constant.
inline constexpr const char* kGroupPick = "گروه:";
inline constexpr const char* kShowAll = "نمايش همه";

} // namespace zemtal::ui::own
