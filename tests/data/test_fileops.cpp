// Whole-file operations: the database check (damaged, foreign and wrong-layout files are
// refused), atomic replacement that keeps NAME.previous and leaves the live file untouched
// on refusal, a consistent copy of an open database, and the start-up check.
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

#include "common/fixtures.h"
#include "data/fileops.h"
#include "data/recordset.h"

using namespace zemtal::data;
using namespace zemtal::testing;

namespace {

// A SQLite file built with the given statements.
void makeDatabase(const QString& path, const QStringList& statements) {
    {
        // The connection is registered under the fixed name "maker", so calls to makeDatabase
        // cannot overlap; the inner block exists so the handle and query are gone before
        // removeDatabase runs.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "maker");
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery q(db);
        // Each statement runs on its own, and a failing one fails the test with the statement text
        // as the message; QVERIFY here leaves only this helper, not the calling test.
        for (const QString& s : statements) QVERIFY2(q.exec(s), qPrintable(s));
        db.close();
    }
    // Called outside the block so no QSqlDatabase or QSqlQuery copy is still alive; Qt warns about
    // removing a connection that is still in use, and the name becomes free for the next call.
    QSqlDatabase::removeDatabase("maker");
}

// Builds the exchange layout: Answer holds Code and item columns "1".."100", and B2 holds Code,
// "Group" and items "101" up to lastItem. With the default of 175 every item exists; with 174, as
// in the "no175" row, column "175" is missing. Numbered names and Group are quoted because bare
// digits and the keyword are not plain identifiers.
QString answerTables(int lastItem = 175) {
    QStringList a{"Code TEXT"}, b{"Code TEXT", "\"Group\" TEXT"};
    for (int i = 1; i <= 100; ++i) a << QString("\"%1\" TEXT").arg(i);
    for (int i = 101; i <= lastItem; ++i) b << QString("\"%1\" TEXT").arg(i);
    // The two CREATE statements are joined by ';' so callers can split them back into separate
    // statements for makeDatabase, which runs them one exec at a time.
    return QString("CREATE TABLE Answer (%1);CREATE TABLE B2 (%2)").arg(a.join(','), b.join(','));
}

// Leaves the file as a writer killed in the middle of its commit leaves it: pages of an
// unfinished transaction already written into the file, and beside it the journal that
// undoes them. The rows the writer was adding go into `table`.
void leaveHotJournal(const QString& live, const QString& table, const QString& scratch) {
    // The writer works on a scratch copy; the live file is only overwritten at the end with the
    // mid-transaction state, so the test never depends on killing a real process.
    QVERIFY(QFile::copy(live, scratch));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "killed-writer");
        db.setDatabaseName(scratch);
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec("PRAGMA cache_size=2")); // pages spill into the file before the commit
        // BEGIN IMMEDIATE takes the write lock before the inserts, so the rollback journal records
        // each original page the inserts change.
        QVERIFY(q.exec("BEGIN IMMEDIATE"));
        // The column to fill depends on the table: "code" for Taff, "Code" for IDE and "Name" for
        // any other (Theme in the tests). The same mapping is repeated in killedWriterIsRolledBack
        // and must stay in step.
        const QString column = table == "Taff" ? "code" : table == "IDE" ? "Code" : "Name";
        // 2000 rows of a 300-character filler are far more than a two-page cache holds, so dirty
        // pages have to be written into the file before any commit.
        const QString filler(300, QChar('x'));
        // Every row starts with "half-" followed by its number, which is what the later LIKE
        // 'half-%' count looks for.
        for (int i = 0; i < 2000; ++i)
            QVERIFY(q.exec(QString("INSERT INTO \"%1\" (\"%2\") VALUES ('half-%3-%4')")
                               .arg(table, column)
                               .arg(i)
                               .arg(filler)));
        // Confirms the transaction has written its journal before anything is copied; without a
        // non-empty journal the copied pair would not be a journal to roll back.
        QVERIFY(QFileInfo(scratch + "-journal").size() > 0);
        // The state a kill leaves behind, copied while the transaction is still open.
        QFile::remove(live);
        QVERIFY(QFile::copy(scratch, live));
        // The journal is copied under the live name plus "-journal", the name SQLite looks for
        // beside a database, so the next opener of live finds the undo pages next to the
        // half-written file.
        QVERIFY(QFile::copy(scratch + "-journal", live + "-journal"));
        // This rollback touches only the scratch copy; live keeps the uncommitted pages and its
        // copied journal.
        q.exec("ROLLBACK");
        db.close();
    }
    QSqlDatabase::removeDatabase("killed-writer");
}

// Returns -1 when the query cannot run or gives no row, for example when the table does not exist,
// so a result of 0 means the count really ran. The where text is pasted into the SQL as it stands.
int countRows(const QString& path, const QString& table, const QString& where) {
    int n = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "counter");
        db.setDatabaseName(path);
        db.open();
        QSqlQuery q(db);
        if (q.exec(QString("SELECT COUNT(*) FROM \"%1\" WHERE %2").arg(table, where)) && q.next())
            n = q.value(0).toInt();
        // The statement is finished before close so the connection is not closed with a query
        // still active.
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase("counter");
    return n;
}

// Lists plain files only, hidden ones included, sorted by name so two listings of the same folder
// compare equal.
QStringList filesIn(const QString& dir) {
    return QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

class TestFileOps : public QObject {
    Q_OBJECT
private slots:
    void check_data();
    void check();
    void refusedReplacementLeavesLiveFileUntouched_data();
    void refusedReplacementLeavesLiveFileUntouched();
    void replacementKeepsPrevious();
    void replacementWhileRecordSetsAreOpen();
    void copyOfAnOpenDatabase();
    void copyFailureLeavesTargetAlone();
    void startupCheckNamesTheFile_data();
    void startupCheckNamesTheFile();
    void killedWriterIsRolledBack_data();
    void killedWriterIsRolledBack();
    void lockedFileIsBusyNotForeign();
    void restoreReachesProgramsThatHaveTheFileOpen();
    void restoreWaitsForAWriter();
};

// Each row names a candidate kind that check() builds, the layout it is checked against, whether
// it must pass, and a word the refusal must contain; an empty reason matches any message, since
// contains("") is true.
void TestFileOps::check_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("layout");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("reason"); // a word the refusal must contain
    const int exchange = int(DbFile::Exchange), mainDb = int(DbFile::Main);
    QTest::newRow("answer file") << "answers" << exchange << true << QString();
    QTest::newRow("answer file in capitals") << "answers-upper" << exchange << true << QString();
    QTest::newRow("main database as main") << "main" << mainDb << true << QString();
    // The check is not symmetric: the main database passes as an answer file, but an answer file
    // checked as main is refused with IDE in the message.
    QTest::newRow("main database as answer file") << "main" << exchange << true << QString();
    QTest::newRow("answer file as main database") << "answers" << mainDb << false << "IDE";
    QTest::newRow("missing file") << "missing" << exchange << false << "exist";
    QTest::newRow("empty file") << "empty" << exchange << false << "not a database";
    QTest::newRow("text file") << "text" << exchange << false << "not a database";
    // Truncated and damaged files must only be refused and name the path, whatever the wording.
    QTest::newRow("truncated database") << "truncated" << mainDb << false << "";
    QTest::newRow("damaged pages") << "damaged" << mainDb << false << "";
    QTest::newRow("foreign database") << "foreign" << exchange << false << "Answer";
    QTest::newRow("answer file without item 175") << "no175" << exchange << false << "175";
    QTest::newRow("folder") << "folder" << exchange << false << "not a file";
}

void TestFileOps::check() {
    QFETCH(QString, kind);
    QFETCH(int, layout);
    QFETCH(bool, accepted);
    QFETCH(QString, reason);
    SeededFolder f;
    // Enough rows to fill many pages, in one statement.
    f.exec(DbFile::Main,
           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
           "INSERT INTO IDE (Code, FName, Taf) SELECT i, 'name' || i, hex(randomblob(64)) FROM n");
    // The store's connections are closed before the main file's bytes are read, so the copy is
    // taken from a file the store holds no connection to.
    f.store.closeAll();
    const QString path = f.temp.path() + "/candidate";
    // These bytes are the base for the "main", "truncated" and "damaged" candidates; 2000 rows
    // with 128 hex characters each spread over many 4096-byte blocks, so a third of the file is a
    // cut-off database.
    const QByteArray main = fileBytes(f.store.filePath(DbFile::Main));
    if (kind == "answers")
        makeDatabase(path, answerTables().split(';'));
    else if (kind == "answers-upper")
        makeDatabase(path, answerTables().toUpper().split(';'));
    else if (kind == "main")
        writeBytes(path, main);
    else if (kind == "empty")
        writeBytes(path, {});
    else if (kind == "text")
        writeBytes(path, "Code,1,2,3\n1,1,2,1\n");
    else if (kind == "truncated")
        writeBytes(path, main.left(main.size() / 3));
    else if (kind == "damaged") {
        QByteArray b = main;
        // Starting at offset 8192 and stopping before the last 4096-byte block, 200 bytes at
        // offset 100 of each block are overwritten; the first two blocks, with the header, stay
        // intact so the file still opens as a database. For a 40960-byte file the blocks at 8192,
        // 12288 … 32768 are hit.
        for (int i = 4096 * 2; i < b.size() - 4096; i += 4096)
            b.replace(i + 100, 200, QByteArray(200, '\xA5'));
        writeBytes(path, b);
    } else if (kind == "foreign")
        makeDatabase(path, {"CREATE TABLE customers (id, name)"});
    else if (kind == "no175")
        makeDatabase(path, answerTables(174).split(';'));
    else if (kind == "folder")
        QVERIFY(QDir().mkpath(path));
    // Taken for every kind, the missing file and the folder included, so the final compare shows
    // the check neither creates nor alters anything.
    const QByteArray before = fileBytes(path);
    const Result r = checkDatabaseFile(path, DbFile(layout));
    QCOMPARE(r.ok, accepted);
    if (!accepted) {
        // Every refusal must name the candidate with native separators, backslashes on Windows.
        QVERIFY2(r.error.contains(QDir::toNativeSeparators(path)), qPrintable(r.error));
        QVERIFY2(r.error.contains(reason), qPrintable(r.error));
    }
    QCOMPARE(fileBytes(path), before); // the check never writes
}

void TestFileOps::refusedReplacementLeavesLiveFileUntouched_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("text") << QByteArray("not a database at all\n");
    // The 16-byte SQLite header, its trailing NUL kept by giving the size; the check has to look
    // past a correct header to refuse the garbage after it.
    QTest::newRow("sqlite header, garbage after")
        << QByteArray("SQLite format 3\0", 16) + QByteArray(5000, 'x');
    QTest::newRow("empty") << QByteArray();
}

void TestFileOps::refusedReplacementLeavesLiveFileUntouched() {
    QFETCH(QByteArray, content);
    SeededFolder f;
    Clients clients(f.store);
    QVERIFY(clients.create(sampleClient("1")).ok);
    const QString source = f.temp.path() + "/incoming.ZEMTAL-II";
    writeBytes(source, content);
    // Closed before the snapshot, so the bytes and the folder listing are those of files no store
    // connection holds open.
    f.store.closeAll();
    const QString live = f.store.filePath(DbFile::Main);
    const QByteArray before = fileBytes(live);
    const QStringList filesBefore = filesIn(f.folder.root());
    const Result r = replaceDatabaseFile(f.store, DbFile::Main, source);
    QVERIFY(!r.ok);
    // The refusal names the source file, not only the live one.
    QVERIFY(r.error.contains("incoming.ZEMTAL-II"));
    QCOMPARE(fileBytes(live), before);
    QCOMPARE(filesIn(f.folder.root()), filesBefore); // no temporary or .previous left behind
    // The store still reads the untouched file and its client after the refusal.
    QVERIFY(clients.exists("1"));
}

void TestFileOps::replacementKeepsPrevious() {
    SeededFolder f;
    Clients clients(f.store);
    QVERIFY(clients.create(sampleClient("old")).ok);
    // An answer file holding one answered row, replacing the exchange database.
    const QString source = f.temp.path() + "/client.ZEMTAL-2";
    QStringList statements = answerTables().split(';');
    // 'x''1' is SQL for the text x'1, which the RecordSet check below reads back, showing the row
    // came through the replacement intact.
    statements << "INSERT INTO Answer (Code, \"1\", \"100\") VALUES ('x''1', '1', '2')";
    makeDatabase(source, statements);
    const QString live = f.store.filePath(DbFile::Exchange);
    const QByteArray firstLive = fileBytes(live);
    QVERIFY2(replaceDatabaseFile(f.store, DbFile::Exchange, source).ok, "replace");
    // The live file now has the source's content, and .previous holds exactly the bytes that were
    // live before.
    QCOMPARE(pageBytes(live), pageBytes(source));
    QCOMPARE(fileBytes(live + ".previous"), firstLive);
    RecordSet answer(f.store, DbFile::Exchange, "Answer");
    QCOMPARE(answer.get("Code"), QString("x'1"));
    QCOMPARE(answer.get("100"), QString("2"));
    // The next replacement keeps the file it replaces.
    const QByteArray secondLive = fileBytes(live);
    const QString source2 = f.temp.path() + "/other.ZEMTAL-2";
    makeDatabase(source2, answerTables().split(';'));
    QVERIFY(replaceDatabaseFile(f.store, DbFile::Exchange, source2).ok);
    QCOMPARE(fileBytes(live + ".previous"), secondLive);
    QCOMPARE(pageBytes(live), pageBytes(source2));
    // A file replacing itself is refused.
    QVERIFY(!replaceDatabaseFile(f.store, DbFile::Exchange, live).ok);
}

void TestFileOps::replacementWhileRecordSetsAreOpen() {
    SeededFolder f;
    Clients clients(f.store);
    QVERIFY(clients.create(sampleClient("backup-client")).ok);
    const QString backup = f.temp.path() + "/b.ZEMTAL-II";
    // The backup is taken while only "backup-client" exists; "later" is added afterwards so the
    // restore visibly removes it.
    QVERIFY(copyDatabaseFile(f.store, DbFile::Main, backup).ok);
    QVERIFY(clients.create(sampleClient("later")).ok);
    RecordSet ide(f.store, DbFile::Main, "IDE");
    QCOMPARE(ide.count(), 2);
    QVERIFY(replaceDatabaseFile(f.store, DbFile::Main, backup).ok);
    // The RecordSet opened before the replacement shows the restored file's single row after
    // refresh.
    ide.refresh();
    QCOMPARE(ide.count(), 1);
    QCOMPARE(ide.get("Code"), QString("backup-client"));
    QVERIFY(!clients.exists("later"));
    // The store can still write after the replacement, and the file it writes passes the main
    // check.
    QVERIFY(clients.create(sampleClient("after")).ok);
    QVERIFY(checkDatabaseFile(f.store.filePath(DbFile::Main), DbFile::Main).ok);
}

void TestFileOps::copyOfAnOpenDatabase() {
    SeededFolder f;
    Clients clients(f.store);
    for (int i = 0; i < 50; ++i) QVERIFY(clients.create(sampleClient(QString::number(i))).ok);
    RecordSet ide(f.store, DbFile::Main, "IDE");
    // The pending row exists only in the RecordSet, uncommitted; the copy must not contain it.
    ide.add(); // a window with a pending, uncommitted row
    ide.set("Code", "pending");
    const QString target = f.temp.path() + "/copy.ZEMTAL-II";
    // The target starts as 4 MiB of 'z', larger than the copy, so a copy that overwrote in place
    // would leave a tail of 'z' that the later search would find.
    writeBytes(target, QByteArray(4 * 1024 * 1024, 'z')); // an older, larger file
    QVERIFY(copyDatabaseFile(f.store, DbFile::Main, target).ok);
    QVERIFY(checkDatabaseFile(target, DbFile::Main).ok);
    QVERIFY(!fileBytes(target).contains(QByteArray(4096, 'z')));
    // The copy is opened through a separate folder and store so its content is read without
    // touching the original store.
    DataFolder other(f.temp.path() + "/other");
    QDir().mkpath(other.root());
    QVERIFY(QFile::copy(target, other.path(kMainDatabaseFile)));
    Store otherStore(other);
    RecordSet copied(otherStore, DbFile::Main, "IDE");
    QCOMPARE(copied.count(), 50);
    QVERIFY(copied.filter("Code", "49"));
    QVERIFY(!copied.isEmpty());
    QVERIFY(copied.filter("Code", "pending"));
    QVERIFY(copied.isEmpty());
    otherStore.closeAll();
    // Making the copy did not disturb the window's uncommitted row, which can still be committed
    // afterwards.
    QVERIFY(ide.commit().ok); // the window's row is still there to commit
    QVERIFY(clients.exists("pending"));
}

void TestFileOps::copyFailureLeavesTargetAlone() {
    SeededFolder f;
    // The parent folder does not exist, so the copy cannot be written and no file may appear.
    const QString target = f.temp.path() + "/no-such-folder/copy.ZEMTAL-II";
    const Result r = copyDatabaseFile(f.store, DbFile::Main, target);
    QVERIFY(!r.ok);
    QVERIFY(!QFile::exists(target));
    // Copying the live file onto itself is refused.
    QVERIFY(!copyDatabaseFile(f.store, DbFile::Main, f.store.filePath(DbFile::Main)).ok);
}

void TestFileOps::startupCheckNamesTheFile_data() {
    QTest::addColumn<int>("file");
    QTest::addColumn<QString>("damage");
    // Damage forms: "text" overwrites the file with bytes, "drop:T" drops table T, and "foreign"
    // replaces the file with a database holding only Theme(Name), which for the settings file
    // lacks fields it needs.
    QTest::newRow("main: text") << int(DbFile::Main) << "text";
    QTest::newRow("main: table missing") << int(DbFile::Main) << "drop:QUS";
    QTest::newRow("settings: field missing") << int(DbFile::Settings) << "foreign";
    QTest::newRow("interpretation: text") << int(DbFile::Interpretation) << "text";
    QTest::newRow("exchange: table missing") << int(DbFile::Exchange) << "drop:B2";
}

void TestFileOps::startupCheckNamesTheFile() {
    QFETCH(int, file);
    QFETCH(QString, damage);
    SeededFolder f;
    // The freshly seeded folder passes before any damage, so the one problem found later comes
    // from the damage.
    QVERIFY(f.store.checkFiles().isEmpty());
    const DbFile which = DbFile(file);
    // Tables are dropped through the store before closeAll; the text and foreign damage is done on
    // the closed file.
    if (damage.startsWith("drop:")) f.exec(which, "DROP TABLE " + damage.mid(5));
    f.store.closeAll();
    const QString path = f.store.filePath(which);
    if (damage == "text") writeBytes(path, "hello");
    if (damage == "foreign") {
        QFile::remove(path);
        makeDatabase(path, {"CREATE TABLE Theme (Name TEXT)"});
    }
    const QByteArray before = fileBytes(path);
    const QStringList problems = f.store.checkFiles();
    // Exactly one problem: the other files are unaffected, and the message names the damaged file.
    QCOMPARE(problems.size(), 1);
    QVERIFY2(problems[0].contains(fileName(which)), qPrintable(problems[0]));
    // Seeding again neither replaces nor repairs it.
    const SeedReport again = seedDataFolder(f.folder, demoDir());
    QVERIFY(again.created.isEmpty());
    QCOMPARE(fileBytes(path), before);
    QCOMPARE(f.store.checkFiles().size(), 1);
}

void TestFileOps::killedWriterIsRolledBack_data() {
    QTest::addColumn<int>("file");
    QTest::addColumn<QString>("table");
    QTest::newRow("main") << int(DbFile::Main) << "IDE";
    QTest::newRow("settings") << int(DbFile::Settings) << "Theme";
    QTest::newRow("interpretation") << int(DbFile::Interpretation) << "Taff";
}

// A writer killed during its commit leaves a journal that must be rolled back: the check
// lets the database engine do it, the store opens, and the half-written rows are gone.
void TestFileOps::killedWriterIsRolledBack() {
    QFETCH(int, file);
    QFETCH(QString, table);
    SeededFolder f;
    Clients clients(f.store);
    QVERIFY(clients.create(sampleClient("kept")).ok);
    // The store holds no connection while the hot journal is planted, so the next open goes
    // through checkFiles.
    f.store.closeAll();
    const DbFile which = DbFile(file);
    const QString live = f.store.filePath(which);
    leaveHotJournal(live, table, f.temp.path() + "/scratch.db");
    QVERIFY(QFileInfo(live + "-journal").size() > 0);

    // No problems means the check let the engine roll the journal back instead of reporting the
    // half-written file.
    const QStringList problems = f.store.checkFiles();
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
    // After rollback the journal is either deleted or truncated to zero bytes; either way nothing
    // is left to undo.
    QVERIFY(!QFileInfo(live + "-journal").exists() || QFileInfo(live + "-journal").size() == 0);
    const QString column = table == "Taff" ? "code" : table == "IDE" ? "Code" : "Name";
    // Zero, not -1, so the count ran and none of the half-written rows survived the rollback.
    QCOMPARE(countRows(live, table, column + " LIKE 'half-%'"), 0);
    QVERIFY(checkDatabaseFile(live, which).ok);
    QVERIFY(clients.exists("kept"));
    QVERIFY(clients.create(sampleClient("after")).ok);
}

// A file that another program keeps locked is busy: the message says so and does not
// call it a foreign file or advise moving it away.
void TestFileOps::lockedFileIsBusyNotForeign() {
    SeededFolder f;
    // A 200 ms busy timeout makes checkFiles give up quickly against the other connection's lock.
    f.store.setBusyTimeout(200);
    {
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other-program");
        other.setDatabaseName(f.store.filePath(DbFile::Main));
        QVERIFY(other.open());
        QSqlQuery q(other);
        // An exclusive transaction keeps every other connection from reading the file until the
        // rollback.
        QVERIFY(q.exec("BEGIN EXCLUSIVE"));
        const QStringList problems = f.store.checkFiles();
        QCOMPARE(problems.size(), 1);
        QVERIFY2(problems[0].contains("busy"), qPrintable(problems[0]));
        QVERIFY2(!problems[0].contains("not a database"), qPrintable(problems[0]));
        QVERIFY2(!problems[0].contains("move it away"), qPrintable(problems[0]));
        QVERIFY(q.exec("ROLLBACK"));
        other.close();
    }
    QSqlDatabase::removeDatabase("other-program");
    // Once the lock is released the check passes, so the busy result does not stick.
    QVERIFY(f.store.checkFiles().isEmpty());
}

// Another program (here a connection of its own) has the live file open when a backup is
// restored: what it writes afterwards goes into the restored database, not into the file
// the restore replaced, and what it reads is the restored content.
void TestFileOps::restoreReachesProgramsThatHaveTheFileOpen() {
    SeededFolder f;
    Clients clients(f.store);
    QVERIFY(clients.create(sampleClient("in-backup")).ok);
    const QString backup = f.temp.path() + "/b.ZEMTAL-II";
    QVERIFY(copyDatabaseFile(f.store, DbFile::Main, backup).ok);
    QVERIFY(clients.create(sampleClient("after-backup")).ok);
    {
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other-program");
        other.setDatabaseName(f.store.filePath(DbFile::Main));
        QVERIFY(other.open());
        QSqlQuery q(other);
        // Before the restore the other connection sees both clients.
        QVERIFY(q.exec("SELECT COUNT(*) FROM IDE") && q.next());
        QCOMPARE(q.value(0).toInt(), 2);
        q.finish();

        const Result r = replaceDatabaseFile(f.store, DbFile::Main, backup);
        QVERIFY2(r.ok, qPrintable(r.error));

        // The same open connection, without reopening, now counts the backup's single row, so the
        // replacement has to reach connections opened before it.
        QVERIFY(q.exec("SELECT COUNT(*) FROM IDE") && q.next());
        QCOMPARE(q.value(0).toInt(), 1);
        q.finish();
        // This write goes into the restored database, as the exists checks after the block
        // confirm.
        QVERIFY(q.exec("INSERT INTO IDE (Code) VALUES ('written-after-restore')"));
        other.close();
    }
    QSqlDatabase::removeDatabase("other-program");
    QVERIFY(clients.exists("in-backup"));
    QVERIFY(!clients.exists("after-backup"));
    QVERIFY(clients.exists("written-after-restore"));
    QVERIFY(checkDatabaseFile(f.store.filePath(DbFile::Main), DbFile::Main).ok);
}

// A restore while another program is in the middle of a write waits for it under the
// database's lock; when the write does not end in time nothing is replaced, and the
// other program's write is kept.
void TestFileOps::restoreWaitsForAWriter() {
    SeededFolder f;
    // 300 ms bounds how long the restore waits for the other writer's lock.
    f.store.setBusyTimeout(300);
    Clients clients(f.store);
    const QString backup = f.temp.path() + "/b.ZEMTAL-II";
    QVERIFY(copyDatabaseFile(f.store, DbFile::Main, backup).ok);
    const QString live = f.store.filePath(DbFile::Main);
    {
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other-program");
        other.setDatabaseName(live);
        QVERIFY(other.open());
        QSqlQuery q(other);
        // The other connection holds a write lock with an uncommitted insert while the restore is
        // attempted.
        QVERIFY(q.exec("BEGIN IMMEDIATE"));
        QVERIFY(q.exec("INSERT INTO IDE (Code) VALUES ('pending')"));
        const Result r = replaceDatabaseFile(f.store, DbFile::Main, backup);
        QVERIFY(!r.ok);
        QVERIFY2(r.error.contains("another program is writing"), qPrintable(r.error));
        // The commit still succeeds after the failed restore, so the writer's transaction was left
        // intact.
        QVERIFY(q.exec("COMMIT"));
        other.close();
    }
    QSqlDatabase::removeDatabase("other-program");
    QVERIFY(clients.exists("pending"));
    // No file whose name contains "incoming" is left in the data folder after the refused restore.
    QCOMPARE(filesIn(f.folder.root()).filter("incoming"), QStringList());
}

// QTEST_GUILESS_MAIN supplies a main that runs the slots under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestFileOps)
#include "test_fileops.moc"
