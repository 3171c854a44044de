// Backup and restore: the proposed name, the byte copy (temporary file renamed when
// complete), the existing-file question, and a restore that refuses a file that is not a
// database of this program and replaces the live database whole.
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "common/appfixture.h"
#include "common/pgserver.h"
#include "data/backupfile.h"
#include "data/fileops.h"
#include "gui/backup/backuptexts.h"
#include "gui/backup/backupwindow.h"

using namespace zemtal;
using namespace zemtal::ui;
using namespace zemtal::testing;

namespace {

// Deterministic bytes in which each 4048-byte chunk differs: byte i is (7i + i / 4048) & 0xff.
// Byte 1 is 7, and byte 4048 is 28337 & 0xff = 177 instead of byte 0's 0, so a chunk written in
// the wrong place or twice changes the result.
QByteArray pattern(qint64 n) {
    QByteArray b(n, Qt::Uninitialized);
    for (qint64 i = 0; i < n; ++i) b[i] = char((i * 7 + i / 4048) & 0xff);
    return b;
}

} // namespace

class BackupTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { setUpTestApplication(); }

    void proposedName() {
        // 28 July 2020 is 7 Mordad 1399.
        QCOMPARE(data::BackupFile::proposedName(QDate(2020, 7, 28), QTime(9, 5)),
                 QStringLiteral("ZEMTAL-II") + u8(data::BackupFile::kNameHead) + QStringLiteral("1399.5.7") +
                     u8(data::BackupFile::kNameTime) + QStringLiteral("9.05") +
                     u8(data::BackupFile::kNameEnd) + u8(data::BackupFile::kExtension));
        // The hour is written without padding and the minutes with two digits, so 9:05 gives
        // "9.05" and 23:59 gives "23.59".
        QCOMPARE(data::BackupFile::timeText(QTime(23, 59)), QStringLiteral("23.59"));
        QCOMPARE(data::BackupFile::chooserFilter(), QStringLiteral("Database Backup (*.ZEMTAL-II)"));
    }

    void byteCopy_data() {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<qint64>("oldSize"); // -1: no file there before
        // Sizes around the 4048-byte chunk: empty, exactly one and exactly three chunks, 10000
        // bytes (two chunks and 1904 more) over a larger file, which must be cut short, and 9000
        // bytes over a smaller one.
        QTest::newRow("empty") << qint64(0) << qint64(-1);
        QTest::newRow("one chunk exactly") << qint64(4048) << qint64(-1);
        QTest::newRow("three chunks exactly") << qint64(3 * 4048) << qint64(-1);
        QTest::newRow("with a remainder, over a larger file") << qint64(10000) << qint64(50000);
        QTest::newRow("over a smaller file") << qint64(9000) << qint64(10);
    }
    void byteCopy() {
        QFETCH(qint64, size);
        QFETCH(qint64, oldSize);
        QTemporaryDir dir;
        const QString from = dir.filePath(QStringLiteral("source.mdb"));
        const QString to = dir.filePath(QStringLiteral("backup.ZEMTAL-II"));
        writeBytes(from, pattern(size));
        if (oldSize >= 0) writeBytes(to, QByteArray(oldSize, 'x'));
        int chunks = 0;
        // The callback runs once per chunk copied.
        const data::BackupFile::CopyResult r = data::BackupFile::copyFile(from, to, [&chunks] { ++chunks; });
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(fileBytes(to), pattern(size));
        // Rounds up: 0 gives 0 chunks, 4048 gives 1, 10000 gives 3 and 9000 gives 3.
        QCOMPARE(chunks, int((size + 4047) / 4048));
        // No temporary file left behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
    }

    void failedCopyLeavesTheDestination() {
        QTemporaryDir dir;
        const QString to = dir.filePath(QStringLiteral("old.ZEMTAL-II"));
        writeBytes(to, "old backup");
        // A missing source fails with an error, and the old backup at the destination keeps its
        // bytes.
        const data::BackupFile::CopyResult r =
            data::BackupFile::copyFile(dir.filePath(QStringLiteral("missing.mdb")), to);
        QVERIFY(!r.ok);
        QVERIFY(!r.error.isEmpty());
        QCOMPARE(fileBytes(to), QByteArray("old backup"));
        // A destination in a folder that does not exist fails too.
        QVERIFY(!data::BackupFile::copyFile(to, dir.filePath(QStringLiteral("no/such/folder/x"))).ok);
    }

    void backupCommand_data() {
        QTest::addColumn<QString>("path");    // relative to a temporary folder; empty: none typed
        QTest::addColumn<bool>("existing");   // a larger file is there already
        QTest::addColumn<QVariant>("answer"); // to the replace question
        QTest::addColumn<QString>("lastMessage");
        QTest::addColumn<bool>("made");
        QTest::newRow("no path") << QString() << false << QVariant() << u8(text::kNeedBackupPath) << false;
        QTest::newRow("new file") << "a.ZEMTAL-II" << false << QVariant() << u8(text::kBackupMade) << true;
        QTest::newRow("existing, No")
            << "b.ZEMTAL-II" << true << QVariant(false) << u8(text::kBackupNotMade) << false;
        QTest::newRow("existing and larger, Yes")
            << "c.ZEMTAL-II" << true << QVariant(true) << u8(text::kBackupMade) << true;
    }
    void backupCommand() {
        QFETCH(QString, path);
        QFETCH(bool, existing);
        QFETCH(QVariant, answer);
        QFETCH(QString, lastMessage);
        QFETCH(bool, made);
        AppFixture f;
        f.registerClient(f.client(QStringLiteral("12")));
        QTemporaryDir out;
        const QString target = path.isEmpty() ? QString() : out.filePath(path);
        // 4 MiB of 'o', the "larger file" of the existing rows, so a backup written over it shows
        // that it was cut to the database's size.
        const QByteArray old(4 * 1024 * 1024, 'o');
        if (existing) writeBytes(target, old);
        // A reply is queued only for rows that expect the replace question.
        if (answer.isValid()) Dialogs::pushAnswer(answer);
        BackupWindow w(*f.ctx);
        child<QLineEdit>(&w, "TxtBackupPath")->setText(QDir::toNativeSeparators(target)); // typed by hand
        QCOMPARE(w.backup(), made);
        QCOMPARE(Dialogs::recorded().back().text, lastMessage);
        // The question is recorded exactly in the rows where a file was already there.
        const bool asked = std::any_of(Dialogs::recorded().begin(), Dialogs::recorded().end(),
                                       [](const Recorded& r) { return r.what == QLatin1String("question"); });
        QCOMPARE(asked, existing);
        // A made backup equals the live main database byte for byte. A refused one leaves the old
        // file untouched.
        if (made)
            QCOMPARE(fileBytes(target), fileBytes(f.store().filePath(data::DbFile::Main)));
        else if (existing)
            QCOMPARE(fileBytes(target), old);
        // A successful backup raises f.ended once, and a refused one not at all.
        QCOMPARE(f.ended, made ? 1 : 0);
        // The backup is a database this program restores.
        if (made) QVERIFY(data::checkDatabaseFile(target, data::DbFile::Main));
    }

    // A save made through the application's connection while the backup runs (another
    // window's save) is kept: it does not run inside the backup's transaction, and the
    // backup is a consistent copy from before or after it.
    void saveDuringTheBackupIsKept() {
        AppFixture f;
        f.registerClient(f.client(QStringLiteral("12")));
        QTemporaryDir out;
        const QString target = out.filePath(QStringLiteral("during.ZEMTAL-II"));
        BackupWindow w(*f.ctx);
        child<QLineEdit>(&w, "TxtBackupPath")->setText(target);
        // Starts as a failure, so the check below also shows that the queued save ran at all.
        data::Result saved = data::Result::failure(QStringLiteral("never ran"));
        // A zero-delay timer runs only when events are processed, which can happen only while
        // backup() runs, so the save happens during the backup.
        QTimer::singleShot(0, [&] {
            saved =
                data::Clients(f.store()).saveInterpretation(QStringLiteral("12"), QStringLiteral("during"));
        });
        QVERIFY2(w.backup(), qPrintable(AppFixture::transcript()));
        QVERIFY2(saved.ok, qPrintable(saved.error));
        QCOMPARE(data::Clients(f.store()).find(QStringLiteral("12"))->interpretation,
                 QStringLiteral("during"));
        QVERIFY(data::checkDatabaseFile(target, data::DbFile::Main));
    }

    void chooserProposesTheDatedName() {
        AppFixture f;
        BackupWindow w(*f.ctx);
        Dialogs::pushAnswer(QStringLiteral("/somewhere/chosen.ZEMTAL-II"));
        w.chooseDestination();
        const Recorded& r = Dialogs::recorded().back();
        QCOMPARE(r.what, QStringLiteral("save-file"));
        // The chooser's starting path is the backup folder, which exists by then, followed by the
        // dated name.
        const QString proposed = r.text; // the chooser's start: folder and proposed name
        QVERIFY2(proposed.startsWith(f.ctx->folder.backupFolder() + QLatin1Char('/')), qPrintable(proposed));
        QVERIFY(QFileInfo(f.ctx->folder.backupFolder()).isDir());
        QVERIFY(QFileInfo(proposed).fileName().startsWith(QStringLiteral("ZEMTAL-II") +
                                                          u8(data::BackupFile::kNameHead)));
        QVERIFY(proposed.endsWith(u8(data::BackupFile::kNameEnd) + u8(data::BackupFile::kExtension)));
        // The chosen path is written into the field in native separators.
        QCOMPARE(child<QLineEdit>(&w, "TxtBackupPath")->text(),
                 QDir::toNativeSeparators(QStringLiteral("/somewhere/chosen.ZEMTAL-II")));
    }

    void restoreRefusals_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QVariant>("answer");
        QTest::addColumn<QString>("lastMessageStart");
        QTest::addColumn<QString>("what"); // how it was shown: "message", or "error" (error icon)
        const QString message = QStringLiteral("message");
        QTest::newRow("no path") << "none" << QVariant() << u8(text::kNeedRestorePath) << message;
        QTest::newRow("answered No") << "good" << QVariant(false) << u8(text::kRestoreNotDone) << message;
        QTest::newRow("a text file") << "text" << QVariant(true) << u8(text::kRestoreRefused) << message;
        QTest::newRow("another database")
            << "foreign-db" << QVariant(true) << u8(text::kRestoreRefused) << message;
        QTest::newRow("a database cut short")
            << "truncated" << QVariant(true) << u8(text::kRestoreRefused) << message;
        QTest::newRow("no such file") << "missing" << QVariant(true) << u8(text::kRestoreRefused) << message;
        // A good backup whose copy over the database fails is reported as a failed copy.
        QTest::newRow("the copy fails")
            << "copy-fails" << QVariant(true) << u8(text::kCopyFailed) + QStringLiteral("\n")
            << QStringLiteral("error");
    }
    void restoreRefusals() {
        QFETCH(QString, kind);
        QFETCH(QVariant, answer);
        QFETCH(QString, lastMessageStart);
        QFETCH(QString, what);
        AppFixture f;
        f.registerClient(f.client(QStringLiteral("12")));
        const QString live = f.store().filePath(data::DbFile::Main);
        const QByteArray before = fileBytes(live);
        QTemporaryDir dir;
        QString source = dir.filePath(QStringLiteral("x.ZEMTAL-II"));
        if (kind == QLatin1String("none")) {
            source.clear();
        } else if (kind == QLatin1String("good")) {
            QVERIFY(QFile::copy(live, source));
        } else if (kind == QLatin1String("text")) {
            writeBytes(source, "just some notes\n");
        } else if (kind == QLatin1String("foreign-db")) {
            // The settings database is a database, but not the main one.
            QVERIFY(QFile::copy(f.store().filePath(data::DbFile::Settings), source));
        } else if (kind == QLatin1String("truncated")) {
            // The first half of a real database.
            writeBytes(source, before.left(before.size() / 2));
        } else if (kind == QLatin1String("copy-fails")) {
            QVERIFY(QFile::copy(live, source));
            // The replaced file cannot be kept aside: a folder holds its place.
            const QString previous = live + QLatin1String(data::kPreviousSuffix);
            QVERIFY(QDir().mkpath(previous));
            writeBytes(previous + QStringLiteral("/in-the-way"), "x");
        }
        if (answer.isValid()) Dialogs::pushAnswer(answer);
        BackupWindow w(*f.ctx);
        child<QLineEdit>(&w, "TxtRestorePath")->setText(source);
        // Every refusal leaves the live database byte for byte as it was, does not end the
        // program, and keeps client "12".
        QVERIFY(!w.restore());
        QVERIFY2(Dialogs::recorded().back().text.startsWith(lastMessageStart),
                 qPrintable(AppFixture::transcript()));
        QCOMPARE(Dialogs::recorded().back().what, what);
        QCOMPARE(fileBytes(live), before);
        QCOMPARE(f.ended, 0);
        QVERIFY(data::Clients(f.store()).exists(QStringLiteral("12")));
    }

    void restoreReplacesTheDatabase() {
        AppFixture f;
        f.registerClient(f.client(QStringLiteral("12")));
        QTemporaryDir dir;
        const QString backupFile = dir.filePath(QStringLiteral("kept.ZEMTAL-II"));
        {
            BackupWindow w(*f.ctx);
            child<QLineEdit>(&w, "TxtBackupPath")->setText(backupFile);
            // The backup's window is destroyed in this inner block before the later changes are
            // made.
            QVERIFY(w.backup());
        }
        // Later work that the restore takes back.
        QVERIFY(data::Clients(f.store()).remove(QStringLiteral("12")));
        f.registerClient(f.client(QStringLiteral("13")));
        // The database as it is just before the restore, to compare with the copy kept beside it.
        const QByteArray beforeRestore = fileBytes(f.store().filePath(data::DbFile::Main));

        Dialogs::clearRecorded();
        Dialogs::pushAnswer(true);
        BackupWindow w(*f.ctx);
        child<QLineEdit>(&w, "TxtRestorePath")->setText(backupFile);
        QVERIFY2(w.restore(), qPrintable(AppFixture::transcript()));
        QCOMPARE(Dialogs::recorded().back().text, u8(text::kRestored));
        // One for the backup and one for the restore.
        QCOMPARE(f.ended, 2);
        data::Clients clients(f.store());
        QVERIFY(clients.exists(QStringLiteral("12")));
        QVERIFY(!clients.exists(QStringLiteral("13")));
        // The replaced database is kept beside it.
        QCOMPARE(fileBytes(f.store().filePath(data::DbFile::Main) + QLatin1String(data::kPreviousSuffix)),
                 beforeRestore);
    }

    // With the main database on a server (zemtal2.ini names it) the window's backup writes
    // the same kind of file, and its restore puts that file's rows back on the server.
    void backupAndRestoreOnAServer() {
        PgServer server;
        // Needs a running database server.
        REQUIRE_PG_SERVER(server);
        AppFixture f;
        {
            QFile ini(f.root + QStringLiteral("/zemtal2.ini"));
            QVERIFY(ini.open(QIODevice::Append));
            // A database url appended to the ini moves the main database to a new database on the
            // server.
            ini.write("\n[database]\nurl=" + server.url(server.createDatabase()).toUtf8() + "\n");
        }
        // The old connections are closed and the context is rebuilt, so the new setting takes
        // effect.
        f.ctx->store.closeAll();
        f.ctx = std::make_unique<AppContext>(f.root);
        QVERIFY(f.store().onServer(data::DbFile::Main));
        QVERIFY(f.store().checkFiles().isEmpty());
        f.registerClient(f.client(QStringLiteral("12")));
        QTemporaryDir dir;
        const QString backupFile = dir.filePath(QStringLiteral("server.ZEMTAL-II"));
        {
            BackupWindow w(*f.ctx);
            child<QLineEdit>(&w, "TxtBackupPath")->setText(backupFile);
            QVERIFY2(w.backup(), qPrintable(AppFixture::transcript()));
        }
        QVERIFY(data::checkDatabaseFile(backupFile, data::DbFile::Main).ok);
        QVERIFY(data::Clients(f.store()).remove(QStringLiteral("12")));
        f.registerClient(f.client(QStringLiteral("13")));

        Dialogs::clearRecorded();
        Dialogs::pushAnswer(true);
        BackupWindow w(*f.ctx);
        child<QLineEdit>(&w, "TxtRestorePath")->setText(backupFile);
        QVERIFY2(w.restore(), qPrintable(AppFixture::transcript()));
        QCOMPARE(Dialogs::recorded().back().text, u8(text::kRestored));
        data::Clients clients(f.store());
        QVERIFY(clients.exists(QStringLiteral("12")));
        QVERIFY(!clients.exists(QStringLiteral("13")));
        // The folder's own file was never written.
        QVERIFY(
            !data::Clients(data::Store(data::DataFolder(f.root), QString())).exists(QStringLiteral("12")));
        f.ctx->store.closeAll();
    }

    void closingTheWindowEndsTheProgram() {
        AppFixture f;
        BackupWindow w(*f.ctx);
        w.show();
        QVERIFY(!w.busy());
        QVERIFY(w.close());
        // Closing the idle window counts one program end.
        QCOMPARE(f.ended, 1); // closing the window ends the program
    }
};

QTEST_MAIN(BackupTest)
#include "test_app_backup.moc"
