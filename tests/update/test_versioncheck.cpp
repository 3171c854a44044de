// The version comparison and the check against a version file served on 127.0.0.1.
#include <QSignalSpy>
#include <QTest>

#include "common/localhttpserver.h"
#include "update/network.h"
#include "update/versioncheck.h"

using namespace zemtal::update;
using zemtal::testing::HttpAnswer;
using zemtal::testing::LocalHttpServer;
using Outcome = VersionCheckResult::Outcome;

Q_DECLARE_METATYPE(Outcome)

class TestVersionCheck : public QObject {
    Q_OBJECT

    static VersionCheckResult run(VersionCheck& check, const QUrl& url, int major, int minor) {
        QSignalSpy spy(&check, &VersionCheck::finished);
        check.start(url, major, minor);
        if (!spy.wait(10000)) qFatal("the version check never finished");
        // The result is the first argument of the first finished emission, converted back from the
        // variant the spy recorded.
        return spy.at(0).at(0).value<VersionCheckResult>();
    }

private slots:
    // The connection probe is forced to report a connection so that every test reaches the local
    // server whatever the machine's own network state; cleanup puts back the default probe.
    void init() {
        setConnectionProbe([] { return true; });
    }
    void cleanup() { setConnectionProbe({}); }

    // The rows expect the two numbers' decimal digits joined: 2 and 10 give 210, 10 and 1 give
    // 101, so distinct versions such as 2.10 and 21.0 compare as equal.
    void comparisonNumber_data() {
        QTest::addColumn<int>("major");
        QTest::addColumn<int>("minor");
        QTest::addColumn<qlonglong>("number");
        QTest::newRow("1.5") << 1 << 5 << 15LL;
        QTest::newRow("2.10 has no separator") << 2 << 10 << 210LL;
        QTest::newRow("2.0") << 2 << 0 << 20LL;
        QTest::newRow("10.1") << 10 << 1 << 101LL;
    }
    void comparisonNumber() {
        QFETCH(int, major);
        QFETCH(int, minor);
        QFETCH(qlonglong, number);
        QCOMPARE(comparableVersion(major, minor), number);
    }

    // The version file's cases, each read from a real server.
    void versionFile_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("major");
        QTest::addColumn<int>("minor");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<double>("published");
        QTest::newRow("16 for 1.5") << QByteArray("16") << 1 << 5 << Outcome::Newer << 16.0;
        // "1.6" is read as 1.6, which is below 15, so a dotted version in the file never counts as
        // newer.
        QTest::newRow("1.6 is not above 15") << QByteArray("1.6") << 1 << 5 << Outcome::Latest << 1.6;
        QTest::newRow("110 for 1.9") << QByteArray("110") << 1 << 9 << Outcome::Newer << 110.0;
        QTest::newRow("15 for 1.5 is equal") << QByteArray("15") << 1 << 5 << Outcome::Latest << 15.0;
        QTest::newRow("24 for 2.4") << QByteArray("24") << 2 << 4 << Outcome::Latest << 24.0;
        QTest::newRow("25 for 2.4") << QByteArray("25\r\n") << 2 << 4 << Outcome::Newer << 25.0;
        // The value 3 is compared as a number against 24, not as text, so it is not newer.
        QTest::newRow("3 for 2.4") << QByteArray("3") << 2 << 4 << Outcome::Latest << 3.0;
        QTest::newRow("empty") << QByteArray() << 1 << 5 << Outcome::Latest << 0.0;
        // An empty or non-numeric body gives 0 and Latest, not Failed, because the file itself was
        // read without error.
        QTest::newRow("non-numeric") << QByteArray("<html>new</html>") << 1 << 5 << Outcome::Latest << 0.0;
        QTest::newRow("blanks then digits") << QByteArray("  \t 30 beta") << 2 << 4 << Outcome::Newer << 30.0;
    }
    void versionFile() {
        QFETCH(QByteArray, content);
        QFETCH(int, major);
        QFETCH(int, minor);
        QFETCH(Outcome, outcome);
        QFETCH(double, published);
        LocalHttpServer server;
        server.answer(QStringLiteral("/Soft/ZEMTAL-II/LastVersion.txt"), HttpAnswer::ok(content));
        VersionCheck check;
        const VersionCheckResult r =
            run(check, server.url(QStringLiteral("/Soft/ZEMTAL-II/LastVersion.txt")), major, minor);
        QCOMPARE(r.outcome, outcome);
        QCOMPARE(r.published, published);
        // Exactly one request shows the check neither retries nor fetches anything else.
        QCOMPARE(server.totalRequests(), 1);
        QVERIFY(!check.running());
    }

    // A version file that cannot be read is a failure, never "you have the latest version".
    void unreadableFile_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("not found") << QStringLiteral("/missing.txt");
        QTest::newRow("server error") << QStringLiteral("/error.txt");
        QTest::newRow("redirect loop") << QStringLiteral("/loop.txt");
        QTest::newRow("no answer in time") << QStringLiteral("/held.txt");
    }
    // All four paths share one server setup; "/missing.txt" has no answer registered, and the held
    // answer never sends headers, so only the 400 time-out can end that row.
    void unreadableFile() {
        QFETCH(QString, path);
        LocalHttpServer server;
        server.answer(QStringLiteral("/error.txt"), HttpAnswer::status(500, "Internal Server Error"));
        server.answer(QStringLiteral("/loop.txt"), HttpAnswer::redirect("/loop.txt"));
        HttpAnswer held = HttpAnswer::ok("99");
        held.hold = true;
        server.answer(QStringLiteral("/held.txt"), held);
        VersionCheck check;
        check.setTimeout(400);
        const VersionCheckResult r = run(check, server.url(path), 1, 5);
        QCOMPARE(r.outcome, Outcome::Failed);
        // Every failure message must contain the address that was asked for.
        QVERIFY2(r.error.contains(server.url(path).toString()), qPrintable(r.error));
        QVERIFY(server.requests(path) <= 2 * (kMaxRedirects + 1));
    }

    // The server is destroyed before the check starts, so nothing listens on the port; the outcome
    // is Failed, not NoConnection, because the probe set in init still reports a connection.
    void closedPortFails() {
        quint16 port;
        {
            LocalHttpServer gone;
            port = quint16(gone.url(QString()).port());
        }
        VersionCheck check;
        const VersionCheckResult r =
            run(check, QUrl(QStringLiteral("http://127.0.0.1:%1/v.txt").arg(port)), 1, 5);
        QCOMPARE(r.outcome, Outcome::Failed);
    }

    void redirectIsFollowed() {
        LocalHttpServer server;
        server.answer(QStringLiteral("/old.txt"), HttpAnswer::redirect("/new.txt"));
        server.answer(QStringLiteral("/new.txt"), HttpAnswer::ok("99"));
        VersionCheck check;
        const VersionCheckResult r = run(check, server.url(QStringLiteral("/old.txt")), 2, 0);
        // The redirect target publishes 99, which is above the joined version 20, and the target
        // is fetched exactly once.
        QCOMPARE(r.outcome, Outcome::Newer);
        QCOMPARE(server.requests(QStringLiteral("/new.txt")), 1);
    }

    // Without a connection no request is made, and the answer still comes after start().
    void noConnectionMakesNoRequest() {
        setConnectionProbe([] { return false; });
        LocalHttpServer server;
        server.answer(QStringLiteral("/v.txt"), HttpAnswer::ok("99"));
        VersionCheck check;
        QSignalSpy spy(&check, &VersionCheck::finished);
        check.start(server.url(QStringLiteral("/v.txt")), 1, 5);
        // finished must not be emitted from inside start(), so a receiver connected right after
        // start() still gets the answer.
        QCOMPARE(spy.count(), 0);
        QVERIFY(spy.wait(5000));
        QCOMPARE(spy.at(0).at(0).value<VersionCheckResult>().outcome, Outcome::NoConnection);
        // The short wait gives any stray request time to reach the server before the count is
        // checked.
        QTest::qWait(50);
        QCOMPARE(server.totalRequests(), 0);
    }

    // A huge body is judged by its beginning instead of being read to the end.
    void longBodyIsJudgedByItsStart() {
        LocalHttpServer server;
        // "31" followed by 8 MiB of spaces; 31 is above the joined 30 for version 3.0.
        HttpAnswer a = HttpAnswer::ok("31" + QByteArray(8 * 1024 * 1024, ' '));
        server.answer(QStringLiteral("/v.txt"), a);
        VersionCheck check;
        const VersionCheckResult r = run(check, server.url(QStringLiteral("/v.txt")), 3, 0);
        QCOMPARE(r.outcome, Outcome::Newer);
        QCOMPARE(r.published, 31.0);
    }
};

QTEST_GUILESS_MAIN(TestVersionCheck)
#include "test_versioncheck.moc"
