// One copy of the program per data folder: a second start is refused with its message,
// and a lock left by a copy that crashed does not block the next start.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <cstdio>
#include <cstdlib>

#include "app/instance.h"
#include "app/startuptexts.h"
#include "common/appfixture.h"

using namespace zemtal;
using namespace zemtal::ui;
using namespace zemtal::testing;

class InstanceTest : public QObject {
    Q_OBJECT
private:
    // This test program, started again to play another copy of the program.
    static QProcess* startHolder(const QString& mode, const QString& dir) {
        // The child is this same test executable. main recognises the mode and folder arguments
        // and plays a copy of the program instead of running the tests. The caller owns the
        // returned process.
        auto* p = new QProcess;
        p->setProgram(QCoreApplication::applicationFilePath());
        p->setArguments({mode, dir});
        // The child's stderr goes straight to this process's stderr, while its stdout stays
        // readable for the "locked" line.
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start();
        return p;
    }

private slots:
    void initTestCase() { setUpTestApplication(); }

    void secondCopyIsRefused() {
        QTemporaryDir dir;
        SingleInstance first(dir.path());
        QVERIFY(claimSingleInstance(first));
        // In scripted mode dialogs are recorded instead of shown, and clearing first leaves only
        // this test's dialogs to count.
        Dialogs::setScripted(true);
        Dialogs::clearRecorded();
        SingleInstance second(dir.path());
        // A second instance on the same folder fails to claim it even within one process. It
        // records exactly one information dialog with the already-running text and title.
        QVERIFY(!claimSingleInstance(second));
        QCOMPARE(Dialogs::recorded().size(), size_t(1));
        const Recorded& r = Dialogs::recorded()[0];
        QCOMPARE(r.text, u8(text::kAlreadyRunning));
        QCOMPARE(r.title, u8(text::kAlreadyRunningTitle));
        QCOMPARE(r.kind, MessageKind::Information);
    }

    void unusableFolderIsNotAnotherCopy_data() {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("reason");
        QTest::newRow("folder missing") << "missing"
                                        << "does not exist";
        QTest::newRow("a file, not a folder") << "file"
                                              << "not a folder";
        QTest::newRow("lock name taken by a folder") << "lockdir"
                                                     << "is a folder";
    }

    // A folder where the lock cannot be made at all is reported with the folder and the
    // reason, never as "the program is already running".
    void unusableFolderIsNotAnotherCopy() {
        QFETCH(QString, setup);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        // The data folder is a child of the temporary folder. The "missing" row never creates it,
        // the "file" row makes it a plain file, and the "lockdir" row makes it a folder whose lock
        // name is itself a folder.
        QString root = dir.path() + QStringLiteral("/data");
        if (setup == QLatin1String("file")) {
            QFile f(root);
            QVERIFY(f.open(QIODevice::WriteOnly));
        } else if (setup == QLatin1String("lockdir")) {
            QVERIFY(QDir().mkpath(root + QLatin1Char('/') + QString::fromLatin1(kLockFile)));
        }
        Dialogs::setScripted(true);
        Dialogs::clearRecorded();
        SingleInstance instance(root);
        QVERIFY(!claimSingleInstance(instance));
        // heldByAnother stays false, which is what separates an unusable folder from a folder
        // locked by a running copy.
        QVERIFY(!instance.heldByAnother());
        QCOMPARE(Dialogs::recorded().size(), size_t(1));
        const Recorded& r = Dialogs::recorded()[0];
        QVERIFY2(r.text != u8(text::kAlreadyRunning), qPrintable(r.text));
        // The message names the folder in native separators and holds the row's reason text, and
        // it is a warning rather than information.
        QVERIFY2(r.text.contains(QDir::toNativeSeparators(root)), qPrintable(r.text));
        QVERIFY2(r.text.contains(reason), qPrintable(r.text));
        QCOMPARE(r.kind, MessageKind::Warning);
    }

    void copyRunningInAnotherProcessHoldsTheFolder() {
        QTemporaryDir dir;
        std::unique_ptr<QProcess> holder(startHolder(QStringLiteral("--hold"), dir.path()));
        // The child prints "locked" only after acquire succeeded, so reading that line proves the
        // folder is held before this process tries.
        QVERIFY(holder->waitForReadyRead(10000));
        QCOMPARE(holder->readLine().trimmed(), QByteArray("locked"));
        QTest::qWait(200);
        {
            // The failing instance lives only in this block, so it is gone before the child is
            // killed.
            SingleInstance mine(dir.path());
            QVERIFY(!mine.acquire());
        }
        holder->kill(); // the copy dies without cleaning up
        QVERIFY(holder->waitForFinished(10000));
        // The lock file is still on disk after the kill, so the acquire that follows must succeed
        // over an existing file.
        QVERIFY(QFile::exists(QDir(dir.path()).filePath(QString::fromLatin1(kLockFile))));
        SingleInstance next(dir.path());
        QVERIFY(next.acquire());
    }

    void lockOfACrashedCopyIsTakenOver() {
        QTemporaryDir dir;
        std::unique_ptr<QProcess> crashed(startHolder(QStringLiteral("--crash"), dir.path()));
        QVERIFY(crashed->waitForFinished(10000));
        // std::abort in the child gives CrashExit while it holds the lock, leaving the lock file
        // behind as a crashed copy would.
        QCOMPARE(crashed->exitStatus(), QProcess::CrashExit);
        QVERIFY(QFile::exists(QDir(dir.path()).filePath(QString::fromLatin1(kLockFile))));
        SingleInstance next(dir.path());
        QVERIFY(next.acquire());
    }
};

int main(int argc, char* argv[]) {
    // Child roles: take the lock, then wait to be killed, or crash while holding it.
    if (argc == 3 && (qstrcmp(argv[1], "--hold") == 0 || qstrcmp(argv[1], "--crash") == 0)) {
        QCoreApplication app(argc, argv);
        SingleInstance instance(QString::fromLocal8Bit(argv[2]));
        if (!instance.acquire()) return 3;
        // The crash role aborts right after acquiring, before printing anything.
        if (qstrcmp(argv[1], "--crash") == 0) std::abort();
        std::printf("locked\n");
        std::fflush(stdout);
        // The hold role sleeps until the test kills it and never returns.
        for (;;) QThread::sleep(1);
    }
    // Any other argument list runs the test slots in this process.
    QApplication app(argc, argv);
    InstanceTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_app_instance.moc"
