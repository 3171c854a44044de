// Record sets: text comparison of codes, first row of a duplicated code, filters that match
// nothing, names in any case, quotes, wildcards and other awkward characters in every look-up, two record sets on one
// table seeing each other's commits, sort and moves, add/commit/delete.
#include <QtTest>

#include "common/storebackends.h"
#include "data/recordset.h"
#include "data/settings.h"

using namespace zemtal::data;
using namespace zemtal::testing;

class TestRecordSet : public QObject {
    Q_OBJECT
private slots:
    void codesCompareAsText();
    void duplicatedCodeUsesFirstRowAndDeletesOnlyIt();
    void filterMatchingNothing();
    void namesMatchInAnyCase();
    void quotesAndWildcardsInLookups_data();
    void quotesAndWildcardsInLookups();
    void twoRecordSetsSeeEachOthersCommits();
    void addCommitAndRefreshDropsPending();
    void sortAndMoves();
    void commitOnRowDeletedElsewhereFails();
    void unknownTableOrField();
    void missingFileIsNotCreated();
    void contactLines_data();
    void contactLines();
    void settingsRoundTrip();
};

// Adds one IDE row, sets its Code and any non-empty first name and group, then commits. An empty
// first name or group is skipped, so that field keeps the value add() gave it. A failed QVERIFY
// returns from this helper only, so the failure is recorded and the calling test goes on.
static void addIde(RecordSet& ide, const QString& code, const QString& first = QString(),
                   const QString& group = QString()) {
    ide.add();
    QVERIFY(ide.set("Code", code));
    if (!first.isEmpty()) QVERIFY(ide.set("FName", first));
    if (!group.isEmpty()) QVERIFY(ide.set("Group", group));
    QVERIFY(ide.commit().ok);
}

// "12", "012" and "12 " are three different codes when compared as text, and "12.0" matches none
// of them. A numeric comparison would put all four together. The filter on "code" in lower case
// also shows that field names are looked up in any case.
void TestRecordSet::codesCompareAsText() {
    SeededFolder f;
    RecordSet ide(f.store, DbFile::Main, "IDE");
    QVERIFY(ide.isValid());
    addIde(ide, "12", "twelve");
    addIde(ide, "012", "zero-twelve");
    addIde(ide, "12 ", "twelve-blank");
    QVERIFY(ide.filter("code", "12"));
    QCOMPARE(ide.count(), 1);
    QCOMPARE(ide.get("FName"), QString("twelve"));
    QVERIFY(ide.filter("Code", "012"));
    QCOMPARE(ide.count(), 1);
    QCOMPARE(ide.get("FName"), QString("zero-twelve"));
    QVERIFY(ide.filter("Code", "12.0"));
    QVERIFY(ide.isEmpty());
}

// Dropping the unique index lets two rows share code 7. The filter lists them in insertion order,
// and remove() deletes only the current row. After refresh() the count of 2 is the whole table
// (code 8 and the second 7), so refresh() does not keep the filter.
void TestRecordSet::duplicatedCodeUsesFirstRowAndDeletesOnlyIt() {
    SeededFolder f;
    // A file from before codes were kept unique can hold two clients under one code.
    f.exec(DbFile::Main, "DROP INDEX \"idx_IDE_Code_unique\"");
    RecordSet ide(f.store, DbFile::Main, "IDE");
    addIde(ide, "7", "first");
    addIde(ide, "8", "other");
    addIde(ide, "7", "second");
    QVERIFY(ide.filter("Code", "7"));
    QCOMPARE(ide.count(), 2);
    QCOMPARE(ide.get("FName"), QString("first"));
    QVERIFY(ide.remove().ok);
    ide.refresh();
    QCOMPARE(ide.count(), 2);
    QVERIFY(ide.filter("Code", "7"));
    QCOMPARE(ide.count(), 1);
    QCOMPARE(ide.get("FName"), QString("second"));
}

// On a set with no current row, get() returns an empty string, and next(), set(), commit() and
// remove() all fail rather than acting on some other row.
void TestRecordSet::filterMatchingNothing() {
    SeededFolder f;
    RecordSet ide(f.store, DbFile::Main, "IDE");
    addIde(ide, "1", "a", "A");
    QVERIFY(ide.filter("Group", "G"));
    QCOMPARE(ide.count(), 0);
    QVERIFY(ide.isEmpty());
    QCOMPARE(ide.get("Code"), QString());
    QVERIFY(!ide.next());
    QVERIFY(!ide.set("FName", "x"));
    QVERIFY(!ide.commit().ok);
    QVERIFY(!ide.remove().ok);
    // The filter on an empty value matches the empty fields, not everything.
    QVERIFY(ide.filter("LName", ""));
    // addIde never set LName, so the single row matches the empty value. FName is "a", so the
    // filter on an empty FName finds nothing.
    QCOMPARE(ide.count(), 1);
    QVERIFY(ide.filter("FName", ""));
    QCOMPARE(ide.count(), 0);
}

// "Qus" and "b2" resolve to the stored tables, and table() reports the stored spelling "QUS" and
// "B2". Field names such as "id", "matn" and "CODE" are accepted in any case.
void TestRecordSet::namesMatchInAnyCase() {
    SeededFolder f;
    RecordSet qus(f.store, DbFile::Main, "Qus");
    QVERIFY2(qus.isValid(), qPrintable(qus.error()));
    QCOMPARE(qus.table(), QString("QUS"));
    QVERIFY(qus.filter("id", "101"));
    QCOMPARE(qus.count(), 1);
    QCOMPARE(qus.get("ID"), QString("101"));
    QVERIFY(!qus.get("matn").isEmpty());
    RecordSet b2(f.store, DbFile::Main, "b2");
    QVERIFY(b2.isValid());
    QCOMPARE(b2.table(), QString("B2"));
    QVERIFY(b2.filter("CODE", "nobody"));
    QVERIFY(b2.isEmpty());
}

// Values that would break a look-up built by pasting text into SQL or into a LIKE pattern: quotes,
// the % and _ wildcards, a backslash, statement injections, and a Persian entry from
// text::kEducations.
void TestRecordSet::quotesAndWildcardsInLookups_data() {
    QTest::addColumn<QString>("value");
    QTest::newRow("apostrophe") << QString("O'Brien");
    QTest::newRow("quote pair") << QString("a''b");
    QTest::newRow("double quote") << QString("say \"hi\"");
    QTest::newRow("percent") << QString("50%");
    QTest::newRow("underscore") << QString("a_c");
    QTest::newRow("backslash") << QString("C:\\x");
    QTest::newRow("injection") << QString("x' OR '1'='1");
    QTest::newRow("semicolon") << QString("1; DROP TABLE IDE; --");
    QTest::newRow("persian") << u8(zemtal::data::text::kEducations[6]);
}

void TestRecordSet::quotesAndWildcardsInLookups() {
    QFETCH(QString, value);
    SeededFolder f;
    RecordSet ide(f.store, DbFile::Main, "IDE");
    // Near misses that a LIKE, a wildcard or a pasted filter would also match.
    QString nearMiss = value;
    // Builds a decoy close to the value by swapping each risky character for a harmless one. "50%"
    // becomes "50x", which LIKE '50%' would match, and "a_c" becomes "ayc", which the _ wildcard
    // would match. When nothing was swapped, as for "say \"hi\"", a "z" is appended so the decoy
    // still differs.
    nearMiss.replace('%', 'x').replace('_', 'y').replace('\'', '`').replace('\\', '/');
    if (nearMiss == value) nearMiss += "z";
    addIde(ide, "decoy", nearMiss, "A");
    for (const char* field : {"Code", "FName", "LName", "Group"}) {
        ide.add();
        // Only the row for the Code field gets the value as its code. The other rows get
        // "c-FName", "c-LName" and "c-Group", so codes stay distinct under the unique index.
        QVERIFY(ide.set("Code", QString::fromLatin1(field) == "Code" ? value : QString("c-") + field));
        QVERIFY(ide.set(field, value));
        QVERIFY(ide.commit().ok);
    }
    for (const char* field : {"Code", "FName", "LName", "Group"}) {
        // Each filter must find exactly the one row holding the value in that field. It must skip
        // the decoy and the rows that hold the same value in a different field.
        QVERIFY(ide.filter(field, value));
        QCOMPARE(ide.count(), 1);
        QCOMPARE(ide.get(field), value);
    }
    // Every table's look-up field.
    RecordSet qus(f.store, DbFile::Main, "QUS");
    qus.add();
    QVERIFY(qus.set("ID", value));
    QVERIFY(qus.set("MATN", "awkward"));
    QVERIFY(qus.commit().ok);
    QVERIFY(qus.filter("ID", value));
    QCOMPARE(qus.count(), 1);
    QCOMPARE(qus.get("MATN"), QString("awkward"));
    // The Interpretation database is checked the same way, through its lower-case "code" field.
    RecordSet taff(f.store, DbFile::Interpretation, "Taff");
    taff.add();
    QVERIFY(taff.set("code", value));
    QVERIFY(taff.set("Topp", "paragraph"));
    QVERIFY(taff.commit().ok);
    QVERIFY(taff.filter("code", value));
    QCOMPARE(taff.count(), 1);
    QCOMPARE(taff.get("Topp"), QString("paragraph"));
    // Nothing else was touched.
    QCOMPARE(f.rowCount(DbFile::Main, "IDE"), 5);
}

void TestRecordSet::twoRecordSetsSeeEachOthersCommits() {
    SeededFolder f;
    RecordSet mainWindow(f.store, DbFile::Main, "IDE");
    RecordSet testWindow(f.store, DbFile::Main, "IDE");
    QVERIFY(mainWindow.isEmpty());
    addIde(mainWindow, "1", "one");
    // A commit by one record set becomes visible to the other only after refresh().
    testWindow.refresh();
    QCOMPARE(testWindow.count(), 1);
    QCOMPARE(testWindow.get("FName"), QString("one"));
    QVERIFY(testWindow.set("FName", "changed"));
    QVERIFY(testWindow.commit().ok);
    // mainWindow has a pending row of its own open while the other commits.
    mainWindow.add();
    QVERIFY(mainWindow.set("Code", "2"));
    // testWindow commits while mainWindow holds an uncommitted added row. The test requires that
    // pending row not to block the other set's commit.
    QVERIFY(testWindow.set("LName", "x"));
    QVERIFY2(testWindow.commit().ok, qPrintable(testWindow.error()));
    QVERIFY(mainWindow.commit().ok);
    mainWindow.refresh();
    QCOMPARE(mainWindow.get("FName"), QString("changed"));
    QCOMPARE(mainWindow.count(), 2);
    // A second Store object on the same folder (another part of the program) as well.
    Store other(f.folder, f.databaseUrl);
    // The second Store is opened on the same folder, and "ide" in lower case is enough to name the
    // table. Its delete is seen by testWindow after a refresh.
    RecordSet third(other, DbFile::Main, "ide");
    QCOMPARE(third.count(), 2);
    QVERIFY(third.filter("Code", "2"));
    QVERIFY(third.remove().ok);
    testWindow.refresh();
    QCOMPARE(testWindow.count(), 1);
}

void TestRecordSet::addCommitAndRefreshDropsPending() {
    SeededFolder f;
    RecordSet ide(f.store, DbFile::Main, "IDE");
    // add() alone gives the set a current row. refresh() then drops that row without writing it,
    // as the row count of 0 confirms.
    ide.add();
    QVERIFY(!ide.isEmpty());
    QVERIFY(ide.set("Code", "pending"));
    ide.refresh(); // cancel of a registration
    QVERIFY(ide.isEmpty());
    QCOMPARE(f.rowCount(DbFile::Main, "IDE"), 0);
    addIde(ide, "5");
    QCOMPARE(ide.get("Code"), QString("5"));
    // A field never set reads back as an empty string.
    QCOMPARE(ide.get("Taf"), QString());
    // An added row is stored with empty texts, never NULL.
    QSqlQuery q(f.store.database(DbFile::Main));
    QVERIFY(q.exec("SELECT COUNT(*) FROM \"IDE\" WHERE \"Taf\" IS NULL OR \"FName\" IS NULL"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 0);
}

// sorrrt is seeded with ten rows, and the first loop names them in storage order. "a" lands on ids
// 2, 4 and 7.
void TestRecordSet::sortAndMoves() {
    SeededFolder f;
    RecordSet s(f.store, DbFile::Main, "sorrrt");
    QCOMPARE(s.count(), 10);
    const QStringList names{"c", "a", "b", "a", "e", "d", "a", "f", "g", "h"};
    int i = 0;
    for (bool ok = s.first(); ok; ok = s.next()) {
        QVERIFY(s.set("Name", names[i++]));
        QVERIFY(s.commit().ok);
    }
    QCOMPARE(i, 10);
    QVERIFY(s.sort("name"));
    QStringList seen, ids;
    for (bool ok = s.first(); ok; ok = s.next()) {
        seen << s.get("Name");
        ids << s.get("id");
    }
    QCOMPARE(seen, (QStringList{"a", "a", "a", "b", "c", "d", "e", "f", "g", "h"}));
    QCOMPARE(ids.mid(0, 3), (QStringList{"2", "4", "7"})); // ties keep storage order
    // Descending order does not reverse ties: the "a" rows stay 2, 4, 7 at the end, so last() is 7
    // and previous() is 4.
    QVERIFY(s.sort("Name", Qt::DescendingOrder));
    QVERIFY(s.last());
    QCOMPARE(s.get("id"), QString("7"));
    QVERIFY(s.previous());
    QCOMPARE(s.get("id"), QString("4"));
    QVERIFY(s.first());
    QCOMPARE(s.get("Name"), QString("h"));
    s.clearSort();
    QVERIFY(s.last());
    QCOMPARE(s.get("id"), QString("10"));
    // Stepping past the last row leaves no current row, and isEmpty() then reports true even
    // though the table holds ten rows.
    QVERIFY(!s.next());
    QVERIFY(s.isEmpty());
    // rows() with a limit of 3 returns ids 1, 2 and 3, the first rows in storage order once the
    // sort is cleared.
    QCOMPARE(s.rows({"id"}, 3), (QList<QStringList>{{"1"}, {"2"}, {"3"}}));
    // Deleting moves to the next row of the order.
    QVERIFY(s.filter("Name", "a"));
    QCOMPARE(s.count(), 3);
    // Removing id 2, the first "a", moves the current row to id 4, the next row of the filtered
    // order.
    QVERIFY(s.remove().ok);
    QCOMPARE(s.get("id"), QString("4"));
    QCOMPARE(s.count(), 2);
}

void TestRecordSet::commitOnRowDeletedElsewhereFails() {
    SeededFolder f;
    RecordSet a(f.store, DbFile::Main, "IDE");
    addIde(a, "9", "nine");
    // b is built after a's commit, so its current row is the row with code 9, which it deletes.
    // a's later commit must fail with a message and must not bring the row back.
    RecordSet b(f.store, DbFile::Main, "IDE");
    QVERIFY(b.remove().ok);
    QVERIFY(a.set("FName", "lost"));
    const Result r = a.commit();
    QVERIFY(!r.ok);
    QVERIFY(!r.error.isEmpty());
    QCOMPARE(f.rowCount(DbFile::Main, "IDE"), 0);
}

void TestRecordSet::unknownTableOrField() {
    SeededFolder f;
    RecordSet none(f.store, DbFile::Main, "Nope");
    QVERIFY(!none.isValid());
    QVERIFY(none.error().contains("Nope"));
    QVERIFY(none.isEmpty());
    RecordSet ide(f.store, DbFile::Main, "IDE");
    // A field name carrying a quote and "OR 1=1" is rejected as an unknown field instead of being
    // placed into the SQL.
    QVERIFY(!ide.filter("Code\" OR 1=1 --", "x"));
    QVERIFY(!ide.sort("nosuchfield"));
    addIde(ide, "1");
    QVERIFY(!ide.set("nosuchfield", "x"));
    QCOMPARE(ide.get("nosuchfield"), QString());
}

void TestRecordSet::missingFileIsNotCreated() {
    // A Store on an empty folder has no main database file. Opening a record set or creating a
    // client must fail with an error naming that file, and must not create it.
    if (onServerBackend()) QSKIP("a behaviour of the database files in the data folder");
    QTemporaryDir temp;
    Store store{DataFolder(temp.path())};
    RecordSet ide(store, DbFile::Main, "IDE");
    QVERIFY(!ide.isValid());
    QVERIFY2(ide.error().contains(kMainDatabaseFile), qPrintable(ide.error()));
    const Result r = Clients(store).create(sampleClient("1"));
    QVERIFY(!r.ok);
    QVERIFY2(r.error.contains(kMainDatabaseFile), qPrintable(r.error));
    QVERIFY(!QFile::exists(store.filePath(DbFile::Main)));
    store.closeAll();
}

void TestRecordSet::contactLines_data() {
    QTest::addColumn<QStringList>("contact");
    QTest::addColumn<QString>("expected");
    // Each non-empty contact entry is followed by CRLF and empty entries are skipped, so six empty
    // entries give an empty string.
    QTest::newRow("T1 and T3") << QStringList{"mail@x", "", "insta", "", "", ""}
                               << QString("mail@x\r\ninsta\r\n");
    QTest::newRow("none") << QStringList{"", "", "", "", "", ""} << QString();
    QTest::newRow("all") << QStringList{"1", "2", "3", "4", "5", "6"}
                         << QString("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n");
    QTest::newRow("only T6") << QStringList{"", "", "", "", "", "tel"} << QString("tel\r\n");
}

void TestRecordSet::contactLines() {
    QFETCH(QStringList, contact);
    QFETCH(QString, expected);
    ClinicSettings s;
    for (int i = 0; i < 6; ++i) s.contact[i] = contact[i];
    QCOMPARE(zemtal::data::contactLines(s), expected);
}

void TestRecordSet::settingsRoundTrip() {
    SeededFolder f;
    ClinicSettings s = loadClinicSettings(f.store);
    QCOMPARE(s.codeLabel, u8(zemtal::data::text::kCodeLabel));
    // The apostrophes in the name test quoting on save. The Theme row count staying at 1 shows
    // saving updates the single row instead of adding one.
    s.name = "Clinic 'A'";
    s.contact[0] = "a@b";
    s.contact[2] = "page";
    QVERIFY(saveClinicSettings(f.store, s).ok);
    QCOMPARE(loadClinicSettings(f.store), s);
    QCOMPARE(f.rowCount(DbFile::Settings, "Theme"), 1);
    QCOMPARE(zemtal::data::contactLines(loadClinicSettings(f.store)), QString("a@b\r\npage\r\n"));
    // The logo flag starts false and is kept in the Auxiliary Test table, which keeps its single
    // row after the change.
    QVERIFY(!showLogo(f.store));
    QVERIFY(setShowLogo(f.store, true).ok);
    QVERIFY(showLogo(f.store));
    QCOMPARE(f.rowCount(DbFile::Auxiliary, "Test"), 1);
}

ZEMTAL_STORE_TEST_MAIN(TestRecordSet)
#include "test_recordset.moc"
