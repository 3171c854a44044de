/*
 * Downloads one file over HTTP(S) into a temporary QSaveFile and keeps it only after its SHA-256
 * matches the digest served at the file's address plus ".sha256". start sends the request.
 * onHeaders checks the status, reads the length, creates the folder, checks free space and opens
 * the file. onBody streams each chunk into both the file and the hash. onBodyFinished checks that
 * the body is complete and requests the digest, and onDigestFinished compares the digests and
 * commits the file. Every exit runs through fail and finish, which drop both replies and discard
 * an uncommitted file before finished is emitted; running_, cancelled_ and headersHandled_ keep
 * late signals from acting twice.
 */
#include "update/filedownloader.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSaveFile>
#include <QStorageInfo>
#include <QTimer>

#include "scoring/scoresheet.h"
#include "update/downloadertexts.h"

namespace zemtal::update {

namespace {

// The published digest is one line; anything longer is not a digest file.
constexpr qint64 kMaxDigestBytes = 4096;

// A function-local static, so the probe set through setFreeSpaceProbe is shared by every
// downloader; it stays empty until a probe is set.
std::function<qint64(const QString&)>& freeSpaceProbe() {
    static std::function<qint64(const QString&)> probe;
    return probe;
}

// A negative result means unknown, and the caller then skips the free-space check.
qint64 freeSpace(const QString& folder) {
    if (freeSpaceProbe()) return freeSpaceProbe()(folder);
    const QStorageInfo storage(folder);
    return storage.isValid() ? storage.bytesAvailable() : -1;
}

// The first word of a sha256sum line, when it is 64 hexadecimal digits.
QByteArray publishedDigest(const QByteArray& content) {
    // Keeps the first word before a space or tab, lowercased, so an uppercase digest printed
    // before the file name still matches; any other length or any non-hex character gives empty,
    // which the caller reports as not a digest.
    const QByteArray word = content.trimmed().split(' ').value(0).split('\t').value(0).trimmed().toLower();
    if (word.size() != 64) return {};
    for (const char c : word)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return {};
    return word;
}

// Builds a line such as "HTTP/1.1 500 Internal Server Error" for the error text; it is empty when
// the reply carries no HTTP status at all.
QString statusLine(QNetworkReply* reply) {
    const QVariant code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!code.isValid()) return {};
    const bool http2 = reply->attribute(QNetworkRequest::Http2WasUsedAttribute).toBool();
    QString line = (http2 ? QStringLiteral("HTTP/2 ") : QStringLiteral("HTTP/1.1 ")) + code.toString();
    const QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    if (!reason.isEmpty()) line += QLatin1Char(' ') + reason;
    return line;
}

} // namespace

FileDownloader::FileDownloader(QObject* parent)
    : QObject(parent), manager_(new QNetworkAccessManager(this)) {}

// Replies are disconnected and aborted, but finished is not emitted from here.
FileDownloader::~FileDownloader() {
    dropReply(reply_);
    dropReply(digestReply_);
}

void FileDownloader::setFreeSpaceProbe(std::function<qint64(const QString&)> probe) {
    freeSpaceProbe() = std::move(probe);
}

QString FileDownloader::GetFileName(const QString& url) {
    const qsizetype last = url.size() - 1; // the search starts before the last character
    if (last <= 0) return {};
    const bool http = url.startsWith(QLatin1String("http://"));
    const bool https = url.startsWith(QLatin1String("https://"));
    if (!http && !https) return {};
    if (url == QLatin1String("http://") || url == QLatin1String("https://")) return {};
    const qsizetype slash = url.lastIndexOf(QLatin1Char('/'), last - 1);
    if (slash < 0) return {};
    const QString name = url.mid(slash + 1);
    if (name.size() < 2) return {};
    // The full stop must come before the last character, so a name such as "a." gives empty.
    if (name.lastIndexOf(QLatin1Char('.'), name.size() - 2) < 0) return {};
    return name;
}

// Example: 1 of 3 is 33.33, which gives "33". A total of zero or below gives "0", so there is
// never a division by zero.
QString FileDownloader::percentText(qint64 received, qint64 total) {
    if (total <= 0) return QStringLiteral("0");
    return QString::number(qint64(zemtal::roundHalfEven(double(received) / double(total) * 100.0)));
}

// The slot is connected before start because start can finish synchronously, when a listener
// cancels; running_ is then already false and the loop is never entered.
bool FileDownloader::DownloadFile(const QUrl& url, const QString& destination, const QString& user,
                                  const QString& password) {
    bool ok = false;
    QEventLoop loop;
    const auto connection = connect(this, &FileDownloader::finished, &loop, [&](bool result) {
        ok = result;
        loop.quit();
    });
    start(url, destination, user, password);
    if (running_) loop.exec();
    disconnect(connection);
    return ok;
}

void FileDownloader::start(const QUrl& url, const QString& destination, const QString& user,
                           const QString& password) {
    // A second start while a download runs is ignored.
    if (running_) return;
    running_ = true;
    cancelled_ = false;
    headersHandled_ = false;
    total_ = -1;
    received_ = 0;
    lastPercent_.clear();
    hash_.reset();
    file_.reset();
    url_ = url;
    destination_ = destination;
    emit DownloadEvents(QString::fromUtf8(text::kGettingInformation));
    // Cancel has already run finish here, so this call returns at once and only keeps the request
    // from being sent.
    if (cancelled_) { // a listener cancelled straight away
        finish(false);
        return;
    }

    QUrl requestUrl = url;
    if (!user.isEmpty()) requestUrl.setUserName(user);
    if (!password.isEmpty()) requestUrl.setPassword(password);
    QNetworkRequest request = makeRequest(requestUrl, timeoutMs_);
    // Asking for the range from byte 0 is why 206 is accepted alongside 200.
    request.setRawHeader("Range", "bytes=0-");
    reply_ = manager_->get(request);
    connect(reply_, &QNetworkReply::metaDataChanged, this, &FileDownloader::onHeaders);
    connect(reply_, &QNetworkReply::readyRead, this, &FileDownloader::onBody);
    connect(reply_, &QNetworkReply::finished, this, &FileDownloader::onBodyFinished);
}

void FileDownloader::Cancel() {
    if (!running_) return;
    cancelled_ = true;
    finish(false);
}

void FileDownloader::onHeaders() {
    // metaDataChanged may fire more than once; headersHandled_ makes only the first non-redirect
    // answer count.
    if (headersHandled_ || !reply_ || cancelled_) return;
    const QVariant code = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int status = code.toInt();
    // Redirects are followed by the network layer; their headers are not the file's.
    if (status >= 300 && status < 400 && reply_->isRunning()) return;
    headersHandled_ = true;

    if (!code.isValid()) return fail(QString::fromUtf8(text::kNoConnection));
    switch (status) {
    case 200:
    case 206:
        break;
    case 204:
        return fail(QString::fromUtf8(text::kNothingToDownload));
    case 401:
        return fail(QString::fromUtf8(text::kAuthorizationFailed));
    case 404:
        return fail(QString::fromUtf8(text::kNotFoundBefore) + QLatin1Char('"') + url_.toString() +
                    QLatin1Char('"') + QString::fromUtf8(text::kNotFoundAfter));
    default: {
        QString line = statusLine(reply_);
        if (line.isEmpty()) line = QString::fromUtf8(text::kNothing);
        return fail(QString::fromUtf8(text::kServerResponse) + QStringLiteral("\n\n") + line);
    }
    }

    const QByteArray length = reply_->rawHeader("Content-Length");
    // An absent header leaves -1, which turns off progress reports and turns on the
    // maxUnannounced_ cap in onBody.
    total_ = length.isEmpty()
                 ? -1
                 : qint64(zemtal::leadingNumber(std::string_view(length.constData(), size_t(length.size()))));

    const QFileInfo target(destination_);
    const QString folder = target.absolutePath();
    if (!QDir().mkpath(folder))
        return fail(QString::fromUtf8(text::kCannotWrite) +
                    QStringLiteral("\n\nError %1: ").arg(int(QFileDevice::OpenError)) +
                    QStringLiteral("The folder %1 cannot be created").arg(QDir::toNativeSeparators(folder)));
    // Free space is only checked for a known positive length, and an unknown amount of free space
    // passes.
    if (total_ > 0) {
        const qint64 available = freeSpace(folder);
        if (available >= 0 && available < total_) return fail(QString::fromUtf8(text::kNoFreeSpace));
    }
    file_ = std::make_unique<QSaveFile>(target.absoluteFilePath());
    // Without direct-write fallback, QSaveFile never writes straight into the destination, so a
    // half-written file cannot replace it.
    file_->setDirectWriteFallback(false);
    if (!file_->open(QIODevice::WriteOnly))
        return fail(QString::fromUtf8(text::kCannotWrite) +
                    QStringLiteral("\n\nError %1: %2").arg(int(file_->error())).arg(file_->errorString()));
    onBody(); // bytes that arrived with the headers
}

void FileDownloader::onBody() {
    // Data that arrives before the file is open stays buffered in the reply; the onBody call at
    // the end of onHeaders reads it.
    if (!reply_ || cancelled_ || !headersHandled_ || !file_ || !reply_->isOpen()) return;
    const QByteArray chunk = reply_->readAll();
    if (chunk.isEmpty()) return;
    if (!writeChunk(chunk)) return;
    if (total_ > 0) {
        // received_ is clamped to total_, so an over-long body shows at most 100. Progress is
        // emitted only when the text changes: with a total of 1000, 5 bytes give "0" and 10 bytes
        // give "1".
        const QString percent = percentText(std::min(received_, total_), total_);
        if (percent != lastPercent_) {
            lastPercent_ = percent;
            emit DownloadProgress(percent);
        }
    } else if (total_ < 0 && received_ > maxUnannounced_) {
        fail(QString::fromUtf8(text::kTooLarge).arg(maxUnannounced_));
    }
}

bool FileDownloader::writeChunk(const QByteArray& chunk) {
    if (file_->write(chunk) != chunk.size()) {
        fail(QString::fromUtf8(text::kCannotWrite) +
             QStringLiteral("\n\nError %1: %2").arg(int(file_->error())).arg(file_->errorString()));
        return false;
    }
    // The hash is fed only bytes that were fully written, so the digest covers exactly what the
    // file holds.
    hash_.addData(chunk);
    received_ += chunk.size();
    return true;
}

void FileDownloader::onBodyFinished() {
    if (!reply_ || cancelled_ || !running_) return;
    // A reply can finish without metaDataChanged, as on a connection error, so the status is
    // judged here instead.
    if (!headersHandled_) {
        onHeaders();
        if (!running_) return;
        if (!headersHandled_) return fail(QString::fromUtf8(text::kNoConnection));
    }
    if (!file_) return;
    onBody();
    if (!running_) return;
    const bool transferError = reply_->error() != QNetworkReply::NoError;
    // An announced length must match exactly. Without one, any amount up to the cap counts as
    // complete.
    if (transferError || (total_ >= 0 && received_ != total_))
        return fail(QString::fromUtf8(text::kConnectionReset));
    // The body reply is released, but file_ stays open and uncommitted until the digest is
    // checked.
    dropReply(reply_);

    // The whole body is here: fetch the digest published beside it.
    const QUrl digestUrl(url_.toString() + QStringLiteral(".sha256"));
    digestReply_ = manager_->get(makeRequest(digestUrl, timeoutMs_));
    connect(digestReply_, &QNetworkReply::finished, this, &FileDownloader::onDigestFinished);
    // More than kMaxDigestBytes buffered ends the download before the whole reply is read.
    connect(digestReply_, &QNetworkReply::readyRead, this, [this] {
        if (digestReply_ && digestReply_->bytesAvailable() > kMaxDigestBytes) {
            fail(QString::fromUtf8(text::kNoDigest)
                     .arg(digestReply_->url().toString(), QStringLiteral("not a digest file")));
        }
    });
}

void FileDownloader::onDigestFinished() {
    if (!digestReply_ || cancelled_ || !running_) return;
    QNetworkReply* reply = digestReply_;
    const QString digestAddress = reply->url().toString();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    QString why;
    QByteArray published;
    // The first reason found wins: a network error, then a non-200 status, then content that is
    // not a digest.
    if (reply->error() != QNetworkReply::NoError)
        why = reply->errorString();
    else if (status != 200)
        why = QStringLiteral("HTTP status %1").arg(status);
    else if ((published = publishedDigest(reply->read(kMaxDigestBytes))).isEmpty())
        why = QStringLiteral("not a SHA-256 digest");
    dropReply(digestReply_);
    if (!why.isEmpty()) return fail(QString::fromUtf8(text::kNoDigest).arg(digestAddress, why));
    // toHex gives lowercase digits and publishedDigest lowercases, so letter case cannot cause a
    // mismatch.
    if (hash_.result().toHex() != published)
        return fail(QString::fromUtf8(text::kWrongDigest).arg(digestAddress));
    if (!file_->commit()) {
        const QString message =
            QString::fromUtf8(text::kCannotWrite) +
            QStringLiteral("\n\nError %1: %2").arg(int(file_->error())).arg(file_->errorString());
        return fail(message);
    }
    // The file is released after commit so that finish does not call cancelWriting on it.
    file_.reset();
    // Sent before finish so that finished stays the last signal.
    emit DowloadComplete();
    finish(true);
}

void FileDownloader::fail(const QString& message) {
    // Only the first failure is reported. Setting cancelled_ makes the handlers ignore later
    // events, and Cancel sets it first so that it raises no error.
    if (!running_ || cancelled_) return;
    cancelled_ = true;
    emit DownloadErrors(message);
    finish(false);
}

void FileDownloader::finish(bool ok) {
    if (!running_) return;
    // running_ is cleared before any teardown, so re-entrant fail, Cancel or finish calls return
    // at once, and a slot on finished may call start again.
    running_ = false;
    dropReply(reply_);
    dropReply(digestReply_);
    if (file_) {
        file_->cancelWriting();
        file_.reset(); // an uncommitted temporary file is removed
    }
    emit finished(ok);
}

void FileDownloader::dropReply(QPointer<QNetworkReply>& reply) {
    if (!reply) return;
    // Clearing the QPointer and disconnecting first keeps the abort's own finished signal away
    // from the handlers; with r as the timer's context, the call is skipped if r is already
    // destroyed.
    QNetworkReply* r = reply;
    reply = nullptr;
    r->disconnect(this);
    // Aborted from the event loop: this may run inside one of the reply's own signals.
    QTimer::singleShot(0, r, [r] {
        r->abort();
        r->deleteLater();
    });
}

} // namespace zemtal::update
