// Client records private to the account whatever the umask: files created 0600 and folders
// 0700 from the first moment (temporary files included), a data folder left readable by
// an older version tightened at start; and files written whole or not at all.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSqlQuery>
#include <QtTest>

#include <sys/stat.h>

#include "common/fixtures.h"
#include "common/filesizelimit.h"
#include "data/backupfile.h"
#include "data/fileops.h"
#include "data/privatefile.h"

using namespace zemtal::data;
using namespace zemtal::testing;

namespace {

int modeOf(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return -1;
    return int(st.st_mode & 07777);
}

// Every file and folder under root (root included) that group or others have a right on.
QStringList openToOthers(const QString& root) {
    QStringList out;
    if (modeOf(root) & 077) out << root;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (modeOf(path) & 077) out << QStringLiteral("%1 (%2)").arg(path).arg(modeOf(path), 0, 8);
    }
    return out;
}

// The usual umask of a desktop session, for the length of a test.
struct Umask022 {
    mode_t saved = ::umask(022);
    ~Umask022() { ::umask(saved); }
};

} // namespace

class TestPrivateFile : public QObject {
    Q_OBJECT
private slots:
    void atomicFileRights_data();
    void atomicFileRights();
    void atomicFileOnAFullDisk();
    void sessionLeavesNothingForOthers();
    void journalIsPrivate();
    void olderFolderIsTightenedOnce();
};

void TestPrivateFile::atomicFileRights_data() {
    QTest::addColumn<int>("access");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("folderMode");
    QTest::newRow("private") << int(FileAccess::Private) << 0600 << 0700;
    QTest::newRow("ordinary") << int(FileAccess::Ordinary) << 0644 << 0755;
}

// The temporary file already has its final rights while it is being written.
void TestPrivateFile::atomicFileRights() {
    QFETCH(int, access);
    QFETCH(int, mode);
    QFETCH(int, folderMode);
    Umask022 umask;
    QTemporaryDir dir;
    const QString target = dir.filePath("out.csv");
    AtomicFile file(target, FileAccess(access));
    QVERIFY(file.open());
    QCOMPARE(modeOf(file.temporaryPath()), mode);
    QVERIFY(file.write("code,verdict\n"));
    QVERIFY(!QFile::exists(target)); // not under its name before it is complete
    QVERIFY(file.commit().ok);
    QCOMPARE(modeOf(target), mode);
    QFile f(target);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("code,verdict\n"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"out.csv"});
    // A folder made for client records.
    QVERIFY(makeFolder(dir.filePath("a/b"), FileAccess(access)));
    QCOMPARE(modeOf(dir.filePath("a")), folderMode);
    QCOMPARE(modeOf(dir.filePath("a/b")), folderMode);
}

// A write that fails part-way (a full disk) is reported and leaves the old file whole.
void TestPrivateFile::atomicFileOnAFullDisk() {
    QTemporaryDir dir;
    const QString target = dir.filePath("logo.jpg");
    QVERIFY(writeFileWhole(target, "old picture", FileAccess::Private).ok);
    Result r;
    {
        zemtal::testing::FileSizeLimit full(100);
        r = writeFileWhole(target, QByteArray(5000, 'n'), FileAccess::Private);
    }
    QVERIFY(!r.ok);
    QVERIFY2(r.error.contains("logo.jpg"), qPrintable(r.error));
    QFile f(target);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("old picture"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"logo.jpg"});
}

// With the usual umask: a fresh data folder, a registration, a backup (through the window's
// byte copy and through the engine), a restore that keeps NAME.previous, and an answer
// file replaced: nothing in the folder is open to other accounts, and the temporary files
// behind the copies were private before their rename.
void TestPrivateFile::sessionLeavesNothingForOthers() {
    Umask022 umask;
    SeededFolder f;
    QVERIFY(Clients(f.store).create(sampleClient("1")).ok);
    QVERIFY(makeFolder(f.folder.backupFolder(), FileAccess::Private));
    const QString byteCopy = f.folder.backupFolder() + "/a.ZEMTAL-II";
    int tempMode = -1;
    const BackupFile::CopyResult copied =
        BackupFile::copyFile(f.store.filePath(DbFile::Main), byteCopy, {}, [&tempMode](const QString& temp) {
            tempMode = modeOf(temp);
            return QString();
        });
    QVERIFY2(copied.ok, qPrintable(copied.error));
    QCOMPARE(tempMode, 0600);
    const QString engineCopy = f.folder.backupFolder() + "/b.ZEMTAL-II";
    QVERIFY(copyDatabaseFile(f.store, DbFile::Main, engineCopy).ok);
    QVERIFY(Clients(f.store).create(sampleClient("2")).ok);
    QVERIFY(replaceDatabaseFile(f.store, DbFile::Main, engineCopy).ok);
    QVERIFY(QFile::exists(f.store.filePath(DbFile::Main) + kPreviousSuffix));
    const QString answerFile = f.temp.path() + "/client.ZEMTAL-2";
    QVERIFY(copyDatabaseFile(f.store, DbFile::Exchange, answerFile).ok);
    QCOMPARE(modeOf(answerFile), 0600);
    QVERIFY(replaceDatabaseFile(f.store, DbFile::Exchange, answerFile).ok);
    f.store.closeAll();
    const QStringList open = openToOthers(f.folder.root());
    QVERIFY2(open.isEmpty(), qPrintable(open.join('\n')));
}

// The journal of a write in progress takes the rights of its database file.
void TestPrivateFile::journalIsPrivate() {
    Umask022 umask;
    SeededFolder f;
    QSqlDatabase db = f.store.database(DbFile::Main);
    QSqlQuery q(db);
    QVERIFY(q.exec("BEGIN IMMEDIATE"));
    QVERIFY(q.exec("INSERT INTO IDE (Code) VALUES ('x')"));
    QVERIFY(q.exec("PRAGMA cache_spill=1"));
    const QString journal = f.store.filePath(DbFile::Main) + "-journal";
    QVERIFY(QFile::exists(journal));
    QCOMPARE(modeOf(journal), 0600);
    QVERIFY(q.exec("ROLLBACK"));
}

// A folder an older version left readable: the folder, the database files, their kept
// copies and the backups are made private once, with a notice naming them; skins stay
// as they are; the next start finds nothing to change.
void TestPrivateFile::olderFolderIsTightenedOnce() {
    SeededFolder f;
    f.store.closeAll();
    const QString root = f.folder.root();
    const QString main = f.store.filePath(DbFile::Main);
    QVERIFY(makeFolder(f.folder.backupFolder(), FileAccess::Private));
    const QString backup = f.folder.backupFolder() + "/old.ZEMTAL-II";
    QVERIFY(QFile::copy(main, backup));
    QVERIFY(QFile::copy(main, main + kPreviousSuffix));
    const QString skin = f.folder.skinFolder() + "/1.skn";
    for (const QString& path :
         {main, main + kPreviousSuffix, backup, f.store.filePath(DbFile::Settings), skin})
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0644) == 0);
    for (const QString& path : {root, f.folder.backupFolder()})
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0755) == 0);

    const AccessReport first = tightenDataFolder(f.folder);
    QVERIFY(first.untouchable.isEmpty());
    for (const QString& path : {root, main, main + kPreviousSuffix, backup,
                                f.store.filePath(DbFile::Settings), f.folder.backupFolder()})
        QVERIFY2(first.tightened.contains(QDir::toNativeSeparators(path)), qPrintable(path));
    QVERIFY(!first.tightened.contains(QDir::toNativeSeparators(skin)));
    QVERIFY(first.notice().contains(QDir::toNativeSeparators(main)));
    QCOMPARE(modeOf(root), 0700);
    QCOMPARE(modeOf(main), 0600);
    QCOMPARE(modeOf(backup), 0600);
    QCOMPARE(modeOf(skin), 0644);
    QVERIFY(tightenDataFolder(f.folder).isEmpty());
    QVERIFY(f.store.checkFiles().isEmpty());
}

QTEST_GUILESS_MAIN(TestPrivateFile)
#include "test_privatefile.moc"
