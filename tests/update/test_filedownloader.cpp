// The file downloader against a scripted server on 127.0.0.1: statuses, lengths, the
// published digest, cancelling, free space, and what is left on disk in every case.
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "common/localhttpserver.h"
#include "update/downloadertexts.h"
#include "update/filedownloader.h"
#include "update/network.h"

using namespace zemtal::update;
using zemtal::testing::HttpAnswer;
using zemtal::testing::LocalHttpServer;

Q_DECLARE_METATYPE(HttpAnswer)

namespace {

// The generator is seeded with n, so a given size always yields the same bytes and a failing run
// can be repeated; bounded(256) gives 0 to 255, which fills every possible byte value.
QByteArray randomBytes(int n) {
    QByteArray b(n, Qt::Uninitialized);
    QRandomGenerator gen(n);
    for (char& c : b) c = char(gen.bounded(256));
    return b;
}

// Builds the digest file's content: the lowercase hex SHA-256 of data, two spaces and a file name,
// then a newline; the refused-download rows pass the digest of other data through the same layout
// to get a well-formed but wrong digest.
QByteArray sha256Line(const QByteArray& data) {
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex() + "  setup.deb\n";
}

const QString kPath = QStringLiteral("/Soft/ZEMTAL-II/setup.deb");
// The tests serve the published digest at the installer's path with ".sha256" appended.
const QString kDigestPath = kPath + QStringLiteral(".sha256");

// Everything one download raised.
struct Run {
    bool ok = false;
    QStringList errors;
    QStringList events;
    QStringList progress;
    int completes = 0;
};

// The lambdas capture r by reference and stay connected to d after the call returns, so each
// downloader in these tests goes through download() only once.
Run download(FileDownloader& d, const QUrl& url, const QString& destination) {
    Run r;
    QObject::connect(&d, &FileDownloader::DownloadErrors, [&](const QString& m) { r.errors << m; });
    QObject::connect(&d, &FileDownloader::DownloadEvents, [&](const QString& m) { r.events << m; });
    QObject::connect(&d, &FileDownloader::DownloadProgress, [&](const QString& p) { r.progress << p; });
    // Counts completion signals so that tests can require exactly one on success and none on any
    // refusal.
    QObject::connect(&d, &FileDownloader::DowloadComplete, [&] { ++r.completes; });
    r.ok = d.DownloadFile(url, destination);
    return r;
}

// Hidden files are listed too, so a partial or temporary file with a leading dot would still make
// the "nothing left on disk" checks fail; NoDotAndDotDot keeps the "." and ".." entries out.
QStringList filesIn(const QString& dir) {
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

class TestFileDownloader : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // Every download in this class targets the same name in the shared temporary folder, which is
    // why init empties that folder before each test.
    QString target() const { return dir_.path() + QStringLiteral("/setup.deb"); }

private slots:
    // QTest calls init before every test function and every data row, so each case starts with an
    // empty folder and the real free-space probe, even if an earlier test failed before restoring
    // it.
    void init() {
        QVERIFY(dir_.isValid());
        for (const QString& f : filesIn(dir_.path())) QFile::remove(dir_.path() + QLatin1Char('/') + f);
        FileDownloader::setFreeSpaceProbe({});
    }

    // The rows expect a name only for http or https addresses whose last path segment contains a
    // full stop somewhere other than at its very end; every other address gives an empty string.
    void fileName_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("name");
        QTest::newRow("installer") << "http://www.example.org/Soft/ZEMTAL-II/setup-ZEMTAL-II.exe"
                                   << "setup-ZEMTAL-II.exe";
        QTest::newRow("https") << "https://example.org/Soft/a/setup.deb"
                               << "setup.deb";
        QTest::newRow("ends in a slash") << "http://example.org/Soft/"
                                         << "";
        QTest::newRow("last segment without a full stop") << "http://example.org/Soft/setup"
                                                          << "";
        QTest::newRow("full stop only at the end") << "http://example.org/Soft/setup."
                                                   << "";
        // The last segment "a.b." has a full stop before its end, so it is returned whole,
        // trailing stop included.
        QTest::newRow("another full stop before the end") << "http://example.org/Soft/a.b."
                                                          << "a.b.";
        QTest::newRow("scheme only") << "http://"
                                     << "";
        QTest::newRow("other scheme") << "ftp://example.org/setup.deb"
                                      << "";
        QTest::newRow("no scheme") << "example.org/setup.deb"
                                   << "";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("one character") << "h"
                                       << "";
    }
    void fileName() {
        QFETCH(QString, url);
        QFETCH(QString, name);
        QCOMPARE(FileDownloader::GetFileName(url), name);
    }

    // The rows expect a rounded whole percentage in which halves go to the even neighbour: 1/8 is
    // 12.5 and gives "12", 3/8 is 37.5 and gives "38".
    void percent_data() {
        QTest::addColumn<qint64>("received");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<QString>("text");
        QTest::newRow("a third") << qint64(1000000) << qint64(3000000) << "33";
        QTest::newRow("12.5 to even") << qint64(1) << qint64(8) << "12";
        QTest::newRow("37.5 to even") << qint64(3) << qint64(8) << "38";
        QTest::newRow("two thirds") << qint64(2) << qint64(3) << "67";
        // Five billion exceeds the range of a 32-bit int, so this row shows that the 64-bit counts
        // are not narrowed before dividing.
        QTest::newRow("all") << qint64(5000000000) << qint64(5000000000) << "100";
        QTest::newRow("none") << qint64(0) << qint64(10) << "0";
    }
    void percent() {
        QFETCH(qint64, received);
        QFETCH(qint64, total);
        QFETCH(QString, text);
        QCOMPARE(FileDownloader::percentText(received, total), text);
    }

    // A verified download: complete file under its name, nothing else in the folder.
    void verifiedDownload_data() {
        QTest::addColumn<bool>("withLength");
        QTest::newRow("with Content-Length") << true;
        QTest::newRow("without Content-Length: read to the end") << false;
    }
    // Without a Content-Length the body is read until the server closes the connection, and no
    // final "100" is required because no total is known.
    void verifiedDownload() {
        QFETCH(bool, withLength);
        const QByteArray body = randomBytes(300 * 1024);
        LocalHttpServer server;
        server.answer(kPath, HttpAnswer::ok(body, withLength));
        server.answer(kDigestPath, HttpAnswer::ok(sha256Line(body)));
        FileDownloader d;
        const Run r = download(d, server.url(kPath), target());
        QVERIFY2(r.ok, qPrintable(r.errors.join('\n')));
        QCOMPARE(r.errors, QStringList());
        QCOMPARE(r.completes, 1);
        // A successful run raises exactly one event message and no other.
        QCOMPARE(r.events, QStringList{QString::fromUtf8(text::kGettingInformation)});
        if (withLength) QCOMPARE(r.progress.last(), QStringLiteral("100"));
        QFile f(target());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll() == body);
        QCOMPARE(filesIn(dir_.path()), QStringList{QStringLiteral("setup.deb")});
        // Even a fresh download is expected to send a Range header starting at byte 0.
        QVERIFY(server.lastRequest(kPath).contains("\r\nRange: bytes=0-"));
        QVERIFY(!d.running());
    }

    // Anything short of a complete, verified file leaves the folder empty.
    void refusedDownload_data() {
        QTest::addColumn<HttpAnswer>("file");
        QTest::addColumn<HttpAnswer>("digest");
        // Each row checks only the start of the error message, because some messages go on with
        // details such as the digests or the server's full response.
        QTest::addColumn<QString>("message"); // the message, or its beginning
        const QByteArray body = randomBytes(50000);
        const HttpAnswer good = HttpAnswer::ok(body);
        const HttpAnswer digest = HttpAnswer::ok(sha256Line(body));
        HttpAnswer cut = good;
        // The server sends only the first 20000 of the 50000 bytes and then stops, which the
        // downloader must report as a reset rather than accept as a short file.
        cut.sendBytes = 20000;
        QTest::newRow("401") << HttpAnswer::status(401, "Unauthorized") << digest << "Authorization failed!";
        QTest::newRow("204") << HttpAnswer::status(204, "No Content") << digest << "Nothing to download!";
        QTest::newRow("500")
            << HttpAnswer::status(500, "Internal Server Error") << digest
            << "The server returned the following response:\n\nHTTP/1.1 500 Internal Server Error";
        QTest::newRow("body cut short") << cut << digest << "The connection with the server was reset.";
        QTest::newRow("wrong digest")
            << good << HttpAnswer::ok(sha256Line(body + "x"))
            << "The installer could not be verified: its SHA-256 digest does not match";
        QTest::newRow("no digest published") << good << HttpAnswer::status(404, "Not Found")
                                             << "The installer could not be verified: no SHA-256 digest";
        QTest::newRow("digest file is not a digest")
            << good << HttpAnswer::ok("<html>hello</html>")
            << "The installer could not be verified: no SHA-256 digest";
    }
    // Whatever the cause, the test expects exactly one error, no completion signal and an empty
    // folder afterwards, so neither a partial file nor a temporary file may remain.
    void refusedDownload() {
        QFETCH(HttpAnswer, file);
        QFETCH(HttpAnswer, digest);
        QFETCH(QString, message);
        LocalHttpServer server;
        server.answer(kPath, file);
        server.answer(kDigestPath, digest);
        FileDownloader d;
        const Run r = download(d, server.url(kPath), target());
        QVERIFY(!r.ok);
        QCOMPARE(r.completes, 0);
        QCOMPARE(r.errors.size(), 1);
        QVERIFY2(r.errors[0].startsWith(message), qPrintable(r.errors[0]));
        QCOMPARE(filesIn(dir_.path()), QStringList());
    }

    // The server has no answer registered for this path; the error must quote the full requested
    // address.
    void notFoundNamesTheAddress() {
        LocalHttpServer server;
        FileDownloader d;
        const QUrl url = server.url(QStringLiteral("/Soft/ZEMTAL-II/setup-ZEMTAL-II.deb"));
        const Run r = download(d, url, target());
        QVERIFY(!r.ok);
        QCOMPARE(r.errors,
                 QStringList{QStringLiteral("The file, \"%1\" was not found!").arg(url.toString())});
        QCOMPARE(filesIn(dir_.path()), QStringList());
        // The digest is expected to be fetched only after the file itself has arrived, so a
        // missing file must not lead to a digest request.
        QCOMPARE(server.requests(QStringLiteral("/Soft/ZEMTAL-II/setup-ZEMTAL-II.deb.sha256")), 0);
    }

    void noServerCannotConnect() {
        // The port is taken from a server that is destroyed at the end of the inner block, so the
        // address points at a port with nothing listening on it.
        quint16 port;
        {
            LocalHttpServer gone;
            port = quint16(gone.url(QString()).port());
        }
        FileDownloader d;
        const Run r = download(d, QUrl(QStringLiteral("http://127.0.0.1:%1/setup.deb").arg(port)), target());
        QVERIFY(!r.ok);
        QCOMPARE(r.errors, QStringList{QString::fromUtf8(text::kNoConnection)});
    }

    // An installer that exists from an earlier download is not touched by a refused one.
    void refusedDownloadKeepsEarlierFile() {
        QFile old(target());
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("earlier installer");
        old.close();
        const QByteArray body = randomBytes(10000);
        LocalHttpServer server;
        server.answer(kPath, HttpAnswer::ok(body));
        server.answer(kDigestPath, HttpAnswer::ok(sha256Line("something else")));
        FileDownloader d;
        QVERIFY(!download(d, server.url(kPath), target()).ok);
        QCOMPARE(filesIn(dir_.path()), QStringList{QStringLiteral("setup.deb")});
        QVERIFY(old.open(QIODevice::ReadOnly));
        // The earlier file must come through byte for byte, so the downloader may not write into
        // the destination before the digest has matched.
        QCOMPARE(old.readAll(), QByteArray("earlier installer"));
    }

    // Cancelling during the transfer: no message, no partial file, no digest fetched.
    void cancelDuringTransfer() {
        // Only 256 KiB of the 2 MiB body are sent and the connection is held open, so the transfer
        // can end only by being cancelled.
        HttpAnswer stalled = HttpAnswer::ok(randomBytes(2 * 1024 * 1024));
        stalled.sendBytes = 256 * 1024;
        stalled.keepOpen = true;
        LocalHttpServer server;
        server.answer(kPath, stalled);
        FileDownloader d;
        QStringList errors;
        QStringList progress;
        connect(&d, &FileDownloader::DownloadErrors, [&](const QString& m) { errors << m; });
        connect(&d, &FileDownloader::DownloadProgress, [&](const QString& p) {
            progress << p;
            // Cancel is called from inside a progress handler while DownloadFile is still running,
            // so cancelling has to take effect from within the downloader's own signal emission.
            d.Cancel();
        });
        QVERIFY(!d.DownloadFile(server.url(kPath), target()));
        // A single progress value means no further progress was reported once Cancel had been
        // called.
        QCOMPARE(progress.size(), 1); // cancelled in the middle of the transfer
        QVERIFY(progress[0].toInt() < 100);
        QCOMPARE(errors, QStringList());
        QCOMPARE(filesIn(dir_.path()), QStringList());
        // A cancelled transfer never reaches verification, so the digest path must see no request
        // at all.
        QCOMPARE(server.requests(kDigestPath), 0);
    }

    // A transfer that stops moving ends after the time-out, with nothing left behind.
    void stalledTransferTimesOut_data() {
        QTest::addColumn<bool>("afterHeaders");
        QTest::addColumn<QString>("message");
        QTest::newRow("before the headers") << false << QString::fromUtf8(text::kNoConnection);
        QTest::newRow("in the body") << true << QString::fromUtf8(text::kConnectionReset);
    }
    // With hold set, the server withholds even the headers, and the test expects the no-connection
    // message; otherwise 1000 body bytes arrive before the stall, and the test expects the reset
    // message.
    void stalledTransferTimesOut() {
        QFETCH(bool, afterHeaders);
        QFETCH(QString, message);
        HttpAnswer a = HttpAnswer::ok(randomBytes(100000));
        a.sendBytes = 1000;
        a.keepOpen = true;
        a.hold = !afterHeaders;
        LocalHttpServer server;
        server.answer(kPath, a);
        FileDownloader d;
        // This time-out is far shorter than any default, which keeps both rows quick while still
        // going through the downloader's own time-out path.
        d.setTimeout(300);
        const Run r = download(d, server.url(kPath), target());
        QVERIFY(!r.ok);
        QCOMPARE(r.errors, QStringList{message});
        QCOMPARE(filesIn(dir_.path()), QStringList());
    }

    // Too little room for the announced length: refused before a byte is written.
    void tooLittleFreeSpace() {
        const QByteArray body = randomBytes(10000);
        LocalHttpServer server;
        server.answer(kPath, HttpAnswer::ok(body));
        server.answer(kDigestPath, HttpAnswer::ok(sha256Line(body)));
        QStringList asked;
        // The probe reports 9999 bytes free against a 10000-byte body and records the folders it
        // is asked about.
        FileDownloader::setFreeSpaceProbe([&](const QString& folder) {
            asked << folder;
            return qint64(9999);
        });
        FileDownloader d;
        const Run r = download(d, server.url(kPath), target());
        // The probe is reset at once, because the lambda captures the local list asked, which goes
        // out of scope when this test returns.
        FileDownloader::setFreeSpaceProbe({});
        QVERIFY(!r.ok);
        QCOMPARE(r.errors, QStringList{QString::fromUtf8(text::kNoFreeSpace)});
        // No progress at all shows that the space check comes before any body bytes are reported.
        QCOMPARE(r.progress, QStringList());
        // The probe must be asked about the destination's absolute folder, not about the file path
        // itself.
        QCOMPARE(asked, QStringList{QFileInfo(target()).absolutePath()});
        QCOMPARE(filesIn(dir_.path()), QStringList());
    }

    // Exactly enough room is enough.
    void exactFreeSpaceIsEnough() {
        const QByteArray body = randomBytes(10000);
        LocalHttpServer server;
        server.answer(kPath, HttpAnswer::ok(body));
        server.answer(kDigestPath, HttpAnswer::ok(sha256Line(body)));
        // Free space equal to the length has to pass, so a download is refused only when strictly
        // less space is available than announced.
        FileDownloader::setFreeSpaceProbe([](const QString&) { return qint64(10000); });
        FileDownloader d;
        const Run r = download(d, server.url(kPath), target());
        FileDownloader::setFreeSpaceProbe({});
        QVERIFY2(r.ok, qPrintable(r.errors.join('\n')));
    }

    void unwritableDestination() {
        QFile blocker(dir_.path() + QStringLiteral("/plain-file"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const QByteArray body = randomBytes(1000);
        LocalHttpServer server;
        server.answer(kPath, HttpAnswer::ok(body));
        FileDownloader d;
        // The destination lies "inside" a regular file, so the path cannot be created, whatever
        // the file system's permissions are.
        const Run r = download(d, server.url(kPath), blocker.fileName() + QStringLiteral("/setup.deb"));
        QVERIFY(!r.ok);
        QCOMPARE(r.errors.size(), 1);
        QVERIFY2(r.errors[0].startsWith(QStringLiteral("Cannot write file to disk.\n\nError ")),
                 qPrintable(r.errors[0]));
        // Only the blocker remains; the downloader must not have created anything beside it.
        QCOMPARE(filesIn(dir_.path()), QStringList{QStringLiteral("plain-file")});
    }

    // A few redirects are followed; a loop is given up after a bounded number of requests.
    void redirects() {
        const QByteArray body = randomBytes(5000);
        LocalHttpServer server;
        server.answer(QStringLiteral("/moved.deb"), HttpAnswer::redirect(kPath.toUtf8()));
        server.answer(kPath, HttpAnswer::ok(body));
        // The digest is registered only at the originally requested path, so a passing run shows
        // that the digest is looked up beside the requested address, not the address the redirect
        // led to.
        server.answer(QStringLiteral("/moved.deb.sha256"), HttpAnswer::ok(sha256Line(body)));
        server.answer(QStringLiteral("/loop.deb"), HttpAnswer::redirect("/loop.deb"));
        FileDownloader d;
        const Run moved = download(d, server.url(QStringLiteral("/moved.deb")), target());
        QVERIFY2(moved.ok, qPrintable(moved.errors.join('\n')));
        QFile::remove(target());
        FileDownloader d2;
        const Run loop = download(d2, server.url(QStringLiteral("/loop.deb")), target());
        QVERIFY(!loop.ok);
        QCOMPARE(loop.errors.size(), 1);
        // The loop path may be requested at most 2 * (kMaxRedirects + 1) times, so following
        // redirects must stop within a fixed number of hops.
        QVERIFY2(server.requests(QStringLiteral("/loop.deb")) <= 2 * (kMaxRedirects + 1),
                 qPrintable(QString::number(server.requests(QStringLiteral("/loop.deb")))));
        QCOMPARE(filesIn(dir_.path()), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestFileDownloader)
#include "test_filedownloader.moc"
