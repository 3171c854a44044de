#pragma once
// The download window: fetches the installer of the newer version into the data folder,
// shows the progress, and hands the verified installer to the desktop (the package
// installer for a .deb). The program ends only when the installer was started.
#include <QDialog>
#include <QString>
#include <QUrl>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace zemtal::update {
class FileDownloader;
}

namespace zemtal::ui {

struct AppContext;

class DownloadWindow : public QDialog {
    Q_OBJECT
public:
    explicit DownloadWindow(AppContext& ctx, QWidget* parent = nullptr);
    ~DownloadWindow() override;

    QUrl url() const { return url_; }
    // The data folder + the file name of the address (empty when the address names none).
    QString destination() const;
    update::FileDownloader* downloader() const { return downloader_; }

    // Tests replace the desktop's opener of the verified installer.
    static void setInstallerOpener(std::function<bool(const QString& path)> opener);

public slots:
    // "دانلود" starts the download, "انصراف" cancels it.
    void toggle();

protected:
    void reject() override;

private:
    void start();
    void stop();
    void showIdle();
    void onError(const QString& message);
    void onComplete();

    AppContext& ctx_;
    QUrl url_;
    update::FileDownloader* downloader_;
    QPushButton* cmdDownload_;
    QPushButton* cmdExit_;
    QProgressBar* progress_;
    QLabel* percent_;
    QTimer* clock_;
};

} // namespace zemtal::ui
