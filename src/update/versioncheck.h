#pragma once
// The update check: reads the version file on the maker's host and compares its number
// with the running program's version number.
//
// The comparison number is the major number's digits followed directly by the minor
// number's digits (1.5 -> 15, 2.10 -> 210); the file's content is read with the
// leading-number rule (an empty or non-numeric text is 0); strictly greater is newer.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include "update/network.h"

class QNetworkAccessManager;
class QNetworkReply;

namespace zemtal::update {

// "1" and "5" give 15, "2" and "10" give 210.
long long comparableVersion(int major, int minor);
// The version file's number by the leading-number rule.
double versionFileNumber(const QByteArray& content);
// True when the file's number is strictly greater than the running version's number.
bool offersUpdate(const QByteArray& content, int major, int minor);

struct VersionCheckResult {
    enum class Outcome {
        Newer,        // the file holds a greater number
        Latest,       // equal, smaller, empty or non-numeric
        NoConnection, // the system reports no connection; no request was made
        Failed,       // the file could not be read (unreachable, refused, time-out, not 200)
    };
    Outcome outcome = Outcome::Failed;
    double published = 0; // the file's number (Newer and Latest)
    QString error;        // Failed: what went wrong, with the address
};

// One check at a time. finished() is emitted exactly once per start(), always after
// start() has returned.
class VersionCheck : public QObject {
    Q_OBJECT
public:
    explicit VersionCheck(QObject* parent = nullptr);
    ~VersionCheck() override;

    void setTimeout(int ms) { timeoutMs_ = ms; }
    void start(const QUrl& versionFile, int major, int minor);
    bool running() const { return running_; }

signals:
    void finished(const zemtal::update::VersionCheckResult& result);

private:
    void onFinished();
    void judge(const QByteArray& content);
    void finish(const VersionCheckResult& result);

    QNetworkAccessManager* manager_;
    QPointer<QNetworkReply> reply_;
    int timeoutMs_ = kDefaultTimeoutMs;
    int major_ = 0;
    int minor_ = 0;
    bool running_ = false;
};

} // namespace zemtal::update
