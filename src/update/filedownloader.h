#pragma once
// The file downloader: fetches one file over HTTP(S) into a destination path, reports
// its progress, and keeps the file only when it is complete and its SHA-256 matches the
// digest the maker publishes beside it (the file's address + ".sha256", holding the hex
// digest as sha256sum prints it).
//
// The body goes to a temporary file in the destination folder; that file is renamed to
// the destination only when complete and verified, so a cancelled, failed or unverified
// download leaves nothing behind.
#include <QByteArray>
#include <QCryptographicHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

#include "update/network.h"

class QNetworkAccessManager;
class QNetworkReply;
class QSaveFile;

namespace zemtal::update {

class FileDownloader : public QObject {
    Q_OBJECT
public:
    explicit FileDownloader(QObject* parent = nullptr);
    ~FileDownloader() override;

    // Downloads and waits, keeping the event loop running (so Cancel works from a window);
    // true when the destination holds the complete, verified file.
    bool DownloadFile(const QUrl& url, const QString& destination, const QString& user = QString(),
                      const QString& password = QString());
    // The same without waiting: finished() tells the end.
    void start(const QUrl& url, const QString& destination, const QString& user = QString(),
               const QString& password = QString());
    // Stops the running download at once; the partial file is deleted and no error is raised.
    void Cancel();
    bool running() const { return running_; }

    // The file name at the end of an http:// or https:// address: the last segment when it
    // holds a full stop that is not its last character, else the empty text.
    static QString GetFileName(const QString& url);
    // The percent of `received` of `total`, rounded half to even, as decimal text.
    static QString percentText(qint64 received, qint64 total);

    void setTimeout(int ms) { timeoutMs_ = ms; }
    // Without a Content-Length a body is read up to this many bytes.
    void setMaxUnannouncedBytes(qint64 bytes) { maxUnannounced_ = bytes; }

    // Tests replace the free space of a folder (bytes; negative: unknown).
    static void setFreeSpaceProbe(std::function<qint64(const QString& folder)> probe);

signals:
    void DownloadErrors(const QString& message);
    void DownloadEvents(const QString& status);
    void DowloadComplete();
    void DownloadProgress(const QString& percent);
    // After the last of the events above; ok as DownloadFile returns it.
    void finished(bool ok);

private:
    void onHeaders();
    void onBody();
    void onBodyFinished();
    void onDigestFinished();
    bool writeChunk(const QByteArray& chunk);
    void fail(const QString& message);
    void finish(bool ok);
    void dropReply(QPointer<QNetworkReply>& reply);

    QNetworkAccessManager* manager_;
    QPointer<QNetworkReply> reply_;
    QPointer<QNetworkReply> digestReply_;
    std::unique_ptr<QSaveFile> file_;
    QCryptographicHash hash_{QCryptographicHash::Sha256};
    QUrl url_;
    QString destination_;
    qint64 total_ = -1; // Content-Length; -1 when the server announced none
    qint64 received_ = 0;
    QString lastPercent_;
    qint64 maxUnannounced_ = qint64(1) << 30;
    int timeoutMs_ = kDefaultTimeoutMs;
    bool running_ = false;
    bool cancelled_ = false;
    bool headersHandled_ = false;
};

} // namespace zemtal::update
