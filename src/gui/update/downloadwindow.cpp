/*
 * A modal dialog that downloads the installer from the configured host into the data folder and,
 * once the download completes, opens it with either the desktop or an opener that tests supply.
 * The download button toggles between start() and stop(), depending on whether the FileDownloader
 * is running. Downloader signals drive the progress bar, the error path and the completion path,
 * and each way a download ends calls showIdle() to reset the bar and the button text. A one-second
 * timer copies the bar's value into the percent label. Pressing exit, rejecting the dialog or
 * destroying it each cancel the download.
 */
#include "gui/update/downloadwindow.h"

#include <QDesktopServices>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "data/utf8.h"
#include "gui/common/appcontext.h"
#include "gui/common/commontexts.h"
#include "gui/common/dialogs.h"
#include "gui/common/skin.h"
#include "gui/common/uihelpers.h"
#include "gui/update/updatetexts.h"
#include "gui/update/updatewindow.h"
#include "update/filedownloader.h"

namespace zemtal::ui {

namespace {

// A function-local static, so the opener exists on first use and every window shares it. It stays
// empty until setInstallerOpener assigns one.
std::function<bool(const QString&)>& installerOpener() {
    static std::function<bool(const QString&)> opener;
    return opener;
}

// An installed opener takes over completely; otherwise the local path becomes a file URL and goes
// to the desktop. The returned bool decides whether onComplete ends the program.
bool openInstaller(const QString& path) {
    if (installerOpener()) return installerOpener()(path);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

// Addresses are forced left-to-right so an email or URL keeps its character order inside
// right-to-left text, and they are made selectable so they can be copied.
QLabel* addressLabel(const QString& objectName, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(objectName);
    label->setLayoutDirection(Qt::LeftToRight);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// Twips of the original window (15 to a pixel).
constexpr int twips(int t) {
    // Integer division truncates: 1605 gives 107, 3020 gives 201 (201.33 cut), 7470 gives 498 and
    // 3000 gives 200.
    return t / 15;
}

} // namespace

void DownloadWindow::setInstallerOpener(std::function<bool(const QString&)> opener) {
    installerOpener() = std::move(opener);
}

DownloadWindow::DownloadWindow(AppContext& ctx, QWidget* parent)
    : QDialog(parent), ctx_(ctx), url_(installerUrl(ctx)), downloader_(new update::FileDownloader(this)) {
    setObjectName(QStringLiteral("FrmDownload"));
    setWindowTitle(u8(updatetext::kDownloadTitle));
    // The links settings give seconds, and the downloader takes milliseconds: 30 becomes 30000.
    downloader_->setTimeout(ctx.links.timeoutSeconds * 1000);

    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("ProgressBar1"));
    progress_->setRange(0, 100);
    progress_->setValue(0);
    progress_->setTextVisible(false);
    percent_ = new QLabel(QStringLiteral("0%"), this);
    percent_->setObjectName(QStringLiteral("LblPercent"));
    percent_->setMinimumWidth(48);
    percent_->setAlignment(Qt::AlignCenter);

    // The first non-empty entry of the site list is shown; if every entry is empty, the label
    // stays empty.
    QString site;
    for (const QString& s : ctx.links.sites)
        if (!s.isEmpty()) {
            site = s;
            break;
        }
    auto* contacts = new QGridLayout;
    contacts->addWidget(new QLabel(u8(updatetext::kEmailLabel), this), 0, 0);
    contacts->addWidget(addressLabel(QStringLiteral("LblEmail"), ctx.links.makerEmail, this), 0, 1);
    contacts->addWidget(new QLabel(u8(updatetext::kSiteLabel), this), 1, 0);
    contacts->addWidget(addressLabel(QStringLiteral("LblSite"), site, this), 1, 1);
    contacts->setColumnStretch(2, 1); // each address stands next to its label

    cmdDownload_ = makeButton(QStringLiteral("CmdDownload"), u8(updatetext::kDownload), this);
    cmdExit_ = makeButton(QStringLiteral("CmdExit"), u8(updatetext::kExit), this);
    connect(cmdDownload_, &QPushButton::clicked, this, &DownloadWindow::toggle);
    connect(cmdExit_, &QPushButton::clicked, this, &DownloadWindow::reject);

    auto* bar = new QHBoxLayout;
    bar->addWidget(progress_, 1);
    bar->addWidget(percent_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdDownload_);
    buttons->addWidget(cmdExit_);
    buttons->addStretch();
    auto* box = new QVBoxLayout(this);
    box->addLayout(bar);
    box->addLayout(contacts);
    box->addStretch();
    box->addLayout(buttons);

    // The downloader reports progress as text. toInt() of a string that is not a number yields 0,
    // so the bar then shows empty.
    connect(downloader_, &update::FileDownloader::DownloadProgress, this,
            [this](const QString& percent) { progress_->setValue(percent.toInt()); });
    connect(downloader_, &update::FileDownloader::DownloadErrors, this, &DownloadWindow::onError);
    connect(downloader_, &update::FileDownloader::DowloadComplete, this, &DownloadWindow::onComplete);
    // Any finish, whether it succeeded or not, puts the download text back on the button.
    connect(downloader_, &update::FileDownloader::finished, this, [this](bool) { showIdle(); });

    // The percent label follows the bar once a second.
    clock_ = new QTimer(this);
    clock_->setInterval(1000);
    connect(clock_, &QTimer::timeout, this,
            [this] { percent_->setText(QString::number(progress_->value()) + QLatin1Char('%')); });
    clock_->start();

    move(twips(1605), twips(3020));
    resize(twips(7470), twips(3000));
    skin::applyCurrent(this, ctx_.folder);
}

DownloadWindow::~DownloadWindow() {
    // Stops a running transfer while the downloader, which is a child of the dialog, still exists.
    downloader_->Cancel();
}

// Recomputed from url_ on each call, so start() and onComplete() work on the same path.
QString DownloadWindow::destination() const {
    const QString name = update::FileDownloader::GetFileName(url_.toString());
    if (name.isEmpty()) return {};
    return ctx_.folder.path(name);
}

void DownloadWindow::toggle() {
    if (downloader_->running())
        stop();
    else
        start();
}

void DownloadWindow::start() {
    const QString target = destination();
    // An unconfigured host is reported before a missing file name. With an empty URL, the target
    // computed above is simply unused.
    if (url_.isEmpty()) {
        Dialogs::message(this, MessageKind::Information, u8(kMessageTitle), u8(text::kLinkNotConfigured));
        return;
    }
    if (target.isEmpty()) {
        Dialogs::error(this, u8(updatetext::kErrorTitle),
                       u8(updatetext::kNoInstallerName) + QStringLiteral("\n") + url_.toString());
        return;
    }
    // The button now shows the cancel text, so the next click reaches stop() through toggle().
    cmdDownload_->setText(u8(updatetext::kCancel));
    progress_->setValue(0);
    downloader_->start(url_, target);
}

void DownloadWindow::stop() {
    downloader_->Cancel();
    showIdle();
}

void DownloadWindow::showIdle() {
    progress_->setValue(0);
    cmdDownload_->setText(u8(updatetext::kDownload));
}

// Shows the message modally, then resets the display and cancels, so the next click starts a fresh
// download.
void DownloadWindow::onError(const QString& message) {
    Dialogs::error(this, u8(updatetext::kErrorTitle), message);
    showIdle();
    downloader_->Cancel();
}

// accept() closes the dialog and endProgram() ends the application only when the opener reports
// success. Otherwise the dialog stays open and shows the saved installer's path with native
// separators.
void DownloadWindow::onComplete() {
    Dialogs::message(this, MessageKind::Information, u8(updatetext::kSuccessTitle),
                     u8(updatetext::kDownloadDone));
    showIdle();
    const QString installer = destination();
    if (openInstaller(installer)) {
        accept();
        endProgram();
        return;
    }
    Dialogs::message(this, MessageKind::Warning, u8(kMessageTitle),
                     u8(updatetext::kInstallerNotStarted) + QStringLiteral("\n") +
                         QDir::toNativeSeparators(installer));
}

void DownloadWindow::reject() {
    // Covers both the exit button and Escape, and cancels before the dialog closes.
    downloader_->Cancel();
    QDialog::reject();
}

} // namespace zemtal::ui
