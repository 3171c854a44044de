/*
 * Gives the user a window that either copies the main database to a chosen file or replaces the
 * main database with a chosen file, and a guide page that a stacked widget swaps in for the two
 * boxes. Both operations do their file work on a worker thread through runKeepingResponsive, while
 * this thread runs a nested event loop. Around that call, setBusy disables every control in
 * controls_ and sets busy_. busy_ makes a second click return at once and makes closeEvent refuse
 * to close the window. A one-second timer keeps the date and time labels current. A successful
 * backup or restore, and any accepted close, ends with endProgram.
 */
#include "gui/backup/backupwindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QThread>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>

#include "data/backupfile.h"
#include "data/fileops.h"
#include "data/persiancalendar.h"
#include "data/privatefile.h"
#include "data/utf8.h"
#include "gui/backup/backuptexts.h"
#include "gui/common/appcontext.h"
#include "gui/common/commontexts.h"
#include "gui/common/dialogs.h"
#include "gui/common/skin.h"
#include "gui/common/uihelpers.h"

namespace zemtal::ui {

namespace {

// Runs the job on a worker thread while this thread keeps handling window events.
data::Result runKeepingResponsive(const std::function<data::Result()>& job) {
    // The worker assigns result, and it is read only after wait() returns, which orders the write
    // before the read without a lock.
    data::Result result;
    QEventLoop loop;
    // The lambda captures result and job by reference; this is sound because the function does not
    // return until the thread has ended.
    QThread* worker = QThread::create([&] { result = job(); });
    // finished is emitted on the worker thread, so the quit is queued to this thread. If the
    // worker ends before exec() starts, the queued quit still arrives once the loop runs, so the
    // loop cannot hang.
    QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    worker->start();
    // Window events are handled while this loop runs, including clicks that can reach this
    // window's slots again; busy_ and the disabled controls guard against that.
    loop.exec();
    // wait() makes sure the thread has fully stopped, not just emitted finished, before it is
    // deleted.
    worker->wait();
    delete worker;
    return result;
}

} // namespace

BackupWindow::BackupWindow(AppContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("Frmbackup"));
    // The window frees itself when it closes. This is why closeEvent refuses to close while busy:
    // backup() or restore() is still running its nested loop inside this object.
    setAttribute(Qt::WA_DeleteOnClose);
    // This makes the window top-level even when it has a parent.
    setWindowFlag(Qt::Window);
    setWindowTitle(u8(text::kBackupTitle));

    date_ = new QLabel(this);
    date_->setObjectName(QStringLiteral("LblDate"));
    time_ = new QLabel(this);
    time_->setObjectName(QStringLiteral("LblTime"));
    auto* clockRow = new QHBoxLayout;
    clockRow->addWidget(new QLabel(u8(text::kTodayLabel), this));
    clockRow->addWidget(date_);
    clockRow->addSpacing(24);
    clockRow->addWidget(new QLabel(u8(text::kTimeLabel), this));
    clockRow->addWidget(time_);
    clockRow->addStretch();

    // Backup.
    backupPath_ = new QLineEdit(this);
    backupPath_->setObjectName(QStringLiteral("TxtBackupPath"));
    // File paths read left to right even when the rest of the window is laid out right to left.
    backupPath_->setLayoutDirection(Qt::LeftToRight);
    auto* chooseDest = makeButton(QStringLiteral("CmdChooseBackup"), u8(text::kChooser), this);
    auto* doBackup = makeButton(QStringLiteral("CmdBackup"), u8(text::kCmdBackup), this);
    auto* backupBox = new QFrame(this);
    backupBox->setObjectName(QStringLiteral("FrameBackup"));
    backupBox->setFrameShape(QFrame::StyledPanel);
    auto* blOuter = new QVBoxLayout(backupBox);
    blOuter->addWidget(makeTitle(QStringLiteral("LblFrameBackup"), u8(text::kBackupBox), backupBox));
    auto* bl = new QGridLayout;
    blOuter->addLayout(bl);
    bl->addWidget(new QLabel(u8(text::kBackupPathLabel), backupBox), 0, 0);
    bl->addWidget(backupPath_, 0, 1);
    bl->addWidget(chooseDest, 0, 2);
    // The action button sits in row 1 under the path field, aligned to the field's leading edge.
    bl->addWidget(doBackup, 1, 1, Qt::AlignLeading);
    bl->setColumnStretch(1, 1);

    // Restore.
    restorePath_ = new QLineEdit(this);
    restorePath_->setObjectName(QStringLiteral("TxtRestorePath"));
    restorePath_->setLayoutDirection(Qt::LeftToRight);
    auto* chooseSrc = makeButton(QStringLiteral("CmdChooseRestore"), u8(text::kChooser), this);
    auto* doRestore = makeButton(QStringLiteral("CmdRestore"), u8(text::kCmdRestore), this);
    auto* restoreBox = new QFrame(this);
    restoreBox->setObjectName(QStringLiteral("FrameRestore"));
    restoreBox->setFrameShape(QFrame::StyledPanel);
    auto* rlOuter = new QVBoxLayout(restoreBox);
    rlOuter->addWidget(makeTitle(QStringLiteral("LblFrameRestore"), u8(text::kRestoreBox), restoreBox));
    auto* rl = new QGridLayout;
    rlOuter->addLayout(rl);
    rl->addWidget(new QLabel(u8(text::kRestorePathLabel), restoreBox), 0, 0);
    rl->addWidget(restorePath_, 0, 1);
    rl->addWidget(chooseSrc, 0, 2);
    rl->addWidget(doRestore, 1, 1, Qt::AlignLeading);
    rl->setColumnStretch(1, 1);

    // The guide takes the place of the two boxes while it is open.
    guide_ = new QFrame(this);
    guide_->setObjectName(QStringLiteral("PanelGuide"));
    guide_->setFrameShape(QFrame::StyledPanel);
    auto* guideText = new QLabel(u8(text::kBackupGuide), guide_);
    guideText->setObjectName(QStringLiteral("LblGuide"));
    guideText->setWordWrap(true);
    guideText->setAlignment(Qt::AlignTop | Qt::AlignLeading);
    auto* scroll = new QScrollArea(guide_);
    scroll->setWidget(guideText);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* closeGuide = makeButton(QStringLiteral("CmdCloseGuide"), u8(text::kClose), guide_);
    auto* gl = new QVBoxLayout(guide_);
    gl->addWidget(scroll, 1);
    gl->addWidget(closeGuide, 0, Qt::AlignLeading);

    auto* work = new QWidget(this);
    auto* wl = new QVBoxLayout(work);
    wl->setContentsMargins(0, 0, 0, 0);
    wl->setSpacing(12);
    wl->addWidget(backupBox);
    wl->addWidget(restoreBox);
    wl->addStretch();
    // Page 0 is the backup and restore boxes and page 1 is the guide. The help button and the
    // guide's close button switch between them.
    pages_ = new QStackedWidget(this);
    pages_->addWidget(work);
    pages_->addWidget(guide_);

    auto* help = makeButton(QStringLiteral("CmdGuide"), u8(text::kCmdGuide), this);
    auto* exit = makeButton(QStringLiteral("CmdExit"), u8(text::kCmdExit), this);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(help);
    bottom->addStretch();
    bottom->addWidget(exit);

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(20, 16, 20, 16);
    box->setSpacing(12);
    box->addLayout(clockRow);
    box->addWidget(pages_, 1);
    box->addLayout(bottom);

    // These are the widgets that setBusy disables. They include the exit button, so the window
    // cannot be left by button while a copy runs.
    controls_ = {backupPath_, restorePath_, chooseDest, chooseSrc, doBackup, doRestore, help, exit};

    connect(chooseDest, &QPushButton::clicked, this, &BackupWindow::chooseDestination);
    connect(chooseSrc, &QPushButton::clicked, this, &BackupWindow::chooseSource);
    connect(doBackup, &QPushButton::clicked, this, &BackupWindow::backup);
    connect(doRestore, &QPushButton::clicked, this, &BackupWindow::restore);
    connect(help, &QPushButton::clicked, this, [this] { pages_->setCurrentWidget(guide_); });
    // work stays alive as long as pages_, which owns it, so capturing the raw pointer is sound.
    connect(closeGuide, &QPushButton::clicked, this, [this, work] { pages_->setCurrentWidget(work); });
    connect(exit, &QPushButton::clicked, this, &QWidget::close);

    clock_ = new QTimer(this);
    clock_->setInterval(1000);
    connect(clock_, &QTimer::timeout, this, &BackupWindow::tick);
    clock_->start();
    // One immediate tick fills the date and time labels so they are not blank for the first
    // second.
    tick();

    skin::applyCurrent(this, ctx_.folder);
    // The width is fixed at 760, and the height is the layout's hint or 420, whichever is larger.
    resize(760, std::max(sizeHint().height(), 420));
}

void BackupWindow::tick() {
    const QDateTime now = QDateTime::currentDateTime();
    date_->setText(data::PersianCalendar::persianDate(now.date(), 4));
    time_->setText(data::BackupFile::timeText(now.time()));
}

QString BackupWindow::backupFolder() const {
    // The folder is created on each call, so the file dialogs always open in a folder that exists.
    const QString dir = ctx_.folder.backupFolder();
    data::makeFolder(dir, data::FileAccess::Private); // backups hold client records
    return dir;
}

void BackupWindow::chooseDestination() {
    const QDateTime now = QDateTime::currentDateTime();
    // The proposed file name is built from the current date and time and placed inside the backup
    // folder.
    const QString proposed =
        QDir(backupFolder()).filePath(data::BackupFile::proposedName(now.date(), now.time()));
    const QString path =
        Dialogs::saveFile(this, u8(text::kChooseBackup), proposed, data::BackupFile::chooserFilter());
    // An empty path means the dialog was cancelled, and the field keeps its old text. Paths are
    // shown with native separators, and backup() converts them back.
    if (!path.isEmpty()) backupPath_->setText(QDir::toNativeSeparators(path));
}

void BackupWindow::chooseSource() {
    const QString path =
        Dialogs::openFile(this, u8(text::kChooseRestore), backupFolder(), data::BackupFile::chooserFilter());
    if (!path.isEmpty()) restorePath_->setText(QDir::toNativeSeparators(path));
}

// setOverrideCursor pushes onto Qt's cursor stack and restoreOverrideCursor pops it, so every
// setBusy(true) must be followed by exactly one setBusy(false).
void BackupWindow::setBusy(bool busy) {
    busy_ = busy;
    for (QWidget* w : controls_) w->setEnabled(!busy);
    if (busy)
        QApplication::setOverrideCursor(Qt::BusyCursor);
    else
        QApplication::restoreOverrideCursor();
}

bool BackupWindow::backup() {
    // This guards against a second call while the nested loop of a running copy is still handling
    // events.
    if (busy_) return false;
    const QString path = QDir::fromNativeSeparators(backupPath_->text().trimmed());
    if (path.isEmpty()) {
        Dialogs::message(this, MessageKind::Warning, u8(text::kErrTitle), u8(text::kNeedBackupPath));
        return false;
    }
    // Replacing an existing file needs a yes, and the default answer is No. Declining tells the
    // user that no backup was made.
    if (QFileInfo::exists(path) &&
        !Dialogs::question(this, QString::fromUtf8(kMessageTitle), u8(text::kReplaceBackup),
                           MessageKind::Plain, DefaultAnswer::No)) {
        Dialogs::message(this, MessageKind::Information, QString::fromUtf8(kMessageTitle),
                         u8(text::kBackupNotMade));
        return false;
    }

    const QString live = ctx_.store.filePath(data::DbFile::Main);
    // The copy is refused when the target resolves to the same absolute path as the live main
    // database file.
    if (QFileInfo(path).absoluteFilePath() == QFileInfo(live).absoluteFilePath()) {
        Dialogs::error(this, QString::fromUtf8(kMessageTitle),
                       u8(text::kCopyFailed) + QStringLiteral("\n") + QDir::toNativeSeparators(path));
        return false;
    }
    // The bytes are copied on a worker thread through a connection of its own, inside a
    // read transaction: no connection can commit a write while they are copied (a save
    // elsewhere waits for the copy), and nothing the windows do runs inside the copy's
    // transaction. The finished copy must open as a main database before it takes its name.
    setBusy(true);
    const data::Store& store = ctx_.store;
    data::BackupFile::CopyResult copy;
    // The job always returns success and reports its real outcome through copy, so the Result from
    // runKeepingResponsive is not used here.
    runKeepingResponsive([&store, &live, &path, &copy]() -> data::Result {
        if (store.onServer(data::DbFile::Main)) {
            // From one snapshot of the server's tables into the same kind of file.
            const data::Result made = data::copyDatabaseFile(store, data::DbFile::Main, path);
            copy = {made.ok, made.error};
            store.closeAll();
            return data::Result::success();
        }
        {
            // The inner block ends db's lifetime before closeAll runs, so no handle to the
            // worker's connection is alive when it is closed.
            QSqlDatabase db = store.database(data::DbFile::Main); // this worker's own connection
            const data::Result locked = data::beginReadTransaction(db, QStringLiteral("The backup"));
            if (!locked) {
                copy = {false, locked.error};
            } else {
                // The check returns an empty string when the finished file opens as a main
                // database, or the check's error text otherwise; copyFile uses that to decide the
                // outcome.
                copy = data::BackupFile::copyFile(live, path, {}, [](const QString& finished) {
                    const data::Result checked = data::checkDatabaseFile(finished, data::DbFile::Main);
                    return checked ? QString() : checked.error;
                });
                // Nothing was written, so a rollback is enough to end the read transaction and
                // release the database to writers.
                data::rollbackTransaction(db);
            }
        }
        store.closeAll(); // the worker's connections
        return data::Result::success();
    });
    // Busy ends before any message box opens, so the cursor and controls are restored while the
    // result is shown.
    setBusy(false);

    // After a failure the window stays open, so the user can pick another path and try again.
    if (!copy.ok) {
        Dialogs::error(this, QString::fromUtf8(kMessageTitle),
                       u8(text::kCopyFailed) + QStringLiteral("\n") + copy.error);
        return false;
    }
    Dialogs::message(this, MessageKind::Information, QString::fromUtf8(kMessageTitle), u8(text::kBackupMade));
    // endProgram runs only after the success message has been dismissed.
    endProgram();
    return true;
}

bool BackupWindow::restore() {
    if (busy_) return false;
    const QString path = QDir::fromNativeSeparators(restorePath_->text().trimmed());
    if (path.isEmpty()) {
        Dialogs::message(this, MessageKind::Warning, u8(text::kErrTitle), u8(text::kNeedRestorePath));
        return false;
    }
    // Each restore needs a confirmation, and the default answer is No.
    if (!Dialogs::question(this, QString::fromUtf8(kMessageTitle), u8(text::kConfirmRestore),
                           MessageKind::Plain, DefaultAnswer::No)) {
        Dialogs::message(this, MessageKind::Information, QString::fromUtf8(kMessageTitle),
                         u8(text::kRestoreNotDone));
        return false;
    }

    setBusy(true);
    // This thread lets go of the database file before it is replaced.
    ctx_.store.closeAll();
    const data::Store& store = ctx_.store;
    // refused tells a candidate file that failed the check apart from a failure while replacing
    // the database, and each gets its own message.
    bool refused = false;
    const data::Result r = runKeepingResponsive([&store, &path, &refused]() -> data::Result {
        // The candidate is checked before anything is replaced, so a refused file leaves the live
        // database as it was.
        data::Result checked = data::checkDatabaseFile(path, data::DbFile::Main);
        data::Result out;
        if (!checked) {
            refused = true;
            out = checked;
        } else {
            out = data::replaceDatabaseFile(store, data::DbFile::Main, path);
        }
        store.closeAll(); // the worker's own connections
        return out;
    });
    setBusy(false);

    if (!r) {
        if (refused)
            Dialogs::message(this, MessageKind::Warning, u8(text::kErrTitle),
                             u8(text::kRestoreRefused) + QStringLiteral("\n\n") + r.error);
        else // the copy over the database failed: reported as any failed copy is
            Dialogs::error(this, QString::fromUtf8(kMessageTitle),
                           u8(text::kCopyFailed) + QStringLiteral("\n") + r.error);
        return false;
    }
    // After a successful restore the program ends through endProgram, so nothing reads the
    // replaced file through old state.
    Dialogs::message(this, MessageKind::Information, QString::fromUtf8(kMessageTitle), u8(text::kRestored));
    endProgram();
    return true;
}

// A close while a copy runs is ignored. Otherwise the clock stops before the window accepts the
// close and hands off to endProgram.
void BackupWindow::closeEvent(QCloseEvent* event) {
    if (busy_) {
        event->ignore(); // the copy finishes first
        return;
    }
    clock_->stop();
    event->accept();
    endProgram();
}

} // namespace zemtal::ui
