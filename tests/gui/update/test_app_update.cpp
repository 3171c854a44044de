// The update window, the automatic check after start-up and the download window, each
// against a scripted server on 127.0.0.1.
#include <QCryptographicHash>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>

#include "common/appfixture.h"
#include "common/localhttpserver.h"
#include "gui/common/commontexts.h"
#include "gui/common/windowopeners.h"
#include "gui/main/mainwindow.h"
#include "gui/update/downloadwindow.h"
#include "gui/update/updatetexts.h"
#include "gui/update/updatewindow.h"
#include "update/filedownloader.h"
#include "update/network.h"
#include "update/versioncheck.h"

using namespace zemtal;
using namespace zemtal::ui;
using namespace zemtal::testing;
using zemtal::testing::HttpAnswer;
using zemtal::testing::LocalHttpServer;

namespace {

// Path the update check asks the server for. Tests register answers under it and count the
// requests that reach it.
const QString kVersionPath = QStringLiteral("/Soft/ZEMTAL-II/LastVersion.txt");
// Installer path. Its digest is served from the same path with ".sha256" appended.
const QString kInstallerPath = QStringLiteral("/Soft/ZEMTAL-II/setup-ZEMTAL-II.deb");

// 200 KiB of 'd' followed by a distinct tail, 204818 bytes in all, so the byte-for-byte check
// after download also covers the end of the file.
QByteArray installerBytes() {
    return QByteArray(200 * 1024, 'd') + "end of the package";
}
// Builds a checksum answer in the sha256sum layout: hex digest, two spaces, file name, newline.
// Passing a different body yields a digest that will not match the served installer.
HttpAnswer digestOf(const QByteArray& body) {
    return HttpAnswer::ok(QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex() +
                          "  setup-ZEMTAL-II.deb\n");
}

// The running version's comparison number and its successor, as version-file texts.
QByteArray running() {
    // Returns the running version's number, so a server answering with it reports the same
    // version.
    return QByteArray::number(update::comparableVersion(versionMajor(), versionMinor()));
}
// Returns one more than the running number, so it always compares as newer.
QByteArray newer() {
    return QByteArray::number(update::comparableVersion(versionMajor(), versionMinor()) + 1);
}

// Extends AppFixture with a local server and test hooks. The destructor puts the hooks back so no
// later test inherits them.
struct UpdateFixture : AppFixture {
    LocalHttpServer server;
    QStringList opened; // installers handed to the desktop
    // Return value of the fake installer opener. A test sets it to false before downloading to
    // make the hand-off to the desktop fail.
    bool openerSucceeds = true;

    // Points the configured host at the local server and gives requests a five-second timeout. The
    // connection probe is made to always report a connection, and the opener records paths instead
    // of launching anything.
    UpdateFixture() {
        ctx->links.host = server.base();
        ctx->links.timeoutSeconds = 5;
        update::setConnectionProbe([] { return true; });
        // The lambda captures this. It is only safe because the destructor clears the opener
        // before the fixture is destroyed.
        DownloadWindow::setInstallerOpener([this](const QString& path) {
            opened << path;
            return openerSucceeds;
        });
    }
    // Resets the probe, the installer opener and the window openers to their defaults. Clearing
    // the opener here drops the lambda that still points at this fixture.
    ~UpdateFixture() {
        update::setConnectionProbe({});
        DownloadWindow::setInstallerOpener({});
        windowOpeners() = WindowOpeners{};
    }
    QStringList filesInDataFolder(const QString& pattern) const {
        // Hidden files are included, so dot-named files in the data folder also count as
        // leftovers.
        return QDir(root).entryList({pattern}, QDir::Files | QDir::Hidden);
    }
};

} // namespace

class TestAppUpdate : public QObject {
    Q_OBJECT

private slots:
    // Runs once before any test slot.
    void initTestCase() { setUpTestApplication(); }

    void windowShowsTheRunningVersion() {
        UpdateFixture f;
        UpdateWindow w(*f.ctx);
        QCOMPARE(w.windowTitle(), versionText());
        QCOMPARE(child<QLabel>(&w, "LblTitle")->text(), versionText());
        QCOMPARE(child<QPushButton>(&w, "CmdCheck")->text(), u8(updatetext::kCheck));
        QCOMPARE(child<QPushButton>(&w, "CmdExit")->text(), u8(updatetext::kExit));
    }

    // A newer version closes the window without a message, waiting without freezing.
    void newerVersionClosesTheWindow() {
        UpdateFixture f;
        // With hold set, the server keeps the request waiting until release(), which lets the test
        // watch the window while it is still checking.
        HttpAnswer held = HttpAnswer::ok(newer());
        held.hold = true;
        f.server.answer(kVersionPath, held);
        UpdateWindow w(*f.ctx);
        w.show();
        QSignalSpy accepted(&w, &QDialog::accepted);
        child<QPushButton>(&w, "CmdCheck")->click();
        // Title and button change synchronously on the click, before any answer arrives.
        QCOMPARE(w.windowTitle(), u8(updatetext::kPleaseWait));
        QVERIFY(!child<QPushButton>(&w, "CmdCheck")->isEnabled());
        // QTRY keeps the event loop running, so the request reaching the server shows the check
        // does not block the window.
        QTRY_COMPARE_WITH_TIMEOUT(f.server.requests(kVersionPath), 1, 5000); // the window runs meanwhile
        QVERIFY(w.checking());
        f.server.release();
        QTRY_COMPARE_WITH_TIMEOUT(accepted.count(), 1, 5000);
        QVERIFY(w.newerFound());
        // A newer version closes the dialog through accepted() and records no message box.
        QCOMPARE(Dialogs::recorded().size(), size_t(0));
        // A busy cursor set during the check must not be left behind.
        QVERIFY(!QApplication::overrideCursor());
    }

    // Every other answer says so and gives the caption back.
    void otherAnswers_data() {
        QTest::addColumn<QString>("host");       // "server", "closed" or "" (not configured)
        QTest::addColumn<QByteArray>("content"); // the version file ("404": none)
        QTest::addColumn<bool>("connected");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("requests");
        // The server answers with the running number, which counts as the latest version.
        QTest::newRow("same version") << "server" << running() << true << u8(updatetext::kLatestVersion) << 1;
        // An empty version file is reported the same way as an equal version.
        QTest::newRow("empty file") << "server" << QByteArray() << true << u8(updatetext::kLatestVersion)
                                    << 1;
        // With the probe reporting no connection, the check stops before any request, so the
        // expected request count is 0.
        QTest::newRow("no connection") << "server" << newer() << false << u8(updatetext::kNoConnection) << 0;
        // The "404" marker registers no answer, so the server has nothing at the path and the
        // check reports failure after one request.
        QTest::newRow("no version file")
            << "server" << QByteArray("404") << true << u8(updatetext::kCheckFailed) << 1;
        // An empty host gives the link-not-configured message and sends no request.
        QTest::newRow("host not configured") << "" << newer() << true << u8(text::kLinkNotConfigured) << 0;
    }
    void otherAnswers() {
        QFETCH(QString, host);
        QFETCH(QByteArray, content);
        QFETCH(bool, connected);
        QFETCH(QString, message);
        QFETCH(int, requests);
        UpdateFixture f;
        // For the "404" row nothing is registered, so the path stays unanswered.
        if (content != "404") f.server.answer(kVersionPath, HttpAnswer::ok(content));
        if (host.isEmpty()) f.ctx->links.host.clear();
        // Overrides the fixture's always-connected probe for this row. The fixture destructor
        // clears it afterwards.
        update::setConnectionProbe([connected] { return connected; });
        UpdateWindow w(*f.ctx);
        QSignalSpy accepted(&w, &QDialog::accepted);
        // Calls check() directly instead of clicking the button.
        w.check();
        QTRY_COMPARE_WITH_TIMEOUT(Dialogs::recorded().size(), size_t(1), 5000);
        // Only the start of the message is compared. On failure the fixture transcript is printed.
        QVERIFY2(Dialogs::recorded()[0].text.startsWith(message), qPrintable(f.transcript()));
        QCOMPARE(Dialogs::recorded()[0].title, u8(kMessageTitle));
        // After any of these answers, the title, the check button and the cursor return to their
        // idle state.
        QCOMPARE(w.windowTitle(), versionText());
        QVERIFY(child<QPushButton>(&w, "CmdCheck")->isEnabled());
        QCOMPARE(accepted.count(), 0);
        QVERIFY(!w.newerFound());
        QCOMPARE(f.server.requests(kVersionPath), requests);
        QVERIFY(!QApplication::overrideCursor());
    }

    void updateCommandIsEnabledByItsOpener() {
        UpdateFixture f;
        // Without installing the update openers, nothing backs the main window's update command.
        installUpdateOpeners();
        MainWindow m(*f.ctx);
        m.startUp();
        QVERIFY(child<QPushButton>(&m, "CmdUpdate")->isEnabled());
    }

    // The automatic check after start-up: the main window is up and responsive while the
    // server has not answered; the notice comes with a newer version only; never a message.
    void automaticCheck_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("notice");
        QTest::newRow("newer") << newer() << true;
        QTest::newRow("same") << running() << false;
        QTest::newRow("non-numeric") << QByteArray("soon") << false;
        QTest::newRow("not found") << QByteArray("404") << false;
    }
    void automaticCheck() {
        QFETCH(QByteArray, content);
        QFETCH(bool, notice);
        UpdateFixture f;
        // Unlike otherAnswers, the "not found" row is a real 404 status rather than an
        // unregistered path.
        HttpAnswer a = content == "404" ? HttpAnswer::status(404, "Not Found") : HttpAnswer::ok(content);
        a.hold = true;
        f.server.answer(kVersionPath, a);
        installUpdateOpeners();
        MainWindow* m = MainWindow::open(*f.ctx);
        // Delete-on-close is turned off so the test keeps ownership and deletes the window itself
        // at the end.
        m->setAttribute(Qt::WA_DeleteOnClose, false);
        QVERIFY(m->isVisible());
        // The request has reached the held server while the main window is still shown, so
        // start-up did not wait for the answer.
        QTRY_COMPARE_WITH_TIMEOUT(f.server.requests(kVersionPath), 1, 5000);
        QVERIFY(m->isVisible());
        QVERIFY(!child<QWidget>(m, "PanelUpdate")->isVisible());
        f.server.release();
        // The check is finished once no VersionCheck child remains under the main window.
        QTRY_VERIFY_WITH_TIMEOUT(m->findChildren<update::VersionCheck*>().isEmpty(), 5000);
        // The update panel appears only for the "newer" row.
        QCOMPARE(child<QWidget>(m, "PanelUpdate")->isVisible(), notice);
        QCOMPARE(Dialogs::recorded().size(), size_t(0));
        delete m;
    }

    void automaticCheckWithoutServerIsSilent() {
        UpdateFixture f;
        quint16 port;
        {
            LocalHttpServer gone;
            port = quint16(gone.url(QString()).port());
        }
        f.ctx->links.host = QStringLiteral("http://127.0.0.1:%1").arg(port);
        MainWindow m(*f.ctx);
        // Starts the check directly on a main window that was never started up.
        startAutomaticUpdateCheck(*f.ctx, &m);
        QTRY_VERIFY_WITH_TIMEOUT(m.findChildren<update::VersionCheck*>().isEmpty(), 5000);
        QVERIFY(!child<QWidget>(&m, "PanelUpdate")->isVisible());
        QCOMPARE(Dialogs::recorded().size(), size_t(0));
    }

    // A verified installer: the success message, the installer handed to the desktop, the end.
    void verifiedDownloadStartsTheInstaller() {
        UpdateFixture f;
        const QByteArray body = installerBytes();
        f.server.answer(kInstallerPath, HttpAnswer::ok(body));
        // The digest file matches the served body, so verification passes.
        f.server.answer(kInstallerPath + QStringLiteral(".sha256"), digestOf(body));
        DownloadWindow w(*f.ctx);
        QCOMPARE(w.windowTitle(), u8(updatetext::kDownloadTitle));
        auto* command = child<QPushButton>(&w, "CmdDownload");
        QCOMPARE(command->text(), u8(updatetext::kDownload));
        command->click();
        // While the transfer runs, the same button acts as cancel.
        QCOMPARE(command->text(), u8(updatetext::kCancel));
        // Waits until the fixture's end count reaches one, the end the test's own comment expects
        // after a verified hand-off.
        QTRY_COMPARE_WITH_TIMEOUT(f.ended, 1, 5000);
        // The installer is saved in the data folder under its server file name.
        const QString installer = f.ctx->folder.path(QStringLiteral("setup-ZEMTAL-II.deb"));
        QCOMPARE(f.opened, QStringList{installer});
        QCOMPARE(Dialogs::recorded().size(), size_t(1));
        QCOMPARE(Dialogs::recorded()[0].title, u8(updatetext::kSuccessTitle));
        QCOMPARE(Dialogs::recorded()[0].text, u8(updatetext::kDownloadDone));
        QFile file(installer);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The saved file must equal the served body exactly.
        QVERIFY(file.readAll() == body);
        // After finishing, the button caption and the progress bar are reset.
        QCOMPARE(command->text(), u8(updatetext::kDownload));
        QCOMPARE(child<QProgressBar>(&w, "ProgressBar1")->value(), 0);
    }

    // The desktop could not open it: the program stays and says where the file is.
    void installerThatCannotBeStartedIsReported() {
        UpdateFixture f;
        // Makes the fake opener report failure after the installer has been handed over.
        f.openerSucceeds = false;
        const QByteArray body = installerBytes();
        f.server.answer(kInstallerPath, HttpAnswer::ok(body));
        f.server.answer(kInstallerPath + QStringLiteral(".sha256"), digestOf(body));
        DownloadWindow w(*f.ctx);
        // toggle() starts the download just as clicking the button does.
        w.toggle();
        // Two messages are expected. The second must end with the installer's native path so the
        // user can find the file.
        QTRY_COMPARE_WITH_TIMEOUT(Dialogs::recorded().size(), size_t(2), 5000);
        QCOMPARE(f.ended, 0);
        const QString installer = f.ctx->folder.path(QStringLiteral("setup-ZEMTAL-II.deb"));
        QVERIFY2(Dialogs::recorded()[1].text.endsWith(QDir::toNativeSeparators(installer)),
                 qPrintable(f.transcript()));
        // The downloaded installer is kept when it cannot be opened.
        QVERIFY(QFile::exists(installer));
    }

    // An installer that does not match its digest is never handed to the desktop.
    void unverifiedDownloadIsRefused() {
        UpdateFixture f;
        const QByteArray body = installerBytes();
        f.server.answer(kInstallerPath, HttpAnswer::ok(body));
        // Serves the digest of a different body, so verification of the real installer fails.
        f.server.answer(kInstallerPath + QStringLiteral(".sha256"), digestOf(body + "tampered"));
        DownloadWindow w(*f.ctx);
        w.toggle();
        QTRY_COMPARE_WITH_TIMEOUT(Dialogs::recorded().size(), size_t(1), 5000);
        QCOMPARE(Dialogs::recorded()[0].what, QStringLiteral("error"));
        QCOMPARE(Dialogs::recorded()[0].title, u8(updatetext::kErrorTitle));
        QVERIFY(
            Dialogs::recorded()[0].text.startsWith(QStringLiteral("The installer could not be verified")));
        QCOMPARE(f.opened, QStringList());
        QCOMPARE(f.ended, 0);
        // Neither the installer nor any file that starts with its name is left in the data folder.
        QCOMPARE(f.filesInDataFolder(QStringLiteral("setup-ZEMTAL-II.deb*")), QStringList());
        QCOMPARE(child<QPushButton>(&w, "CmdDownload")->text(), u8(updatetext::kDownload));
    }

    // "انصراف" during the transfer: no message and nothing left; the percent label followed
    // the bar while it ran.
    void cancelDuringTheTransfer() {
        UpdateFixture f;
        // The server announces 1000 KiB but sends only 500 KiB and keeps the connection open.
        // Progress stalls at 500 / 1000 = 50%.
        HttpAnswer stalled = HttpAnswer::ok(QByteArray(1000 * 1024, 'x'));
        stalled.sendBytes = 500 * 1024;
        stalled.keepOpen = true;
        f.server.answer(kInstallerPath, stalled);
        DownloadWindow w(*f.ctx);
        auto* command = child<QPushButton>(&w, "CmdDownload");
        command->click();
        QTRY_COMPARE_WITH_TIMEOUT(child<QProgressBar>(&w, "ProgressBar1")->value(), 50, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(child<QLabel>(&w, "LblPercent")->text(), QStringLiteral("50%"), 3000);
        // A second click on the button cancels the running transfer.
        command->click();
        QCOMPARE(command->text(), u8(updatetext::kDownload));
        QCOMPARE(child<QProgressBar>(&w, "ProgressBar1")->value(), 0);
        // Cancelling stops the downloader synchronously, before the event loop runs again.
        QVERIFY(!w.downloader()->running());
        // Gives any late signal from the cancelled transfer time to produce a message, which must
        // not happen.
        QTest::qWait(100);
        QCOMPARE(Dialogs::recorded().size(), size_t(0));
        // A cancelled transfer leaves no partial file behind.
        QCOMPARE(f.filesInDataFolder(QStringLiteral("setup-ZEMTAL-II.deb*")), QStringList());
    }

    void contactLabelsComeFromTheConfiguration() {
        UpdateFixture f;
        f.ctx->links.makerEmail = QStringLiteral("office@example.org");
        // Only the second site entry is non-empty, and that is the one the site label shows.
        f.ctx->links.sites = {QString(), QStringLiteral("www.example.org"), QString()};
        DownloadWindow w(*f.ctx);
        QCOMPARE(child<QLabel>(&w, "LblEmail")->text(), QStringLiteral("office@example.org"));
        QCOMPARE(child<QLabel>(&w, "LblSite")->text(), QStringLiteral("www.example.org"));
        // The destination is the installer's file name inside the data folder.
        QCOMPARE(w.destination(), f.ctx->folder.path(QStringLiteral("setup-ZEMTAL-II.deb")));
    }
};

// Generates main(), which creates the application and runs every private slot in order.
QTEST_MAIN(TestAppUpdate)
#include "test_app_update.moc"
