// Client operations: registration's three rows, deletion, item and sheet reads and writes,
// repair of missing answer rows, all or nothing when a step fails (failures injected with
// triggers that abort the statement), the code proposal and the registration checks.
#include <QElapsedTimer>
#include <QSemaphore>
#include <QSqlError>
#include <QThread>
#include <QtTest>

#include "common/fixtures.h"
#include "common/storebackends.h"
#include "data/fileops.h"
#include "data/recordset.h"
#include "data/registration.h"

using namespace zemtal::data;
using namespace zemtal::testing;

// Registers RegistrationCheck with Qt's meta-type system. Test data travels as QVariant, so
// addColumn<RegistrationCheck> and QFETCH in the registration-check rows need this declaration.
Q_DECLARE_METATYPE(RegistrationCheck)

class TestClients : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs each private slot as one test function. A slot ending in _data fills the table
    // of rows, and the slot with the same name minus the suffix then runs once per row.
    void createWritesThreeEmptyRows();
    void createFailingMidwayLeavesNoTrace_data();
    void createFailingMidwayLeavesNoTrace();
    void removeDeletesFirstRowOfEachTable();
    void removeFailingMidwayDeletesNothing();
    void removeWhicheverRowsExist();
    void itemFieldsByNumber_data();
    void itemFieldsByNumber();
    void wholeSheetRoundTrip();
    void sheetWriteFailingMidwayChangesNothing();
    void invalidAnswersRefused();
    void addMissingAnswerRows();
    void saveChangesWritesOnlyChanges_data();
    void saveChangesWritesOnlyChanges();
    void quotesAndWildcardsInCodes();
    void proposeCode_data();
    void proposeCode();
    void registrationChecks_data();
    void registrationChecks();
    void waitsForAnotherWriter();
    void takenCodeRefusedByTheStore();
    void simultaneousRegistrationsNeverShareACode_data();
    void simultaneousRegistrationsNeverShareACode();
    void sharedCodesInAnOlderFileAreReported();
    void lookupsSeeAReplacedFile();
    void lookupsLeaveNoLockBehind();
    void listPages_data();
    void listPages();
    void listReadsOnAfterChanges();
    void storedClientsAreTheirLookups();
    void saveOnlyWhatWasRead_data();
    void saveOnlyWhatWasRead();
};

// Each SeededFolder gives a fresh store, and the counts here and in the failure tests show it
// starts with no rows in IDE, Answer or B2.
void TestClients::createWritesThreeEmptyRows() {
    SeededFolder f;
    Clients clients(f.store);
    // The second argument of sampleClient becomes the group: B2's Group column must hold "E", so
    // registration copies the group into the B2 row besides the client record.
    const Client c = sampleClient("100", "E");
    QVERIFY(clients.create(c).ok);
    // find must return a Client equal field by field to the one written, so every field create
    // stores is read back unchanged.
    QCOMPARE(clients.find("100"), std::optional<Client>(c));
    const auto a = clients.answers("100");
    QVERIFY(a);
    QVERIFY(a->hasAnswerRow && a->hasB2Row);
    // A fresh registration leaves every one of the items as empty text.
    for (const QString& item : a->items) QVERIFY(item.isEmpty());
    RecordSet b2(f.store, DbFile::Main, "B2");
    QVERIFY(b2.filter("Code", "100"));
    QCOMPARE(b2.get("Group"), QString("E"));
    QCOMPARE(f.rowCount(DbFile::Main, "Answer"), 1);
}

// There is one row per table the registration writes into, with the injected failure on that
// table's insert, so each of the three steps is made to fail once.
void TestClients::createFailingMidwayLeavesNoTrace_data() {
    QTest::addColumn<QString>("failingTable");
    QTest::newRow("IDE") << QString("IDE");
    QTest::newRow("Answer") << QString("Answer");
    QTest::newRow("B2") << QString("B2");
}

void TestClients::createFailingMidwayLeavesNoTrace() {
    QFETCH(QString, failingTable);
    SeededFolder f;
    Clients clients(f.store);
    // A client registered before the failure shows that the rollback removes only the failed
    // registration's rows: each table still holds exactly one row afterwards.
    QVERIFY(clients.create(sampleClient("1")).ok);
    f.failOn("INSERT", failingTable);
    const Result r = clients.create(sampleClient("2"));
    QVERIFY(!r.ok);
    // The error must name the code and carry the trigger's message, so a failing step's text
    // reaches the caller.
    QVERIFY2(r.error.contains("2") && r.error.contains("injected"), qPrintable(r.error));
    QVERIFY(!clients.exists("2"));
    QVERIFY(!clients.answers("2"));
    // Exactly one row per table: the steps that ran before the failing one were rolled back too.
    for (const char* t : {"IDE", "Answer", "B2"}) QCOMPARE(f.rowCount(DbFile::Main, t), 1);
    // The connection is usable afterwards (no transaction left open).
    f.passFailed();
    // Registering the same code again succeeds, which also shows the failed attempt left no IDE
    // row claiming the code.
    QVERIFY(clients.create(sampleClient("2")).ok);
    QVERIFY(clients.answers("2"));
}

void TestClients::removeDeletesFirstRowOfEachTable() {
    SeededFolder f;
    // A file from before codes were kept unique can hold two clients under one code.
    f.exec(DbFile::Main, "DROP INDEX \"idx_IDE_Code_unique\"");
    Clients clients(f.store);
    Client first = sampleClient("5");
    first.firstName = "first";
    QVERIFY(clients.create(first).ok);
    // Client "6" is the control: it must survive both removals of "5".
    QVERIFY(clients.create(sampleClient("6")).ok);
    // The registration refuses a taken code: the second client's rows are written directly.
    f.exec(DbFile::Main, "INSERT INTO \"IDE\" (\"Code\", \"FName\") VALUES ('5', 'second')");
    f.exec(DbFile::Main, "INSERT INTO \"Answer\" (\"Code\") VALUES ('5')");
    f.exec(DbFile::Main, "INSERT INTO \"B2\" (\"Code\") VALUES ('5')");
    // With two Answer rows under "5", setItem writes the first one in storage order. The later
    // check that item 1 reads empty relies on that row being the one the removal takes.
    QVERIFY(clients.setItem("5", 1, "1").ok); // goes to the first Answer row
    QCOMPARE(clients.find("5")->firstName, QString("first"));
    RowsTouched removed;
    // removed reports, per table, whether a row was deleted; all three are true here.
    QVERIFY(clients.remove("5", &removed).ok);
    QVERIFY(removed.ide && removed.answer && removed.b2);
    // After the first removal the second IDE row, inserted later, is the one find returns, so find
    // reads the first row in storage order.
    QCOMPARE(clients.find("5")->firstName, QString("second"));
    QCOMPARE(*clients.item("5", 1), QString()); // the first Answer row went with it
    QVERIFY(clients.exists("6"));
    // Each table drops from three rows to two: one row per table per removal, never every row
    // under the code.
    for (const char* t : {"IDE", "Answer", "B2"}) QCOMPARE(f.rowCount(DbFile::Main, t), 2);
    QVERIFY(clients.remove("5").ok);
    QVERIFY(!clients.exists("5"));
    // Removing a code that has no rows left is a failure, not a no-op success.
    const Result none = clients.remove("5");
    QVERIFY(!none.ok);
    for (const char* t : {"IDE", "Answer", "B2"}) QCOMPARE(f.rowCount(DbFile::Main, t), 1);
}

void TestClients::removeFailingMidwayDeletesNothing() {
    SeededFolder f;
    Clients clients(f.store);
    QVERIFY(clients.create(sampleClient("8")).ok);
    // Failing the B2 delete must undo whatever deletions the same removal ran before it.
    f.failOn("DELETE", "B2");
    RowsTouched removed;
    QVERIFY(!clients.remove("8", &removed).ok);
    // No flag is set when the removal fails and is rolled back.
    QVERIFY(!removed.ide && !removed.answer && !removed.b2);
    QVERIFY(clients.exists("8"));
    const auto a = clients.answers("8");
    QVERIFY(a && a->hasAnswerRow && a->hasB2Row);
}

void TestClients::removeWhicheverRowsExist() {
    SeededFolder f;
    Clients clients(f.store);
    QVERIFY(clients.create(sampleClient("3")).ok);
    // Leaves the client with its IDE and B2 rows only.
    f.exec(DbFile::Main, "DELETE FROM \"Answer\"");
    RowsTouched removed;
    QVERIFY(clients.remove("3", &removed).ok);
    // A missing row is no error: removal deletes the rows that exist and reports which ones it
    // deleted.
    QVERIFY(removed.ide && !removed.answer && removed.b2);
    QCOMPARE(f.rowCount(DbFile::Main, "B2"), 0);
}

// These are the boundaries of the item numbering. Items 1 to 100 live in Answer and 101 to 175 in
// B2, each in a column named by its number; for example item 101 is read from column "101" of B2.
void TestClients::itemFieldsByNumber_data() {
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("table");
    QTest::newRow("1") << 1 << QString("Answer");
    QTest::newRow("99") << 99 << QString("Answer");
    QTest::newRow("100") << 100 << QString("Answer");
    QTest::newRow("101") << 101 << QString("B2");
    QTest::newRow("175") << 175 << QString("B2");
}

void TestClients::itemFieldsByNumber() {
    QFETCH(int, item);
    QFETCH(QString, table);
    SeededFolder f;
    Clients clients(f.store);
    QVERIFY(clients.create(sampleClient("1")).ok);
    QVERIFY(clients.setItem("1", item, "2").ok);
    RecordSet rs(f.store, DbFile::Main, table);
    QVERIFY(rs.filter("Code", "1"));
    QCOMPARE(rs.get(QString::number(item)), QString("2"));
    const auto a = clients.answers("1");
    // All 175 items are read back, and only the one written is non-empty. So a write touches one
    // column, and sheet index n-1 holds item n.
    for (int n = 1; n <= 175; ++n) QCOMPARE(a->items[n - 1], n == item ? QString("2") : QString());
    QCOMPARE(*clients.item("1", item), QString("2"));
    // Item numbers outside 1..175 give no value on read and fail on write, rather than reaching
    // another column.
    QVERIFY(!clients.item("1", 0));
    QVERIFY(!clients.item("1", 176));
    QVERIFY(!clients.setItem("1", 176, "1").ok);
}

void TestClients::wholeSheetRoundTrip() {
    SeededFolder f;
    Clients clients(f.store);
    QVERIFY(clients.create(sampleClient("42")).ok);
    // "420" starts with "42": its items staying empty shows a sheet write matches the code
    // exactly, not by prefix.
    QVERIFY(clients.create(sampleClient("420")).ok);
    AnswerSheet sheet;
    // Every seventh item is empty and the rest alternate: item 1 gets "2", item 2 gets "1" and
    // item 7 stays empty. Empty text and both answer values therefore all round-trip.
    for (int n = 1; n <= 175; ++n) sheet[n - 1] = n % 7 == 0 ? QString() : QString::number(1 + n % 2);
    QVERIFY(clients.setAnswers("42", sheet).ok);
    QCOMPARE(clients.answers("42")->items, sheet);
    const auto other = clients.answers("420");
    for (const QString& item : other->items) QVERIFY(item.isEmpty());
    // Unregistered: refused, nothing written.
    QVERIFY(!clients.setAnswers("43", sheet).ok);
    QVERIFY(!clients.answers("43"));
}

void TestClients::sheetWriteFailingMidwayChangesNothing() {
    SeededFolder f;
    Clients clients(f.store);
    QVERIFY(clients.create(sampleClient("1")).ok);
    // Failing the B2 update while writing a full sheet of "1" shows that the Answer update from
    // the same call is rolled back: every item reads empty afterwards.
    f.failOn("UPDATE", "B2");
    AnswerSheet sheet;
    sheet.fill(QString("1"));
    QVERIFY(!clients.setAnswers("1", sheet).ok);
    const auto after = clients.answers("1");
    for (const QString& item : after->items) QVERIFY(item.isEmpty());
}

void TestClients::invalidAnswersRefused() {
    SeededFolder f;
    Clients clients(f.store);
    QVERIFY(clients.create(sampleClient("1")).ok);
    AnswerSheet sheet;
    // Index 150 is item 151, and the refusal must name 151, so messages give 1-based item numbers;
    // "3" is refused as an answer value.
    sheet[150] = "3";
    const Result r = clients.setAnswers("1", sheet);
    QVERIFY(!r.ok);
    QVERIFY(r.error.contains("151"));
    // setItem checks values the same way: text that is no answer is refused and the item stays
    // empty.
    QVERIFY(!clients.setItem("1", 5, "yes").ok);
    QCOMPARE(*clients.item("1", 5), QString());
}

void TestClients::addMissingAnswerRows() {
    SeededFolder f;
    Clients clients(f.store);
    QVERIFY(clients.create(sampleClient("77")).ok);
    // Removing the B2 row leaves items 101 to 175 with nowhere to go.
    f.exec(DbFile::Main, "DELETE FROM \"B2\"");
    // setItem does not add a missing row: the write to item 120 fails until the row is repaired.
    QVERIFY(!clients.setItem("77", 120, "1").ok);
    RowsTouched added;
    QVERIFY(clients.addMissingAnswerRows("77", &added).ok);
    // Only the missing row is added; the existing Answer row is left alone and its count stays
    // one.
    QVERIFY(!added.answer && added.b2);
    QCOMPARE(f.rowCount(DbFile::Main, "Answer"), 1);
    QCOMPARE(f.rowCount(DbFile::Main, "B2"), 1);
    QVERIFY(clients.setItem("77", 120, "1").ok);
    // A second repair finds both rows and adds nothing, so repeating the call does not duplicate
    // rows.
    QVERIFY(clients.addMissingAnswerRows("77", &added).ok);
    QVERIFY(!added.answer && !added.b2);
    QCOMPARE(f.rowCount(DbFile::Main, "B2"), 1);
    // A whole-sheet write adds a missing row within its own transaction.
    f.exec(DbFile::Main, "DELETE FROM \"Answer\"");
    AnswerSheet sheet;
    sheet.fill(QString("2"));
    // Unlike setItem, setAnswers recreates the deleted Answer row and then writes the full sheet.
    QVERIFY(clients.setAnswers("77", sheet).ok);
    QCOMPARE(clients.answers("77")->items, sheet);
}

// Each row registers "9" and runs the setup. It then saves a map of item changes, optionally with
// edited details, and checks the result and the stored items.
void TestClients::saveChangesWritesOnlyChanges_data() {
    QTest::addColumn<QString>("setup");       // SQL statements, one a line, run after registering "9";
                                              // "fail EVENT TABLE": that change fails from then on
    QTest::addColumn<QStringList>("changes"); // "item=value"
    QTest::addColumn<bool>("details");        // also save a changed last name
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("after"); // "item=value" as stored afterwards
    // The baseline answers are items 1, 5 and 100 in Answer and item 150 in B2. Item 5 holds "0",
    // written straight through SQL, a value the save path itself refuses (see the "no answer"
    // row).
    const QString answered =
        "UPDATE \"Answer\" SET \"1\"='1', \"5\"='0', \"100\"='2'\nUPDATE \"B2\" SET \"150\"='1'";
    // Only items 1 and 150 are sent: 5 and 100 keep their values, and "150=" clears item 150 to
    // empty.
    QTest::newRow("only the changed items") << answered << QStringList{"1=2", "150="} << false << true
                                            << QStringList{"1=2", "5=0", "100=2", "150="};
    QTest::newRow("answers and details")
        << answered << QStringList{"100=1"} << true << true << QStringList{"1=1", "5=0", "100=1"};
    // Item 1's valid change is not written either, because one invalid value refuses the whole
    // save.
    QTest::newRow("a value that is no answer")
        << answered << QStringList{"1=2", "3=0"} << false << false << QStringList{"1=1", "3="};
    // Item 176 does not exist, so the save fails and item 1 keeps "1".
    QTest::newRow("an item that does not exist")
        << answered << QStringList{"176=1"} << false << false << QStringList{"1=1"};
    // With details saved, the IDE update fails, and both answer changes are undone with it.
    QTest::newRow("IDE write fails: answers rolled back")
        << answered + "\nfail UPDATE IDE" << QStringList{"1=2", "150=2"} << true << false
        << QStringList{"1=1", "150=1"};
    // A failing B2 update also undoes the Answer change of the same save.
    QTest::newRow("B2 write fails: Answer rolled back")
        << answered + "\nfail UPDATE B2" << QStringList{"1=2", "150=2"} << false << false
        << QStringList{"1=1", "150=1"};
    // Item 121 reads empty rather than "<no row>", which shows the save recreated the B2 row
    // before writing item 120.
    QTest::newRow("missing B2 row added")
        << "DELETE FROM \"B2\"" << QStringList{"120=1"} << false << true << QStringList{"120=1", "121="};
    // Details cannot be saved without an IDE row. The refusal also keeps the item 1 change out,
    // and item 1 still reads empty, so the Answer row remains.
    QTest::newRow("details of a client without IDE row")
        << "DELETE FROM \"IDE\"" << QStringList{"1=2"} << true << false << QStringList{"1="};
}

void TestClients::saveChangesWritesOnlyChanges() {
    QFETCH(QString, setup);
    QFETCH(QStringList, changes);
    QFETCH(bool, details);
    QFETCH(bool, ok);
    QFETCH(QStringList, after);
    SeededFolder f;
    Clients clients(f.store);
    QVERIFY(clients.create(sampleClient("9")).ok);
    // A setup line starting with "fail " names an event and a table; for example "fail UPDATE IDE"
    // calls failOn("UPDATE", "IDE"). Every other line is run as SQL on the main file.
    for (const QString& sql : setup.split('\n')) {
        if (sql.startsWith("fail "))
            f.failOn(sql.section(' ', 1, 1), sql.section(' ', 2, 2));
        else
            f.exec(DbFile::Main, sql);
    }
    AnswerChanges map;
    // "150=" splits into item 150 and an empty value, which clears the item; "176=1" parses to an
    // item number the store must reject.
    for (const QString& c : changes) map[c.section('=', 0, 0).toInt()] = c.section('=', 1);
    Client edited = sampleClient("9");
    edited.lastName = "Rahimi";
    // A null details pointer saves answers only. With details, the last name changes from the
    // sample's to the edited one.
    const Result r = clients.saveChanges("9", map, details ? &edited : nullptr);
    QCOMPARE(r.ok, ok);
    if (!ok) QVERIFY(!r.error.isEmpty());
    for (const QString& a : after)
        QCOMPARE(clients.item("9", a.section('=', 0, 0).toInt()).value_or("<no row>"), a.section('=', 1));
    // This is checked only while an IDE row exists. On any failure the sample's last name must
    // remain.
    if (clients.find("9"))
        QCOMPARE(clients.find("9")->lastName, QString(details && ok ? "Rahimi" : "Ahmadi"));
}

void TestClients::quotesAndWildcardsInCodes() {
    SeededFolder f;
    Clients clients(f.store);
    // The codes include a single quote, SQL-shaped text, the LIKE wildcards % and _, a backslash,
    // a double quote, and "12" beside "012". Each must be stored, found and written under its
    // exact text.
    const QStringList codes{"O'Neil", "1' OR '1'='1", "50%", "a_b", "back\\slash", "\"q\"", "12", "012"};
    for (const QString& code : codes) QVERIFY(clients.create(sampleClient(code)).ok);
    for (const QString& code : codes) {
        QVERIFY(clients.setItem(code, 3, "1").ok);
        QCOMPARE(clients.find(code)->code, code);
        QCOMPARE(*clients.item(code, 3), QString("1"));
    }
    // "1", "5%" and "a%" match no code exactly. Each is a prefix or pattern that would match other
    // codes if codes were compared with LIKE or as numbers.
    QVERIFY(!clients.exists("1"));
    QVERIFY(!clients.exists("5%"));
    QVERIFY(!clients.exists("a%"));
    // Removing the SQL-shaped code deletes one client, not every row.
    QVERIFY(clients.remove("1' OR '1'='1").ok);
    QCOMPARE(f.rowCount(DbFile::Main, "IDE"), codes.size() - 1);
}

// With nothing registered, the proposal is empty. Otherwise the rows expect the last registered
// code's leading digits plus one, stepping past taken codes. With "10" then "9", 9+1 = 10 is
// taken, giving 11. With "2", "3", "1", both 2 and 3 are taken, giving 4. "abc" has no digits and
// gives 1.
void TestClients::proposeCode_data() {
    QTest::addColumn<QStringList>("registered");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << QStringList{} << QString();
    QTest::newRow("5,6") << QStringList{"5", "6"} << QString("7");
    QTest::newRow("7,5") << QStringList{"7", "5"} << QString("6");
    QTest::newRow("10,9 -> 10 taken") << QStringList{"10", "9"} << QString("11");
    QTest::newRow("letters") << QStringList{"abc"} << QString("1");
    QTest::newRow("leading digits") << QStringList{"12abc"} << QString("13");
    QTest::newRow("leading zeros") << QStringList{"009"} << QString("10");
    QTest::newRow("99 carries") << QStringList{"99"} << QString("100");
    // Twenty nines lie past the 64-bit range; the expected 1 followed by twenty zeros shows the
    // increment does not overflow there.
    QTest::newRow("beyond 64 bits") << QStringList{"99999999999999999999"}
                                    << QString("100000000000000000000");
    QTest::newRow("1 taken chain") << QStringList{"2", "3", "1"} << QString("4");
}

void TestClients::proposeCode() {
    QFETCH(QStringList, registered);
    QFETCH(QString, expected);
    SeededFolder f;
    Clients clients(f.store);
    for (const QString& code : registered) QVERIFY(clients.create(sampleClient(code)).ok);
    QCOMPARE(clients.proposeCode(), expected);
}

// Each row sets one field of client "2", or sets up a special case, and gives the expected refusal
// text and check. An empty text means no refusal, and the check column then holds CodeEmpty only
// as filler.
void TestClients::registrationChecks_data() {
    using zemtal::data::text::kEducations;
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<RegistrationCheck>("check");
    // Client "1" is registered before each row runs, so "1" is the taken code.
    const QString taken = "1";
    QTest::newRow("all filled") << QString() << QString() << QString()
                                << RegistrationCheck::CodeEmpty; // no refusal
    QTest::newRow("code empty") << "code"
                                << "" << u8(text::kCodeEmpty) << RegistrationCheck::CodeEmpty;
    QTest::newRow("first name empty") << "firstName"
                                      << "" << u8(text::kFirstNameEmpty) << RegistrationCheck::FirstNameEmpty;
    QTest::newRow("last name empty") << "lastName"
                                     << "" << u8(text::kLastNameEmpty) << RegistrationCheck::LastNameEmpty;
    QTest::newRow("sex empty") << "sex"
                               << "" << u8(text::kSexEmpty) << RegistrationCheck::SexEmpty;
    QTest::newRow("age empty") << "age"
                               << "" << u8(text::kAgeEmpty) << RegistrationCheck::AgeEmpty;
    QTest::newRow("marital empty") << "marital"
                                   << "" << u8(text::kMaritalEmpty) << RegistrationCheck::MaritalEmpty;
    QTest::newRow("inpatient empty") << "admition"
                                     << "" << u8(text::kInpatientEmpty) << RegistrationCheck::InpatientEmpty;
    QTest::newRow("group empty") << "group"
                                 << "" << u8(text::kGroupEmpty) << RegistrationCheck::GroupEmpty;
    QTest::newRow("education empty") << "education"
                                     << "" << u8(text::kEducationEmpty) << RegistrationCheck::EducationEmpty;
    // The first education entry is refused as too low; the second is accepted.
    QTest::newRow("education first entry") << "education" << u8(kEducations[0]) << u8(text::kEducationTooLow)
                                           << RegistrationCheck::EducationTooLow;
    QTest::newRow("education second entry")
        << "education" << u8(kEducations[1]) << QString() << RegistrationCheck::CodeEmpty; // no refusal
    QTest::newRow("code taken") << "code" << taken << u8(text::kCodeTaken) << RegistrationCheck::CodeTaken;
    // Age bounds: 18 and 120 pass, 17 and 0 are too low, and 121 or anything past integer range is
    // out of range. Leading zeros are read as the number, so "017" is too low and "0120" passes.
    QTest::newRow("age 18") << "age"
                            << "18" << QString() << RegistrationCheck::CodeEmpty; // no refusal
    QTest::newRow("age 017") << "age"
                             << "017" << u8(text::kAgeTooLow) << RegistrationCheck::AgeTooLow;
    QTest::newRow("age 17") << "age"
                            << "17" << u8(text::kAgeTooLow) << RegistrationCheck::AgeTooLow;
    QTest::newRow("age 0") << "age"
                           << "0" << u8(text::kAgeTooLow) << RegistrationCheck::AgeTooLow;
    QTest::newRow("age huge") << "age"
                              << "99999999999999999999" << u8(text::kAgeOutOfRange)
                              << RegistrationCheck::AgeOutOfRange;
    QTest::newRow("age 10^23") << "age"
                               << "100000000000000000000000" << u8(text::kAgeOutOfRange)
                               << RegistrationCheck::AgeOutOfRange;
    QTest::newRow("age 120") << "age"
                             << "120" << QString() << RegistrationCheck::CodeEmpty; // no refusal
    QTest::newRow("age 121") << "age"
                             << "121" << u8(text::kAgeOutOfRange) << RegistrationCheck::AgeOutOfRange;
    QTest::newRow("age 0120") << "age"
                              << "0120" << QString() << RegistrationCheck::CodeEmpty; // no refusal
    // Codes are judged after trimming: blanks alone count as empty, "  7 " is free and " 1 " is
    // the taken "1".
    QTest::newRow("code of blanks") << "code"
                                    << " \t  " << u8(text::kCodeEmpty) << RegistrationCheck::CodeEmpty;
    // A line break, a control character, the line separator, or a code of only a zero-width space
    // is refused as not visible. A zero-width non-joiner between visible letters is accepted.
    QTest::newRow("code with a line break")
        << "code"
        << "12\n3" << u8(text::kCodeNotVisible) << RegistrationCheck::CodeNotVisible;
    QTest::newRow("code with a control character")
        << "code"
        << "12\x01" << u8(text::kCodeNotVisible) << RegistrationCheck::CodeNotVisible;
    QTest::newRow("code with a line separator")
        << "code" << QString("7") + QChar(0x2028) + "8" << u8(text::kCodeNotVisible)
        << RegistrationCheck::CodeNotVisible;
    QTest::newRow("code only zero-width")
        << "code" << QString(QChar(0x200B)) << u8(text::kCodeNotVisible) << RegistrationCheck::CodeNotVisible;
    QTest::newRow("code with zero-width non-joiner")
        << "code" << QString("ab") + QChar(0x200C) + "c" << QString()
        << RegistrationCheck::CodeEmpty; // no refusal
    QTest::newRow("code in blanks, free")
        << "code"
        << "  7 " << QString() << RegistrationCheck::CodeEmpty; // no refusal
    QTest::newRow("code in blanks, taken") << "code"
                                           << " 1 " << u8(text::kCodeTaken) << RegistrationCheck::CodeTaken;
    // Anything but digits, a minus sign included, is refused as not a number.
    QTest::newRow("age pasted text") << "age"
                                     << "2a" << u8(text::kDigitsOnly) << RegistrationCheck::AgeNotNumber;
    QTest::newRow("age negative") << "age"
                                  << "-30" << u8(text::kDigitsOnly) << RegistrationCheck::AgeNotNumber;
    // Checks report the first refusal in a fixed order: with every field empty only the code is
    // named, and a taken code outranks an age of 17.
    QTest::newRow("every field empty: only the code")
        << "*all*"
        << "" << u8(text::kCodeEmpty) << RegistrationCheck::CodeEmpty;
    QTest::newRow("taken code with age 17: the duplicate")
        << "*taken17*"
        << "" << u8(text::kCodeTaken) << RegistrationCheck::CodeTaken;
}

void TestClients::registrationChecks() {
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, text);
    QFETCH(RegistrationCheck, check);
    SeededFolder f;
    Clients clients(f.store);
    QVERIFY(clients.create(sampleClient("1")).ok);
    Client c = sampleClient("2");
    // Maps a row's field name to the Client member, so one generic row can blank or set any field;
    // "admition" is the member's name as it stands.
    QHash<QString, QString*> fields{{"code", &c.code},
                                    {"firstName", &c.firstName},
                                    {"lastName", &c.lastName},
                                    {"sex", &c.sex},
                                    {"age", &c.age},
                                    {"marital", &c.marital},
                                    {"admition", &c.admition},
                                    {"group", &c.group},
                                    {"education", &c.education}};
    if (field == "*all*") {
        // Iterating a QHash yields its values, here the member pointers, so every mapped field is
        // cleared.
        for (QString* v : fields) v->clear();
    } else if (field == "*taken17*") {
        c.code = "1";
        c.age = "17";
    } else if (!field.isEmpty()) {
        *fields.value(field) = value;
    }
    // checkRegistration consults clients to decide whether the code is taken, which is why client
    // "1" is registered first.
    const auto refusal = checkRegistration(c, clients);
    if (text.isEmpty()) {
        QVERIFY2(!refusal, refusal ? qPrintable(refusal->text) : "");
        return;
    }
    QVERIFY(refusal);
    QCOMPARE(refusal->text, text);
    QCOMPARE(refusal->check, check);
    // Both age refusals share the age title, education too low has its own, and every other
    // refusal uses the general message title.
    const QString title = text == u8(text::kAgeTooLow) || text == u8(text::kAgeOutOfRange)
                              ? u8(text::kAgeTooLowTitle)
                          : text == u8(text::kEducationTooLow) ? u8(text::kEducationTooLowTitle)
                                                               : u8(text::kMessageTitle);
    QCOMPARE(refusal->title, title);
}

// Another connection (another thread here, the CLI beside the application in practice)
// holding the write lock for a moment: the registration waits for it instead of failing
// with "database is locked".
void TestClients::waitsForAnotherWriter() {
    SeededFolder f;
    Clients clients(f.store);
    // locked tells the main thread that the other connection holds its write transaction; done
    // tells it that thread has closed its connections.
    QSemaphore locked, done;
    QThread* other = QThread::create([&] {
        QSqlDatabase db = f.store.database(DbFile::Main); // this thread's own connection
        // The insert inside the open transaction takes the write lock, which is held through the
        // 400 ms sleep until the commit.
        QVERIFY(beginTransaction(db, "holding").ok);
        QSqlQuery q(db);
        q.exec("INSERT INTO \"IDE\" (\"Code\") VALUES ('other')");
        locked.release();
        QThread::msleep(400);
        QVERIFY(commitTransaction(db, "holding").ok);
        // Closes this thread's connections before the thread ends.
        f.store.closeAll();
        done.release();
    });
    other->start();
    locked.acquire();
    QElapsedTimer t;
    t.start();
    const Result r = clients.create(sampleClient("mine"));
    QVERIFY2(r.ok, qPrintable(r.error));
    // create succeeds, but only after waiting on the other writer; 200 ms leaves margin below the
    // 400 ms the lock is held.
    QVERIFY(t.elapsed() >= 200);
    done.acquire();
    other->wait();
    delete other;
    // Both rows exist: the waiting registration committed after the other one, not in its place.
    QVERIFY(clients.exists("other"));
    QVERIFY(clients.exists("mine"));
}

// The store itself refuses a code that is taken, whatever checks the caller ran before, and
// the file refuses a second row under a code even from a raw insert.
void TestClients::takenCodeRefusedByTheStore() {
    SeededFolder f;
    Clients clients(f.store);
    QVERIFY(clients.create(sampleClient("1")).ok);
    bool taken = false;
    // This is a different client under the same code. taken is set because the refusal is for a
    // taken code.
    const Result again = clients.create(sampleClient("1", "C"), &taken);
    QVERIFY(!again.ok);
    QVERIFY(taken);
    QVERIFY2(again.error.contains(u8(text::kCodeTaken)), qPrintable(again.error));
    // The refused registration left no row in any table.
    QCOMPARE(f.rowCount(DbFile::Main, "IDE"), 1);
    QCOMPARE(f.rowCount(DbFile::Main, "Answer"), 1);
    QCOMPARE(f.rowCount(DbFile::Main, "B2"), 1);
    QSqlQuery raw(f.store.database(DbFile::Main));
    // With the unique index in place, even a plain insert that bypasses Clients fails.
    QVERIFY(!raw.exec("INSERT INTO \"IDE\" (\"Code\") VALUES ('1')"));
    QVERIFY(clients.create(sampleClient("2"), &taken).ok);
    // taken is written false on success, not left over from the previous call.
    QVERIFY(!taken);
}

void TestClients::simultaneousRegistrationsNeverShareACode_data() {
    QTest::addColumn<bool>("proposedInside");
    QTest::newRow("code proposed in the transaction") << true;
    QTest::newRow("code proposed first, then registered") << false;
}

// Two writers (two threads with their own connections, as two programs would have)
// registering under proposed codes at once.
void TestClients::simultaneousRegistrationsNeverShareACode() {
    QFETCH(bool, proposedInside);
    SeededFolder f;
    // 120 registrations per thread, 240 in all.
    constexpr int kEach = 120;
    QAtomicInt registered = 0, refusedAsTaken = 0, otherFailures = 0;
    auto writer = [&] {
        Clients clients(f.store);
        for (int i = 0; i < kEach; ++i) {
            Client c = sampleClient(QString());
            Result r;
            bool taken = false;
            // createWithNextCode proposes and registers within one call. The other branch proposes
            // first and registers afterwards, leaving a gap in which the other thread can take the
            // same code.
            if (proposedInside) {
                r = clients.createWithNextCode(c);
            } else {
                c.code = clients.proposeCode();
                // On an empty store the proposal is empty, so the first code is set to "1".
                if (c.code.isEmpty()) c.code = "1";
                r = clients.create(c, &taken);
            }
            // Each attempt lands in exactly one counter; a refusal for a taken code is allowed,
            // and any other failure fails the test.
            if (r.ok)
                registered.fetchAndAddRelaxed(1);
            else if (taken)
                refusedAsTaken.fetchAndAddRelaxed(1);
            else
                otherFailures.fetchAndAddRelaxed(1);
        }
        // Closes the connections this thread used before it exits.
        f.store.closeAll();
    };
    QThread* a = QThread::create(writer);
    QThread* b = QThread::create(writer);
    a->start();
    b->start();
    a->wait();
    b->wait();
    delete a;
    delete b;
    QCOMPARE(otherFailures.loadRelaxed(), 0);
    // With the code proposed inside the call, no attempt is refused, so all 240 register.
    if (proposedInside) QCOMPARE(registered.loadRelaxed(), 2 * kEach);
    QCOMPARE(registered.loadRelaxed() + refusedAsTaken.loadRelaxed(), 2 * kEach);
    QSqlQuery q(f.store.database(DbFile::Main));
    QVERIFY(q.exec("SELECT COUNT(*), COUNT(DISTINCT \"Code\") FROM \"IDE\""));
    QVERIFY(q.next());
    // Row count and distinct code count both equal the successes, so no code was stored twice and
    // no refused attempt left an IDE row. The Answer count checks the same for answer rows.
    QCOMPARE(q.value(0).toInt(), registered.loadRelaxed());
    QCOMPARE(q.value(1).toInt(), registered.loadRelaxed());
    QCOMPARE(f.rowCount(DbFile::Main, "Answer"), registered.loadRelaxed());
}

// A file written before codes were kept unique may already hold two clients under one
// code: it still opens, and the start-up check names the shared codes.
void TestClients::sharedCodesInAnOlderFileAreReported() {
    SeededFolder f;
    f.exec(DbFile::Main, "DROP INDEX \"idx_IDE_Code_unique\"");
    // Rowids 1 to 5 follow insertion order: rows 3 and 5 are the second '7' and the second x'y',
    // renamed further down.
    f.exec(DbFile::Main, "INSERT INTO \"IDE\" (\"Code\") VALUES ('7'), ('x''y'), ('7'), ('8'), ('x''y')");
    // Closing all connections makes checkFiles run as at start-up, on freshly opened files.
    f.store.closeAll();
    QStringList notices;
    const QStringList problems = f.store.checkFiles(&notices);
    // Shared codes do not stop the file from opening; they produce exactly one notice instead,
    // naming each shared code once.
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
    QCOMPARE(notices.size(), 1);
    QVERIFY2(notices[0].contains("7, x'y"), qPrintable(notices[0]));
    // Exactly the shared codes (the server's address in the text may hold any digit).
    QVERIFY2(notices[0].contains("codes 7, x'y: "), qPrintable(notices[0]));
    Clients clients(f.store);
    QVERIFY(clients.create(sampleClient("9")).ok);
    bool taken = false;
    // Without the index, registration still refuses a code that is taken.
    QVERIFY(!clients.create(sampleClient("7"), &taken).ok);
    QVERIFY(taken);
    // Once the codes are set right, the next start adds the index and says nothing more.
    f.exec(DbFile::Main, "UPDATE \"IDE\" SET \"Code\" = '7b' WHERE rowid = 3");
    f.exec(DbFile::Main, "UPDATE \"IDE\" SET \"Code\" = 'x''y2' WHERE rowid = 5");
    f.store.closeAll();
    notices.clear();
    // With no shared codes left, the check is silent and the unique index is back, so a raw insert
    // of the existing '8' fails.
    QVERIFY(f.store.checkFiles(&notices).isEmpty());
    QVERIFY(notices.isEmpty());
    QSqlQuery raw(f.store.database(DbFile::Main));
    QVERIFY(!raw.exec("INSERT INTO \"IDE\" (\"Code\") VALUES ('8')"));
}

// The look-ups keep their prepared statements between calls; a database file replaced
// (a restore) is what the next look-up reads.
void TestClients::lookupsSeeAReplacedFile() {
    // Skipped on the server backend, which has no database file to swap under the store.
    if (onServerBackend()) QSKIP("a database file replaced under the store");
    SeededFolder f, other;
    Clients clients(f.store), theirs(other.store);
    // Both folders hold client "1" with different last names and answers, and the second also
    // holds "2". The replacement therefore changes what every kind of look-up should return.
    Client before = sampleClient("1"), after = sampleClient("1");
    before.lastName = "Before";
    after.lastName = "After";
    QVERIFY(clients.create(before).ok);
    QVERIFY(clients.setAnswers("1", answersFor(Pattern::AllTrue)).ok);
    QVERIFY(theirs.create(after).ok);
    QVERIFY(theirs.create(sampleClient("2")).ok);
    QVERIFY(theirs.setAnswers("1", answersFor(Pattern::AllFalse)).ok);
    // Closes the second store's connections before its file is used as the replacement.
    other.store.closeAll();
    QCOMPARE(clients.find("1")->lastName, QString("Before"));
    QVERIFY(!clients.exists("2"));
    // Item 175 reads "1" under the AllTrue pattern and "2" under AllFalse, which is how the
    // replacement shows in the answers.
    QCOMPARE(clients.answers("1")->items[174], QString("1"));
    const Result replaced = replaceDatabaseFile(f.store, DbFile::Main, other.store.filePath(DbFile::Main));
    QVERIFY2(replaced.ok, qPrintable(replaced.error));
    // The same Clients object, with its kept statements, now reads the replacement's rows.
    QCOMPARE(clients.find("1")->lastName, QString("After"));
    QVERIFY(clients.exists("2"));
    QCOMPARE(clients.answers("1")->items[174], QString("2"));
    // And once more on the connection opened after the replacement.
    QCOMPARE(clients.find("2")->code, QString("2"));
}

// A look-up reads one row of many: the statement it keeps must not go on holding the
// database's read lock, or another program could not save until the next look-up.
void TestClients::lookupsLeaveNoLockBehind() {
    if (onServerBackend()) QSKIP("the read lock of a database file");
    SeededFolder f;
    Clients clients(f.store);
    // Each kind of look-up and a list page run before the other connection writes, so any
    // statement still holding a read lock would be in the way.
    for (const char* code : {"1", "2", "3"}) QVERIFY(clients.create(sampleClient(code)).ok);
    QVERIFY(clients.find("1"));
    QVERIFY(clients.exists("2"));
    QVERIFY(clients.answers("3"));
    QList<ListedClient> page;
    QVERIFY(clients.listPage({}, {}, 0, 1, page).ok);
    const QString name = "another program";
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
        db.setDatabaseName(f.store.filePath(DbFile::Main));
        // A busy timeout of zero makes that connection fail at once on a lock instead of waiting,
        // so a kept lock would show as a failed BEGIN IMMEDIATE or COMMIT.
        db.setConnectOptions("QSQLITE_BUSY_TIMEOUT=0");
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec("BEGIN IMMEDIATE"));
        QVERIFY(q.exec("INSERT INTO IDE (Code) VALUES ('theirs')"));
        QVERIFY2(q.exec("COMMIT"), qPrintable(q.lastError().text()));
        // The handle goes out of scope with this block, so no QSqlDatabase copy remains when
        // removeDatabase runs.
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    // The store's look-up sees the other program's committed row.
    QVERIFY(clients.exists("theirs"));
}

namespace {
// Every row of the list, read in pages of `limit`; "FAILED: why" when a read fails.
QStringList listAll(const Clients& clients, const QString& field, const QString& value, int limit) {
    // after is the rowId of the last row read; 0 starts from the beginning.
    QStringList codes;
    qint64 after = 0;
    for (;;) {
        QList<ListedClient> page;
        const Result r = clients.listPage(field, value, after, limit, page);
        // A failed read ends the listing with one entry carrying the error, which listPages checks
        // for the field name.
        if (!r) return {"FAILED: " + r.error};
        for (const ListedClient& c : page) codes << c.code;
        // A page shorter than limit is the last. When the total is a multiple of limit, one more
        // empty page is read: nine clients in pages of one take ten reads.
        if (page.size() < limit) return codes;
        after = page.last().rowId;
    }
}
} // namespace

void TestClients::listPages_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QStringList>("codes");
    // The nine codes listPages stores, in storage order.
    const QStringList all{"1", "2", "3", "4", "5", "12", "012", "n", "e"};
    QTest::newRow("all, pages of one") << QString() << QString() << 1 << all;
    QTest::newRow("all, pages of two") << QString() << QString() << 2 << all;
    QTest::newRow("all in one page") << QString() << QString() << 100 << all;
    // Four matches in pages of two: the second page is full and ends on the last match, so listAll
    // needs a third, empty read to stop.
    QTest::newRow("last name, page ends on the last") << "LName"
                                                      << "Ahmadi" << 2 << QStringList{"1", "3", "5", "12"};
    // The field name matches in any letter case.
    QTest::newRow("field in any case") << "lname"
                                       << "Ahmadi" << 3 << QStringList{"1", "3", "5", "12"};
    QTest::newRow("apostrophe") << "LName"
                                << "O'Brien" << 1 << QStringList{"2"};
    QTest::newRow("group") << "Group"
                           << "C" << 2 << QStringList{"4", "012"};
    // Codes compare as text, so "12" does not match "012".
    QTest::newRow("a code is text: 12 is not 012") << "Code"
                                                   << "12" << 5 << QStringList{"12"};
    // An empty value matches both 'n', whose last name is NULL, and 'e', whose last name is empty
    // text.
    QTest::newRow("empty value matches a missing one") << "LName" << QString() << 1 << QStringList{"n", "e"};
    QTest::newRow("nobody") << "FName"
                            << "Nobody" << 3 << QStringList{};
    // An unknown field fails both listPage and listCount, and the error names the field.
    QTest::newRow("unknown field") << "Nickname"
                                   << "x" << 3 << QStringList{"FAILED"};
}

void TestClients::listPages() {
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(int, limit);
    QFETCH(QStringList, codes);
    SeededFolder f;
    Clients clients(f.store);
    // sampleClient takes the code, the group and optionally the last name. Codes given no last
    // name get the sample's default one, which the last-name rows match.
    QVERIFY(clients.create(sampleClient("1", "A")).ok);
    QVERIFY(clients.create(sampleClient("2", "B", "O'Brien")).ok);
    QVERIFY(clients.create(sampleClient("3", "A")).ok);
    QVERIFY(clients.create(sampleClient("4", "C", "Karimi")).ok);
    QVERIFY(clients.create(sampleClient("5", "A")).ok);
    QVERIFY(clients.create(sampleClient("12", "B")).ok);
    QVERIFY(clients.create(sampleClient("012", "C", "Rahimi")).ok);
    // Rows inserted straight into IDE leave every other field NULL ('n') or the last name as empty
    // text ('e').
    f.exec(DbFile::Main, "INSERT INTO \"IDE\" (\"Code\") VALUES ('n')"); // every other field missing
    f.exec(DbFile::Main, "INSERT INTO \"IDE\" (\"Code\", \"LName\") VALUES ('e', '')");
    QStringList got = listAll(clients, field, value, limit);
    if (codes == QStringList{"FAILED"}) {
        QCOMPARE(got.size(), 1);
        QVERIFY2(got[0].startsWith("FAILED") && got[0].contains(field), qPrintable(got[0]));
        int count = -1;
        QVERIFY(!clients.listCount(field, value, count).ok);
        return;
    }
    QCOMPARE(got, codes);
    int count = -1;
    QVERIFY(clients.listCount(field, value, count).ok);
    // listCount counts the same rows listPage reads.
    QCOMPARE(count, codes.size());
    // The rows carry their names and group.
    QList<ListedClient> first;
    QVERIFY(clients.listPage(field, value, 0, 1, first).ok);
    // The first one-row page carries the same code, names and group that find gives for that code.
    if (!codes.isEmpty()) {
        const std::optional<Client> c = clients.find(codes[0]);
        QCOMPARE(first[0].code, c->code);
        QCOMPARE(first[0].firstName, c->firstName);
        QCOMPARE(first[0].lastName, c->lastName);
        QCOMPARE(first[0].group, c->group);
    }
}

// Reading on from the last row read: a deletion or a registration between two pages
// neither skips nor repeats a client.
void TestClients::listReadsOnAfterChanges() {
    SeededFolder f;
    Clients clients(f.store);
    // Seven clients, coded 1 to 7; the first page takes three.
    for (int i = 1; i <= 7; ++i) QVERIFY(clients.create(sampleClient(QString::number(i))).ok);
    QList<ListedClient> page;
    QVERIFY(clients.listPage({}, {}, 0, 3, page).ok);
    QCOMPARE(page.size(), 3);
    QVERIFY(clients.remove("2").ok);
    QVERIFY(clients.remove("4").ok);
    QVERIFY(clients.create(sampleClient("8")).ok);
    QList<ListedClient> rest;
    // Reading on from the rowId of "3" skips the deleted "4", misses nothing still stored and ends
    // with the new "8": 5, 6, 7, 8.
    QVERIFY(clients.listPage({}, {}, page.last().rowId, 10, rest).ok);
    QStringList codes;
    for (const ListedClient& c : rest) codes << c.code;
    QCOMPARE(codes, (QStringList{"5", "6", "7", "8"}));
}

namespace {
// Converts to UTF-8 so QString values compare with the byte strings forEachStored hands out.
std::string utf8(const QString& s) {
    return s.toStdString();
}
} // namespace

// Every client read at once (export) is exactly what the look-ups by code give: the first
// IDE row of each code in storage order, its first Answer and B2 rows wherever they are
// stored, empty answers for a missing row, and odd stored values as the look-ups read them.
void TestClients::storedClientsAreTheirLookups() {
    SeededFolder f;
    Clients clients(f.store);
    QStringList order;
    // Six clients with two alternating answer patterns; the statements below then give several of
    // them an irregular state.
    for (int i = 1; i <= 6; ++i) {
        const QString code = QString::number(i);
        QVERIFY(clients.create(sampleClient(code, "B", "Name" + code)).ok);
        QVERIFY(clients.setAnswers(code, answersFor(i % 2 ? Pattern::Mixed : Pattern::MixedOther)).ok);
        order << code;
    }
    // "2" loses its Answer row and "3" its B2 row. "4" gains a second Answer row, which must be
    // ignored, and "5"'s Answer row is replaced by one stored after all the others.
    f.exec(DbFile::Main, "DELETE FROM \"Answer\" WHERE \"Code\" = '2'");
    f.exec(DbFile::Main, "DELETE FROM \"B2\" WHERE \"Code\" = '3'");
    f.exec(DbFile::Main,
           "INSERT INTO \"Answer\" (\"Code\", \"1\", \"100\") VALUES ('4', '2', '2')"); // a second row
    f.exec(DbFile::Main, "DELETE FROM \"Answer\" WHERE \"Code\" = '5'");
    f.exec(DbFile::Main,
           "INSERT INTO \"Answer\" (\"Code\", \"7\") VALUES ('5', '1')"); // stored after the others
    f.exec(DbFile::Main,
           "INSERT INTO \"IDE\" (\"Code\") VALUES ('bare')"); // NULL fields, no answer rows
    order << "bare";
    // These rows are set up only off the server backend.
    if (!onServerBackend()) {
        // Bytes a file may hold that are no valid text, and values that are not text.
        f.exec(DbFile::Main,
               "INSERT INTO IDE (Code, FName, Alt) VALUES ('odd', CAST(X'41FF42' AS TEXT), X'3435')");
        f.exec(DbFile::Main, "INSERT INTO B2 (Code, \"150\") VALUES ('odd', X'C3')");
        order << "odd";
        // A second client under a code, from a file older than unique codes: the first counts.
        f.exec(DbFile::Main, "DROP INDEX idx_IDE_Code_unique");
        // With the index dropped, a second IDE row under "3" is stored. Since "3" appears once in
        // order, only its first row comes out.
        f.exec(DbFile::Main, "INSERT INTO IDE (Code, LName) VALUES ('3', 'Second')");
    }
    // More clients than one read takes.
    f.exec(DbFile::Main, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2100) "
                         "INSERT INTO \"IDE\" (\"Code\", \"FName\") SELECT 'p' || i, 'F' || i FROM n");
    for (int i = 1; i <= 2100; ++i) order << QString("p%1").arg(i);

    QStringList codes;
    QString mismatch;
    const Result r = clients.forEachStored([&](const StoredClient& row) {
        // fields[0] holds the code; the twelve fields are compared in the order listed in want.
        const QString code = QString::fromStdString(std::string(row.fields[0]));
        codes << code;
        const std::optional<Client> c = clients.find(code);
        const std::optional<ClientAnswers> a = clients.answers(code);
        const QStringList want{c->code,      c->firstName, c->lastName, c->sex,  c->age,  c->marital,
                               c->education, c->group,     c->admition, c->date, c->time, c->interpretation};
        // Only the first mismatch is kept, so the message names the first code and field that
        // differed.
        for (int i = 0; i < 12; ++i)
            if (row.fields[std::size_t(i)] != utf8(want[i]) && mismatch.isEmpty())
                mismatch = QString("%1: field %2").arg(code).arg(i);
        for (int n = 0; n < kItemCount; ++n)
            if (row.items[std::size_t(n)] != (a ? utf8(a->items[std::size_t(n)]) : std::string()) &&
                mismatch.isEmpty())
                mismatch = QString("%1: item %2").arg(code).arg(n + 1);
        if ((row.hasAnswerRow != (a && a->hasAnswerRow) || row.hasB2Row != (a && a->hasB2Row)) &&
            mismatch.isEmpty())
            mismatch = code + ": rows";
        // Returning true asks for the next client.
        return true;
    });
    QVERIFY2(r.ok, qPrintable(r.error));
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    // Clients come in storage order, one per code, with none skipped or repeated across the reads.
    QCOMPARE(codes, order);
    // The odd values came through the driver's conversion, not as raw bytes.
    if (!onServerBackend()) QCOMPARE(clients.find("odd")->age, QString("45"));
    // The callback stops the reading.
    int calls = 0;
    // A false return stops the walk: calls 1 and 2 return true, call 3 returns false, and no
    // fourth call follows; stopping early still counts as success.
    QVERIFY(clients.forEachStored([&](const StoredClient&) { return ++calls < 3; }).ok);
    QCOMPARE(calls, 3);
}

// Each row saves changes against a sheet read before other writes. A changed item whose stored
// value differs from what was read refuses the whole save, and the refusal names those items.
void TestClients::saveOnlyWhatWasRead_data() {
    QTest::addColumn<QStringList>("elsewhere"); // "item=value" written by another program after the read
    QTest::addColumn<QStringList>("changes");   // this window's changes
    QTest::addColumn<QString>("conflicting");   // the items named in the refusal; empty: saved
    QTest::addColumn<QStringList>("after");
    QTest::newRow("nothing changed elsewhere")
        << QStringList{} << QStringList{"1=2", "120=1"} << QString() << QStringList{"1=2", "120=1"};
    QTest::newRow("another item changed elsewhere")
        << QStringList{"5=2"} << QStringList{"1=2"} << QString() << QStringList{"1=2", "5=2"};
    QTest::newRow("the same item changed elsewhere") << QStringList{"120=2"} << QStringList{"1=2", "120=1"}
                                                     << QString("120") << QStringList{"1=", "120=2"};
    // Conflicting items are named in ascending order, separated by commas. Item 7's change had no
    // conflict, yet it is not written either.
    QTest::newRow("two items changed elsewhere, one in each table")
        << QStringList{"1=1", "175=2"} << QStringList{"1=2", "175=1", "7=1"} << QString("1, 175")
        << QStringList{"1=1", "175=2", "7="};
}

// A save checks the changed items against what was read, inside its transaction; the
// client's details saved with them share its fate.
void TestClients::saveOnlyWhatWasRead() {
    QFETCH(QStringList, elsewhere);
    QFETCH(QStringList, changes);
    QFETCH(QString, conflicting);
    QFETCH(QStringList, after);
    SeededFolder f;
    Clients clients(f.store);
    QVERIFY(clients.create(sampleClient("9")).ok);
    // read is the sheet as this window saw it: all items empty, just after registration.
    const AnswerSheet read = clients.answers("9")->items;
    for (const QString& e : elsewhere)
        QVERIFY(clients.setItem("9", e.section('=', 0, 0).toInt(), e.section('=', 1)).ok);
    AnswerChanges map;
    for (const QString& c : changes) map[c.section('=', 0, 0).toInt()] = c.section('=', 1);
    bool conflict = false;
    AnswerSheet current;
    Client edited = sampleClient("9");
    edited.lastName = "Rahimi";
    // On a conflict, conflict is set and current receives the sheet as it is stored now.
    const Result r = clients.saveChangesIfUnchanged("9", map, read, &conflict, &current, &edited);
    // The details go with the answers, or not at all.
    QCOMPARE(clients.find("9")->lastName, QString(conflicting.isEmpty() ? "Rahimi" : "Ahmadi"));
    QCOMPARE(r.ok, conflicting.isEmpty());
    QCOMPARE(conflict, !conflicting.isEmpty());
    if (conflict) {
        // The error ends by naming the conflicting items, e.g. " 120 since they were read".
        QVERIFY2(r.error.endsWith(QString(" %1 since they were read").arg(conflicting)), qPrintable(r.error));
        QCOMPARE(current, clients.answers("9")->items);
    }
    for (const QString& a : after)
        QCOMPARE(clients.item("9", a.section('=', 0, 0).toInt()).value_or("<no row>"), a.section('=', 1));
}

ZEMTAL_STORE_TEST_MAIN(TestClients)
#include "test_clients.moc"
