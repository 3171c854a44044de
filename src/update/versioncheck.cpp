/*
 * Fetches a version file once per start and compares its leading number with the running version's
 * joined digits. It reports exactly one VersionCheckResult through finished. start either
 * schedules an immediate NoConnection or Failed result on a zero-delay timer, or issues one GET.
 * The GET's reply ends in onFinished, or earlier in judge when more than kMaxVersionFileBytes are
 * waiting. running_ blocks overlapping checks until finish clears it, and reply_ is the only link
 * to the live request, which judge, onFinished and the destructor each clear before letting the
 * reply go.
 */
#include "update/versioncheck.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

#include "scoring/scoresheet.h"

namespace zemtal::update {

namespace {
// A version file is a few bytes; anything longer is read no further.
constexpr qint64 kMaxVersionFileBytes = 4096;
} // namespace

long long comparableVersion(int major, int minor) {
    // The digits are joined as text, not added: major 1 and minor 5 give "15", which is 15; major
    // 2 and minor 10 give "210", which is 210.
    return QString(QString::number(major) + QString::number(minor)).toLongLong();
}

double versionFileNumber(const QByteArray& content) {
    return zemtal::leadingNumber(std::string_view(content.constData(), size_t(content.size())));
}

bool offersUpdate(const QByteArray& content, int major, int minor) {
    return versionFileNumber(content) > double(comparableVersion(major, minor));
}

VersionCheck::VersionCheck(QObject* parent) : QObject(parent), manager_(new QNetworkAccessManager(this)) {}

VersionCheck::~VersionCheck() {
    if (reply_) {
        // The reply is disconnected before abort, so the abort cannot call onFinished on an object
        // that is being destroyed.
        reply_->disconnect(this);
        reply_->abort();
    }
}

void VersionCheck::start(const QUrl& versionFile, int major, int minor) {
    // A start while a check runs is ignored, so the check already running still emits its single
    // finished.
    if (running_) return;
    running_ = true;
    major_ = major;
    minor_ = minor;
    if (!connected()) {
        // The result is posted with a zero-delay timer so that finished always arrives after start
        // has returned, even when no request is made.
        QTimer::singleShot(0, this, [this] { finish({VersionCheckResult::Outcome::NoConnection, 0, {}}); });
        return;
    }
    if (!versionFile.isValid() || versionFile.isRelative()) {
        const QString address = versionFile.toString();
        QTimer::singleShot(0, this, [this, address] {
            finish({VersionCheckResult::Outcome::Failed, 0,
                    QStringLiteral("Not a valid address: \"%1\"").arg(address)});
        });
        return;
    }
    // reply_ is a QPointer, so it reads as null if the reply is deleted elsewhere, and the
    // readyRead lambda and onFinished both check it before use.
    reply_ = manager_->get(makeRequest(versionFile, timeoutMs_));
    connect(reply_, &QNetworkReply::finished, this, &VersionCheck::onFinished);
    // A body longer than any version file is judged by its beginning.
    connect(reply_, &QNetworkReply::readyRead, this, [this] {
        // Only when more than 4096 bytes are buffered is the body judged early; shorter bodies
        // wait for finished.
        if (reply_ && reply_->bytesAvailable() > kMaxVersionFileBytes)
            judge(reply_->read(kMaxVersionFileBytes));
    });
}

void VersionCheck::onFinished() {
    QNetworkReply* reply = reply_;
    if (!reply) return;
    // deleteLater is used because this runs inside the reply's own signal. reply_ is cleared
    // first, so the destructor and judge no longer touch this reply.
    reply->deleteLater();
    reply_ = nullptr;
    // A reply with no HTTP status gives 0 here, so it fails as "HTTP status 0" even without a
    // network error.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status != 200) {
        QString why = reply->error() != QNetworkReply::NoError ? reply->errorString()
                                                               : QStringLiteral("HTTP status %1").arg(status);
        finish({VersionCheckResult::Outcome::Failed, 0,
                QStringLiteral("\"%1\": %2").arg(reply->url().toString(), why)});
        return;
    }
    // At most 4096 bytes of the body are read, matching the early cut in the readyRead handler.
    judge(reply->read(kMaxVersionFileBytes));
}

void VersionCheck::judge(const QByteArray& content) {
    // reply_ is still set only when the readyRead path called this. Disconnecting before abort
    // keeps the abort's finished from reaching onFinished and emitting a second result.
    if (reply_) {
        QNetworkReply* reply = reply_;
        reply_ = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    const double n = versionFileNumber(content);
    // A file holding "16" against version 1.5 gives 16 > 15, so Newer. A file holding "15", or an
    // empty or non-numeric text read as 0, gives Latest.
    finish({n > double(comparableVersion(major_, minor_)) ? VersionCheckResult::Outcome::Newer
                                                          : VersionCheckResult::Outcome::Latest,
            n,
            {}});
}

void VersionCheck::finish(const VersionCheckResult& result) {
    // running_ is cleared before the emit so that a slot connected to finished can call start
    // again at once.
    running_ = false;
    emit finished(result);
}

} // namespace zemtal::update
