// First start: the data folder is created and seeded with every file, table and row; a
// second start (or a folder with files of its own) changes nothing; the data folder is
// resolved from the command line, then the environment, then the user's data location.
#include <QDir>
#include <QFile>
#include <QtTest>

#include "common/csvrows.h"
#include "common/fixtures.h"
#include "common/filesizelimit.h"
#include "data/fileops.h"
#include "data/recordset.h"
#include "data/settings.h"
#include "data/skins.h"

using namespace zemtal::data;
using namespace zemtal::testing;

namespace {
// Parses a CSV file and drops its first row, the header. It returns an empty list when the file
// cannot be opened, cannot be parsed or holds no rows, so callers compare against data rows only.
QList<QStringList> csvRows(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QList<QStringList> rows;
    if (!zemtal::testing::readCsvRows(f.readAll(), rows) || rows.isEmpty()) return {};
    rows.removeFirst();
    return rows;
}
} // namespace

class TestSeeding : public QObject {
    Q_OBJECT
private slots:
    void freshFolderIsComplete();
    void secondStartChangesNothing();
    void existingFilesAreKept();
    void missingDemoContentIsReported();
    void dataFolderResolution();
    void awkwardFolderNames_data();
    void awkwardFolderNames();
    void fullDiskLeavesNoShortFile();
    void emptySeededFilesAreRepaired();
};

void TestSeeding::freshFolderIsComplete() {
    QTemporaryDir temp;
    // Neither "new" nor "ZEMTAL-II" exists yet, so seeding has to create the parent folders as
    // well.
    DataFolder folder(temp.path() + "/new/ZEMTAL-II");
    const SeedReport r = seedDataFolder(folder, demoDir());
    QVERIFY2(r.ok(), qPrintable(r.problems.join('\n')));
    QVERIFY2(r.warnings.isEmpty(), qPrintable(r.warnings.join('\n')));
    for (DbFile file : kAllDbFiles) {
        const Result c = checkDatabaseFile(folder.path(fileName(file)), file);
        QVERIFY2(c.ok, qPrintable(c.error));
    }
    Store store(folder);
    QVERIFY(store.checkFiles().isEmpty());
    // QUS holds items.csv in its order.
    const QList<QStringList> items = csvRows(demoDir() + "/items.csv");
    // items.csv holds 175 data rows after its header. QUS must hold them in file order, with ID
    // 175 as the last one.
    QCOMPARE(items.size(), 175);
    RecordSet qus(store, DbFile::Main, "QUS");
    QCOMPARE(qus.rows({"ID", "MATN"}), items);
    QVERIFY(qus.filter("ID", "175"));
    QCOMPARE(qus.get("MATN"), items.last()[1]);
    RecordSet taff(store, DbFile::Interpretation, "Taff");
    const QList<QStringList> paragraphs = csvRows(demoDir() + "/interpretation.csv");
    QVERIFY(!paragraphs.isEmpty());
    QCOMPARE(taff.rows({"code", "Topp"}), paragraphs);
    // The single rows.
    RecordSet settings(store, DbFile::Settings, "Theme");
    QCOMPARE(settings.count(), 1);
    // In the settings row, T7 holds the built-in code label and every other listed field is empty.
    QCOMPARE(settings.get("T7"), u8(text::kCodeLabel));
    for (const char* t : {"Name", "Adress", "T1", "T2", "T3", "T4", "T5", "T6"})
        QCOMPARE(settings.get(t), QString());
    RecordSet test(store, DbFile::Auxiliary, "Test");
    QCOMPARE(test.count(), 1);
    QCOMPARE(test.get("Ch2"), QString("0"));
    RecordSet theme(store, DbFile::Main, "Theme");
    QCOMPARE(theme.count(), 1);
    QVERIFY(!theme.get("Name").isEmpty());
    RecordSet sorrrt(store, DbFile::Main, "sorrrt");
    QCOMPARE(sorrrt.count(), 10);
    for (const char* t : {"IDE", "Answer", "B2"}) QCOMPARE(RecordSet(store, DbFile::Main, t).count(), 0);
    RecordSet exchange(store, DbFile::Exchange, "B2");
    QVERIFY(exchange.isValid());
    QCOMPARE(exchange.count(), 0);
    store.closeAll();
    // Skins and the skin list file.
    for (int n = 1; n <= 48; ++n)
        QCOMPARE(QString::fromUtf8(fileBytes(skinFile(folder, n))), skinStyleSheet(n));
    QVERIFY(!QFile::exists(skinFile(folder, 49)));
    QCOMPARE(fileBytes(folder.skinListFile()), QByteArray("1"));
    QCOMPARE(currentSkinStyleSheet(folder), skinStyleSheet(1));
    // The inventory folder is a copy of the demo.
    for (const QString& name : QDir(demoDir()).entryList(QDir::Files))
        QCOMPARE(fileBytes(folder.inventoryFolder() + "/" + name), fileBytes(demoDir() + "/" + name));
    // No temporary file is left behind.
    for (const QString& name : QDir(folder.root()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot))
        QVERIFY2(!name.contains("seeding"), qPrintable(name));
}

void TestSeeding::secondStartChangesNothing() {
    SeededFolder f;
    Clients clients(f.store);
    QVERIFY(clients.create(sampleClient("1")).ok);
    QVERIFY(writeCurrentSkin(f.folder, 12).ok);
    f.store.closeAll();
    // A client is added, skin 12 is chosen and skin 7 is deleted. Seeding again must recreate only
    // skin 7 and keep the main database byte for byte, along with the skin choice.
    QFile::remove(skinFile(f.folder, 7));
    const QByteArray main = fileBytes(f.store.filePath(DbFile::Main));
    const SeedReport again = seedDataFolder(f.folder, demoDir());
    QVERIFY(again.ok());
    QCOMPARE(again.created, QStringList{skinFile(f.folder, 7)}); // only what was missing
    QCOMPARE(fileBytes(f.store.filePath(DbFile::Main)), main);
    QCOMPARE(currentSkinField(f.folder), QString("12"));
    QCOMPARE(currentSkinStyleSheet(f.folder), skinStyleSheet(12));
    QVERIFY(Clients(f.store).exists("1"));
}

void TestSeeding::existingFilesAreKept() {
    QTemporaryDir temp;
    DataFolder folder(temp.path());
    // A foreign interpretation file and a clinic's own inventory file are placed before seeding.
    // Both must survive unchanged.
    QFile junk(folder.path(kInterpretationDatabaseFile));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write("clinic's own file");
    junk.close();
    QDir().mkpath(folder.inventoryFolder());
    QFile key(folder.inventoryFolder() + "/item_key.csv");
    QVERIFY(key.open(QIODevice::WriteOnly));
    key.write("licensed");
    key.close();
    const SeedReport r = seedDataFolder(folder, demoDir());
    QVERIFY(r.ok());
    QCOMPARE(fileBytes(folder.path(kInterpretationDatabaseFile)), QByteArray("clinic's own file"));
    QVERIFY(!r.created.contains(folder.path(kInterpretationDatabaseFile)));
    // A clinic's inventory folder gets no demo files mixed in.
    QCOMPARE(QDir(folder.inventoryFolder()).entryList(QDir::Files), QStringList{"item_key.csv"});
    Store store(folder);
    // checkFiles() reports the foreign interpretation file as its only problem, and checking does
    // not rewrite that file.
    const QStringList problems = store.checkFiles();
    QCOMPARE(problems.size(), 1);
    QVERIFY(problems[0].contains(kInterpretationDatabaseFile));
    QCOMPARE(fileBytes(folder.path(kInterpretationDatabaseFile)), QByteArray("clinic's own file"));
}

void TestSeeding::missingDemoContentIsReported() {
    QTemporaryDir temp, emptyDemo;
    DataFolder folder(temp.path() + "/d");
    // An empty demo folder still seeds every file. It adds two warnings, one for items.csv and one
    // for interpretation.csv, and leaves QUS empty.
    const SeedReport r = seedDataFolder(folder, emptyDemo.path());
    QVERIFY(r.ok());
    QCOMPARE(r.warnings.size(), 2); // items.csv and interpretation.csv
    QVERIFY(r.warnings.join(' ').contains("items.csv"));
    Store store(folder);
    QVERIFY(store.checkFiles().isEmpty());
    QCOMPARE(RecordSet(store, DbFile::Main, "QUS").count(), 0);
    store.closeAll();
}

void TestSeeding::dataFolderResolution() {
    const QByteArray saved = qgetenv(kDataDirEnv);
    qputenv(kDataDirEnv, "/tmp/from-env");
    // The command-line path wins over the environment and loses its trailing slash. Without
    // either, the folder ends in "ZEMTAL-II" under the user's data location.
    QCOMPARE(resolveDataFolder("/tmp/from-cli/"), QString("/tmp/from-cli"));
    QCOMPARE(resolveDataFolder(), QString("/tmp/from-env"));
    qunsetenv(kDataDirEnv);
    QVERIFY(resolveDataFolder().endsWith("/.local/share/ZEMTAL-II") ||
            resolveDataFolder().endsWith("/ZEMTAL-II"));
    // The saved environment value is restored only when it was non-empty.
    if (!saved.isEmpty()) qputenv(kDataDirEnv, saved);
    // Both "--data-dir value" and "--data-dir=value" are read. A flag with no value gives an empty
    // string.
    QCOMPARE(dataDirArgument({"score", "--data-dir", "/x y"}), QString("/x y"));
    QCOMPARE(dataDirArgument({"--data-dir=/z"}), QString("/z"));
    QCOMPARE(dataDirArgument({"--data-dir"}), QString());
}

void TestSeeding::awkwardFolderNames_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("blank") << QString("my data");
    QTest::newRow("hash and question mark") << QString("a#b?c");
    // "%25" is the URL escape of '%', so a path that passes through URL decoding would end up
    // naming another folder.
    QTest::newRow("percent") << QString("100%25 x%");
    QTest::newRow("apostrophe") << QString("clinic's");
    QTest::newRow("persian") << u8(text::kMonthNames[0]);
}

void TestSeeding::awkwardFolderNames() {
    QFETCH(QString, name);
    QTemporaryDir temp;
    DataFolder folder(temp.path() + "/" + name);
    QVERIFY(seedDataFolder(folder, demoDir()).ok());
    Store store(folder);
    QVERIFY(store.checkFiles().isEmpty());
    Clients clients(store);
    QVERIFY2(clients.create(sampleClient("1")).ok, qPrintable(name));
    QVERIFY(RecordSet(store, DbFile::Main, "IDE").count() == 1);
    store.closeAll();
    // Nothing was created outside the folder.
    QCOMPARE(QDir(temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{name});
    QVERIFY(QFile::exists(folder.path(kMainDatabaseFile)));
}

// Seeding on a disk that fills up: the failure is reported, and no skin or database file is
// left short or empty under its own name (a later start then writes what is missing).
void TestSeeding::fullDiskLeavesNoShortFile() {
    QTemporaryDir temp;
    DataFolder folder(temp.path() + "/d");
    SeedReport r;
    {
        zemtal::testing::FileSizeLimit full(1000);
        r = seedDataFolder(folder, demoDir());
    }
    QVERIFY(!r.ok());
    for (int n = 1; n <= kSkinCount; ++n) {
        // Each skin is either absent (the "<missing>" result) or complete, never short.
        const QByteArray b = fileBytes(skinFile(folder, n));
        QVERIFY2(b == "<missing>" || b == skinStyleSheet(n).toUtf8(), qPrintable(skinFile(folder, n)));
    }
    for (DbFile file : kAllDbFiles) {
        const QString path = folder.path(fileName(file));
        // Each database file is either absent or passes the full check.
        QVERIFY2(!QFileInfo::exists(path) || checkDatabaseFile(path, file).ok, qPrintable(path));
    }
    // Neither a temporary database nor a temporary skin or inventory folder is left.
    QCOMPARE(QDir(folder.root())
                 .entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)
                 .filter("seeding"),
             QStringList());
    // Temporary skin files carry "part" in their names, and none may remain.
    QCOMPARE(QDir(folder.skinFolder()).entryList(QDir::Files | QDir::Hidden).filter("part"), QStringList());

    // With no size limit, seeding again writes everything that was missing and selects skin 1.
    const SeedReport again = seedDataFolder(folder, demoDir());
    QVERIFY2(again.ok(), qPrintable(again.problems.join('\n')));
    for (int n = 1; n <= kSkinCount; ++n) QCOMPARE(fileBytes(skinFile(folder, n)), skinStyleSheet(n).toUtf8());
    QCOMPARE(currentSkinField(folder), QString("1"));
    Store store(folder);
    QVERIFY(store.checkFiles().isEmpty());
    store.closeAll();
}

// Files a start left empty (a full disk before the checked writes existed) are written
// again from the built-in content; a file with content is kept.
void TestSeeding::emptySeededFilesAreRepaired() {
    SeededFolder f;
    f.store.closeAll();
    QVERIFY(writeCurrentSkin(f.folder, 5).ok);
    // Skin 3 and the main and settings databases are truncated to zero bytes. Skin 4 gets custom
    // content, which must be kept.
    for (const QString& path :
         {skinFile(f.folder, 3), f.store.filePath(DbFile::Main), f.store.filePath(DbFile::Settings)}) {
        QFile empty(path);
        QVERIFY(empty.open(QIODevice::WriteOnly | QIODevice::Truncate));
    }
    QFile custom(skinFile(f.folder, 4));
    QVERIFY(custom.open(QIODevice::WriteOnly | QIODevice::Truncate));
    custom.write("QWidget { color: red; }");
    custom.close();
    const SeedReport again = seedDataFolder(f.folder, demoDir());
    QVERIFY(again.ok());
    QCOMPARE(fileBytes(skinFile(f.folder, 3)), skinStyleSheet(3).toUtf8());
    QCOMPARE(fileBytes(skinFile(f.folder, 4)), QByteArray("QWidget { color: red; }"));
    QCOMPARE(currentSkinField(f.folder), QString("5"));
    QVERIFY(f.store.checkFiles().isEmpty());
    // The rewritten settings database again holds the built-in code label, and the rewritten main
    // database accepts a new client.
    QCOMPARE(loadClinicSettings(f.store).codeLabel, u8(text::kCodeLabel));
    QVERIFY(Clients(f.store).create(sampleClient("1")).ok);
}

QTEST_GUILESS_MAIN(TestSeeding)
#include "test_seeding.moc"
