/*
 * Fixed Persian and Latin texts of the backup and restore window: its title, box and path labels,
 * button captions, step-by-step guide, and its error, question and success messages.
 */
#pragma once
// Texts of the backup window, byte for byte as the users know them; do not retype a text
// by hand.

namespace zemtal::ui::text {

inline constexpr const char* kBackupTitle = "پشتيبان گيري و بازيابي اطلاعات";
inline constexpr const char* kBackupBox = "تهيه نسخه پشتيبان";
inline constexpr const char* kRestoreBox = "بازيابي اطلاعات";
inline constexpr const char* kBackupPathLabel = "مسير فايل پشتيبان:";
inline constexpr const char* kRestorePathLabel = "مسير فايل پشتيبان براي بازيابي:";
inline constexpr const char* kTodayLabel = "تاريخ:";
inline constexpr const char* kTimeLabel = "ساعت:";
// The chooser button's caption; the guide names that button by this text, so the two change
// together.
inline constexpr const char* kChooser = "---";
inline constexpr const char* kChooseBackup = "انتخاب محل ذخيره نسخه پشتيبان";
inline constexpr const char* kChooseRestore = "انتخاب فايل پشتيبان";
// The guide names both command buttons by these Latin captions, REASTOR spelled as here, so a
// changed caption must also be changed in kBackupGuide.
inline constexpr const char* kCmdBackup = "BACKUP";
inline constexpr const char* kCmdRestore = "REASTOR";
inline constexpr const char* kCmdGuide = "راهنما";
// Lines are split by \n, with a blank line between the backup and restore parts; it quotes
// kChooser, kCmdBackup, kCmdRestore and both path labels (without their colons) by their texts.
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
// Begins with a backslash, the Windows path separator.
inline constexpr const char* kBackupFolder = "\\ZEMTAL-II";
inline constexpr const char* kErrTitle = "خطا";
inline constexpr const char* kNeedBackupPath = "لطفا مسير تهيه نسخه پشتيبان را وارد کنيد";
inline constexpr const char* kCopyFailed = "اشکال در ايجاد نسخه پشتيباني";
inline constexpr const char* kReplaceBackup =
    "فايل پشتيباني با اين نام قبلا ايجاد شده آيا ميخواهيد اين فايل را جايگزين کنيد؟";
inline constexpr const char* kBackupNotMade = "عدم موفقيت در تهيه نسخه پشتيبان";
inline constexpr const char* kBackupMade = "نسخه پشتيبان تهيه گرديد";
inline constexpr const char* kNeedRestorePath = "لطفا مسير فايل مربوطه را وارد کنيد";
inline constexpr const char* kConfirmRestore = "آيا ميخواهيد اطلاعات را بازيابي کنيد؟";
inline constexpr const char* kRestoreRefused =
    "اين فايل نسخه پشتيبان اطلاعات اين برنامه نيست و بازيابي انجام نشد.";
// The trailing blank is part of the text.
inline constexpr const char* kRestoreNotDone = "عدم موفقيت در بازيابي اطلاعات ";
inline constexpr const char* kRestored = "بازيابي اطلاعات انجام شد";

} // namespace zemtal::ui::text
