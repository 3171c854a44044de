#pragma once
// The update window: shows the running version and checks on demand whether the maker's
// host offers a newer one. A newer version closes the window (newerFound() is then true)
// and the caller opens the download window.
#include <QDialog>
#include <QUrl>

class QLabel;
class QPushButton;

namespace zemtal::update {
class VersionCheck;
struct VersionCheckResult;
} // namespace zemtal::update

namespace zemtal::ui {

struct AppContext;

// The version file's address from zemtal2.ini; empty when the host is not configured.
QUrl versionFileUrl(const AppContext& ctx);
// The installer's address from zemtal2.ini; empty when the host is not configured.
QUrl installerUrl(const AppContext& ctx);

class UpdateWindow : public QDialog {
    Q_OBJECT
public:
    explicit UpdateWindow(AppContext& ctx, QWidget* parent = nullptr);
    ~UpdateWindow() override;

    bool newerFound() const { return newer_; }
    bool checking() const;

public slots:
    // "بررسي آپديت جديد"
    void check();

protected:
    void reject() override;

private:
    void onResult(const update::VersionCheckResult& result);
    void setBusy(bool busy);

    AppContext& ctx_;
    update::VersionCheck* check_;
    QLabel* title_;
    QPushButton* cmdCheck_;
    QPushButton* cmdExit_;
    bool newer_ = false;
    bool busy_ = false;
};

// The automatic check once after start-up: when the host offers a newer version it calls
// the main window's showUpdateNotice slot. Returns at once; never shows a message.
void startAutomaticUpdateCheck(AppContext& ctx, QWidget* mainWindow);

// Sets the main window's openers "بروز رساني" (the update window, then the download
// window when a newer version exists) and the automatic check.
void installUpdateOpeners();

} // namespace zemtal::ui
