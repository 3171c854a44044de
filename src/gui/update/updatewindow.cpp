/*
 * A dialog that asks a VersionCheck whether the host offers a newer version, together with helpers
 * that build host URLs from the links settings and register the update openers. check() validates
 * the URL and the connection, marks the window busy and starts the check. onResult() clears the
 * busy state, then either accepts with newer_ set or reports the outcome and restores the title.
 * installUpdateOpeners runs the update window and opens the download window only after the first
 * has closed with a newer version found.
 */
#include "gui/update/updatewindow.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/utf8.h"
#include "gui/common/appcontext.h"
#include "gui/common/commontexts.h"
#include "gui/common/dialogs.h"
#include "gui/common/skin.h"
#include "gui/common/uihelpers.h"
#include "gui/common/windowopeners.h"
#include "gui/update/downloadwindow.h"
#include "gui/update/updatetexts.h"
#include "update/versioncheck.h"

namespace zemtal::ui {

namespace {

// An empty host address yields an empty QUrl, which the callers treat as "not configured".
QUrl hostAddress(const AppContext& ctx, const QString& path) {
    const QString address = ctx.links.hostUrl(path);
    return address.isEmpty() ? QUrl() : linkUrl(address);
}

} // namespace

QUrl versionFileUrl(const AppContext& ctx) {
    return hostAddress(ctx, ctx.links.versionPath);
}

QUrl installerUrl(const AppContext& ctx) {
    return hostAddress(ctx, ctx.links.installerPath);
}

UpdateWindow::UpdateWindow(AppContext& ctx, QWidget* parent)
    : QDialog(parent), ctx_(ctx), check_(new update::VersionCheck(this)) {
    setObjectName(QStringLiteral("FrmUpdate"));
    setWindowTitle(versionText());
    check_->setTimeout(ctx.links.timeoutSeconds * 1000);
    connect(check_, &update::VersionCheck::finished, this, &UpdateWindow::onResult);

    title_ = makeTitle(QStringLiteral("LblTitle"), versionText(), this);
    title_->setAlignment(Qt::AlignCenter);
    cmdCheck_ = makeButton(QStringLiteral("CmdCheck"), u8(updatetext::kCheck), this);
    cmdExit_ = makeButton(QStringLiteral("CmdExit"), u8(updatetext::kExit), this);
    connect(cmdCheck_, &QPushButton::clicked, this, &UpdateWindow::check);
    connect(cmdExit_, &QPushButton::clicked, this, &UpdateWindow::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdCheck_);
    buttons->addWidget(cmdExit_);
    auto* box = new QVBoxLayout(this);
    box->addWidget(title_);
    box->addSpacing(12);
    box->addLayout(buttons);
    setMinimumWidth(360);
    skin::applyCurrent(this, ctx_.folder);
}

UpdateWindow::~UpdateWindow() {
    setBusy(false);
}

bool UpdateWindow::checking() const {
    return check_->running();
}

void UpdateWindow::check() {
    // A click while a check is running is ignored, so only one request is ever in flight from this
    // window.
    if (check_->running()) return;
    const QUrl url = versionFileUrl(ctx_);
    if (url.isEmpty()) {
        Dialogs::message(this, MessageKind::Information, u8(kMessageTitle), u8(text::kLinkNotConfigured));
        return;
    }
    // The connection test comes before setBusy(true), so a refusal leaves no wait cursor to undo.
    if (!update::connected()) {
        Dialogs::message(this, MessageKind::Information, u8(kMessageTitle), u8(updatetext::kNoConnection));
        setWindowTitle(versionText());
        return;
    }
    setWindowTitle(u8(updatetext::kPleaseWait));
    setBusy(true);
    check_->start(url, versionMajor(), versionMinor());
}

void UpdateWindow::onResult(const update::VersionCheckResult& result) {
    using Outcome = update::VersionCheckResult::Outcome;
    // Busy is cleared first so the wait cursor is gone before any message box appears.
    setBusy(false);
    switch (result.outcome) {
    case Outcome::Newer:
        // The title is not restored here because accept() closes the window.
        newer_ = true;
        accept();
        return;
    case Outcome::Latest:
        Dialogs::message(this, MessageKind::Information, u8(kMessageTitle), u8(updatetext::kLatestVersion));
        break;
    case Outcome::NoConnection:
        Dialogs::message(this, MessageKind::Information, u8(kMessageTitle), u8(updatetext::kNoConnection));
        break;
    case Outcome::Failed:
        Dialogs::message(this, MessageKind::Warning, u8(kMessageTitle),
                         u8(updatetext::kCheckFailed) + QStringLiteral("\n") + result.error);
        break;
    }
    setWindowTitle(versionText());
}

void UpdateWindow::reject() {
    setBusy(false);
    QDialog::reject(); // a running check ends with the window
}

void UpdateWindow::setBusy(bool busy) {
    // The guard keeps setOverrideCursor and restoreOverrideCursor paired. Qt stacks override
    // cursors, so setting busy to true twice would otherwise need two restores. The destructor and
    // reject() rely on this.
    if (busy == busy_) return;
    busy_ = busy;
    cmdCheck_->setEnabled(!busy);
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void startAutomaticUpdateCheck(AppContext& ctx, QWidget* mainWindow) {
    const QUrl url = versionFileUrl(ctx);
    if (url.isEmpty() || !mainWindow) return;
    // Parented to the main window, so it is freed with that window even if no result ever arrives.
    // After a result it deletes itself.
    auto* check = new update::VersionCheck(mainWindow);
    check->setTimeout(ctx.links.timeoutSeconds * 1000);
    QObject::connect(
        check, &update::VersionCheck::finished, mainWindow,
        [check, window = QPointer<QWidget>(mainWindow)](const update::VersionCheckResult& result) {
            if (result.outcome == update::VersionCheckResult::Outcome::Newer && window)
                QMetaObject::invokeMethod(window, "showUpdateNotice");
            check->deleteLater();
        });
    check->start(url, versionMajor(), versionMinor());
}

void installUpdateOpeners() {
    windowOpeners().update = [](AppContext& ctx, QWidget* mainWindow) {
        bool newer = false;
        {
            UpdateWindow window(ctx, mainWindow);
            window.exec();
            newer = window.newerFound();
        }
        if (newer) {
            DownloadWindow download(ctx, mainWindow);
            download.exec();
        }
    };
    windowOpeners().automaticUpdateCheck = [](AppContext& ctx, QWidget* mainWindow) {
        startAutomaticUpdateCheck(ctx, mainWindow);
    };
}

} // namespace zemtal::ui
