// The lookup window: narrowing by group, last name and first name (each replacing the
// last), and deletion with its confirmation, all rows of a client going together.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>

#include "common/appfixture.h"
#include "gui/clients/clientlistmodel.h"
#include "gui/clients/clientlookupwindow.h"
#include "gui/clients/clientstexts.h"
#include "gui/clients/registrationpanel.h"

using namespace zemtal;
using namespace zemtal::ui;
using namespace zemtal::testing;

namespace {

// The model reads clients a page at a time. fetchMore is called until canFetchMore says no, so the
// list holds every row the current narrowing matches, not just the first page; the empty index
// stands for the top level.
QStringList codesShown(ClientLookupWindow& w) {
    ClientListModel* m = w.model();
    while (m->canFetchMore({})) m->fetchMore({});
    QStringList out;
    // codeAt gives a row's plain code, without the direction marks that display text may carry.
    for (int r = 0; r < m->rowCount(); ++r) out << m->codeAt(r);
    return out;
}

// Five clients: three Ahmadi (Sara, Ali, Sara), one Karimi Sara, one O'Brien.
void registerFive(AppFixture& f) {
    // Codes 1 to 5 are registered in this order, in groups A, B, A, C and D. The narrowing rows
    // rely on this: the shared last name gives 1, 2 and 4; group A gives 1 and 3; the name with an
    // apostrophe gives only 5.
    f.registerClient(f.client("1", "Ahmadi", "Sara", "A"));
    f.registerClient(f.client("2", "Ahmadi", "Ali", "B"));
    f.registerClient(f.client("3", "Karimi", "Sara", "A"));
    f.registerClient(f.client("4", "Ahmadi", "Sara", "C"));
    f.registerClient(f.client("5", "O'Brien", "Maryam", "D"));
}

} // namespace

class LookupTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { setUpTestApplication(); }

    void narrowing_data() {
        // Each step is a one-letter field (L, F or G), then '=' and a value; mid(2) strips that
        // prefix.
        QTest::addColumn<QStringList>("steps"); // "field=value", applied in order
        QTest::addColumn<QStringList>("codes");
        // With no steps, every client shows, in code order.
        QTest::newRow("all") << QStringList{} << QStringList{"1", "2", "3", "4", "5"};
        QTest::newRow("last name shared by three") << QStringList{"L=Ahmadi"} << QStringList{"1", "2", "4"};
        // The first-name step replaces the last-name step rather than narrowing further: code 3
        // has a different last name yet still shows.
        QTest::newRow("first name replaces the last name")
            << QStringList{"L=Ahmadi", "F=Sara"} << QStringList{"1", "3", "4"};
        QTest::newRow("group") << QStringList{"G=A"} << QStringList{"1", "3"};
        // No client is in group G, so the list is empty and total is zero.
        QTest::newRow("group nobody has") << QStringList{"G=G"} << QStringList{};
        // Only code 4 is in group C; the earlier first-name step no longer counts.
        QTest::newRow("group replaces the first name") << QStringList{"F=Sara", "G=C"} << QStringList{"4"};
        // The apostrophe must reach the query intact: matching exactly code 5 shows the value was
        // neither cut off nor mismatched.
        QTest::newRow("a name with an apostrophe") << QStringList{"L=O'Brien"} << QStringList{"5"};
    }
    void narrowing() {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, codes);
        AppFixture f;
        registerFive(f);
        ClientLookupWindow w(f.store(), QStringLiteral("x"));
        for (const QString& s : steps) {
            const QString value = s.mid(2);
            // Name steps emit textActivated, as if a user picked an entry from the list. A group
            // step only sets the edit text, so the window must react to typed text in the group
            // box.
            if (s.startsWith(QLatin1String("L=")))
                child<QComboBox>(&w, "CmbLName")->textActivated(value);
            else if (s.startsWith(QLatin1String("F=")))
                child<QComboBox>(&w, "CmbFName")->textActivated(value);
            else
                child<QComboBox>(&w, "CmbGroup")->setEditText(value);
        }
        // The expected lists are in ascending code order, so the model must return rows in that
        // order.
        QCOMPARE(codesShown(w), codes);
        // total counts every matching client and must equal the number of rows actually fetched.
        QCOMPARE(w.model()->total(), codes.size());
        // Each narrowing clears the other inputs.
        if (steps.size() == 2 && steps[1].startsWith(QLatin1String("F="))) {
            QVERIFY(child<QComboBox>(&w, "CmbLName")->currentText().isEmpty());
            QVERIFY(child<QComboBox>(&w, "CmbGroup")->currentText().isEmpty());
        }
    }

    void pickListsHoldTheNames() {
        AppFixture f;
        registerFive(f);
        ClientLookupWindow w(f.store(), QStringLiteral("x"));
        auto* last = child<QComboBox>(&w, "CmbLName");
        QStringList names;
        for (int i = 0; i < last->count(); ++i) names << last->itemText(i);
        // Three clients share one last name, yet it appears once: the list holds distinct names.
        QCOMPARE(names, (QStringList{"Ahmadi", "Karimi", "O'Brien"}));
    }

    // Names keep their own direction in the right-to-left list: each is isolated, so
    // O'Brien "Jr" does not come out as "O'Brien "Jr; codes are left as they are.
    void namesAreIsolatedInTheList() {
        AppFixture f;
        f.registerClient(
            f.client(QStringLiteral("7"), QStringLiteral("Smith"), QStringLiteral("O'Brien \"Jr\"")));
        ClientLookupWindow w(f.store(), QStringLiteral("x"));
        ClientListModel* m = w.model();
        QCOMPARE(m->rowCount(), 1);
        // U+2068 (first strong isolate) and U+2069 (pop directional isolate) wrap each name shown.
        const QString fsi(QChar(0x2068)), pdi(QChar(0x2069));
        // Column 1 shows the first name and column 2 the last name, each wrapped in the isolate
        // marks.
        QCOMPARE(m->data(m->index(0, 1), Qt::DisplayRole).toString(),
                 fsi + QStringLiteral("O'Brien \"Jr\"") + pdi);
        QCOMPARE(m->data(m->index(0, 2), Qt::DisplayRole).toString(), fsi + QStringLiteral("Smith") + pdi);
        // Column 0, the code, carries no marks, and codeAt returns the same plain text.
        QCOMPARE(m->data(m->index(0, 0), Qt::DisplayRole).toString(), QStringLiteral("7"));
        QCOMPARE(m->codeAt(0), QStringLiteral("7"));
    }

    void deletion_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QVariant>("answer"); // invalid: no question expected
        QTest::addColumn<QString>("lastMessage");
        QTest::addColumn<int>("clientsLeft");
        // Refused inputs (empty, unknown, "01") show their message without asking a question. A
        // known code asks first, and only Yes deletes.
        QTest::newRow("empty code") << QString() << QVariant() << u8(text::kNeedDeleteCode) << 5;
        QTest::newRow("unknown code") << QStringLiteral("99") << QVariant() << u8(text::kNoSuchClient) << 5;
        // Codes are compared as text, so "01" does not find client 1.
        QTest::newRow("code as text: 01 is not 1")
            << QStringLiteral("01") << QVariant() << u8(text::kNoSuchClient) << 5;
        // After a No nothing more is said, so the last recorded message is the question itself.
        QTest::newRow("answered No") << QStringLiteral("2") << QVariant(false) << u8(text::kConfirmDelete)
                                     << 5;
        QTest::newRow("answered Yes") << QStringLiteral("2") << QVariant(true) << u8(text::kDeleted) << 4;
    }
    void deletion() {
        QFETCH(QString, code);
        QFETCH(QVariant, answer);
        QFETCH(QString, lastMessage);
        QFETCH(int, clientsLeft);
        AppFixture f;
        registerFive(f);
        ClientLookupWindow w(f.store(), QStringLiteral("x"));
        // The list is first narrowed to the shared last name (three rows), so the final check can
        // tell a kept narrowing from a full re-read.
        child<QComboBox>(&w, "CmbLName")->textActivated(QStringLiteral("Ahmadi"));
        child<QLineEdit>(&w, "TxtDelCode")->setText(code);
        // pushAnswer queues the reply for the next question dialog. Rows that queue nothing expect
        // no question to be asked.
        if (answer.isValid()) Dialogs::pushAnswer(answer);
        child<QPushButton>(&w, "CmdDelete")->click();
        QVERIFY2(!Dialogs::recorded().empty(), "nothing said");
        // The last recorded dialog decides the row: after Yes it is the deleted message that
        // follows the question.
        QCOMPARE(Dialogs::recorded().back().text, lastMessage);
        // Any question among the recorded dialogs counts. Whether one was asked must match whether
        // the row queued an answer.
        const auto question =
            std::find_if(Dialogs::recorded().begin(), Dialogs::recorded().end(),
                         [](const Recorded& r) { return r.what == QLatin1String("question"); });
        const bool asked = question != Dialogs::recorded().end();
        QCOMPARE(asked, answer.isValid());
        if (asked) QVERIFY2(!question->defaultYes, "Enter must not delete a client"); // the default is No
        // A client lives in three tables, IDE, Answer and B2. All three must drop to the same
        // count, so a deletion removes the client from each of them.
        QCOMPARE(f.rowCount(QStringLiteral("IDE")), clientsLeft);
        QCOMPARE(f.rowCount(QStringLiteral("Answer")), clientsLeft);
        QCOMPARE(f.rowCount(QStringLiteral("B2")), clientsLeft);
        // A refusal of the empty input keeps the narrowing; a look-up re-reads every client.
        QCOMPARE(codesShown(w).size(), code.isEmpty() ? 3 : clientsLeft);
    }

    void clientMissingAnAnswerRowIsDeletedWhole() {
        AppFixture f;
        registerFive(f);
        // Client 3's Answer row is removed beforehand, so one table has nothing to delete for this
        // client.
        f.exec(data::DbFile::Main, QStringLiteral("DELETE FROM Answer WHERE Code = '3'"));
        ClientLookupWindow w(f.store(), QStringLiteral("x"));
        child<QLineEdit>(&w, "TxtDelCode")->setText(QStringLiteral("3"));
        Dialogs::pushAnswer(true);
        // returnPressed is emitted directly, as Enter would. It must start the same deletion as
        // the button, question included.
        child<QLineEdit>(&w, "TxtDelCode")->returnPressed(); // Enter in the code input
        QCOMPARE(Dialogs::recorded().back().text, u8(text::kDeleted));
        QVERIFY(!data::Clients(f.store()).find(QStringLiteral("3")));
        // All three tables end with four rows: IDE and B2 lose client 3, and Answer already had
        // four.
        QCOMPARE(f.rowCount(QStringLiteral("IDE")), 4);
        QCOMPARE(f.rowCount(QStringLiteral("B2")), 4);
        QCOMPARE(f.rowCount(QStringLiteral("Answer")), 4);
    }

    void failedDeletionDeletesNothing() {
        AppFixture f;
        registerFive(f);
        // The trigger aborts any delete on B2. IDE and Answer still holding five rows shows that
        // no table keeps part of a failed deletion.
        f.exec(data::DbFile::Main, QStringLiteral("CREATE TRIGGER keep_b2 BEFORE DELETE ON B2 "
                                                  "BEGIN SELECT RAISE(ABORT, 'locked'); END"));
        ClientLookupWindow w(f.store(), QStringLiteral("x"));
        child<QLineEdit>(&w, "TxtDelCode")->setText(QStringLiteral("4"));
        Dialogs::pushAnswer(true);
        child<QPushButton>(&w, "CmdDelete")->click();
        const Recorded& r = Dialogs::recorded().back();
        // The failure is reported as a warning under the error title, never as the deleted
        // message.
        QCOMPARE(r.title, u8(text::kErrorTitle));
        QCOMPARE(r.kind, MessageKind::Warning);
        QVERIFY(r.text != u8(text::kDeleted));
        QCOMPARE(f.rowCount(QStringLiteral("IDE")), 5);
        QCOMPARE(f.rowCount(QStringLiteral("Answer")), 5);
    }

    void deletedCodeCanBeRegisteredAgain() {
        AppFixture f;
        registerFive(f);
        {
            // The lookup window has its own scope, so it is destroyed before the registration
            // panel reads the store.
            ClientLookupWindow w(f.store(), QStringLiteral("x"));
            child<QLineEdit>(&w, "TxtDelCode")->setText(QStringLiteral("5"));
            Dialogs::pushAnswer(true);
            child<QPushButton>(&w, "CmdDelete")->click();
        }
        RegistrationPanel panel(f.store());
        panel.start();
        // Registration offers one above the highest code in use (40 gives 41 in another test).
        // With 5 deleted the highest is 4, so 5 is offered again.
        QCOMPARE(child<QLineEdit>(&panel, "TxtCode")->text(), QStringLiteral("5"));
        child<QLineEdit>(&panel, "TxtFName")->setText(QStringLiteral("New"));
        child<QLineEdit>(&panel, "TxtLName")->setText(QStringLiteral("Client"));
        child<QLineEdit>(&panel, "TxtAge")->setText(QStringLiteral("40"));
        // Each of these choices is set to its first entry, and CmbBildung to index 3, so every
        // field save looks at has a value.
        for (const char* name : {"CmbSex", "CmbMarital", "CmbAdmition", "CmbGroup"})
            child<QComboBox>(&panel, name)->setCurrentIndex(0);
        child<QComboBox>(&panel, "CmbBildung")->setCurrentIndex(3);
        // Cleared so that only dialogs raised by save remain recorded.
        Dialogs::clearRecorded();
        QVERIFY2(panel.save(), qPrintable(AppFixture::transcript()));
        QCOMPARE(data::Clients(f.store()).find(QStringLiteral("5"))->firstName, QStringLiteral("New"));
    }

    void longListIsReadAsItScrolls() {
        AppFixture f;
        data::Clients clients(f.store());
        // Two full pages plus ten more clients. Odd codes get one last name and even codes the
        // other.
        for (int i = 1; i <= ClientListModel::kPage * 2 + 10; ++i)
            f.registerClient(f.client(QString::number(i), i % 2 ? "Odd" : "Even"));
        ClientLookupWindow w(f.store(), QStringLiteral("x"));
        // Opening reads only the first page, yet total already counts every client.
        QCOMPARE(w.model()->rowCount(), ClientListModel::kPage);
        QCOMPARE(w.model()->total(), ClientListModel::kPage * 2 + 10);
        const QStringList all = codesShown(w);
        QCOMPARE(all.size(), ClientListModel::kPage * 2 + 10);
        QCOMPARE(all.first(), QStringLiteral("1"));
        QCOMPARE(all.last(), QString::number(ClientListModel::kPage * 2 + 10));
        child<QComboBox>(&w, "CmbLName")->textActivated(QStringLiteral("Even"));
        const QStringList even = codesShown(w);
        // Half of 2*kPage+10 codes are even, which is kPage+5 rows. The highest code, 2*kPage+10,
        // is even, so it is the last row.
        QCOMPARE(even.size(), ClientListModel::kPage + 5);
        QCOMPARE(even.last(), QString::number(ClientListModel::kPage * 2 + 10));
    }

    // Clients deleted by another window while the list is half read: the rest of the list
    // comes without a gap or a repeat, and the next look-up leaves them out.
    void deletionWhileHalfRead() {
        AppFixture f;
        const int n = ClientListModel::kPage * 2 + 10;
        for (int i = 1; i <= n; ++i) f.registerClient(f.client(QString::number(i)));
        ClientLookupWindow w(f.store(), QStringLiteral("x"));
        // Exactly one page has been read before the deletions.
        QCOMPARE(w.model()->rowCount(), ClientListModel::kPage);
        data::Clients clients(f.store());
        const QString nextFirst = QString::number(ClientListModel::kPage + 1);
        const QString nextSecond = QString::number(ClientListModel::kPage + 2);
        // Code 3 is in the page already read; the other two are the first two rows of the unread
        // page.
        for (const QString& code : {QStringLiteral("3"), nextFirst, nextSecond})
            QVERIFY(clients.remove(code).ok);
        QStringList rest;
        for (int i = ClientListModel::kPage + 3; i <= n; ++i) rest << QString::number(i);
        // The rows after the first page start at kPage+3: the two deleted rows are skipped and
        // none repeats. Code 3 stays in the page that was already read.
        QCOMPARE(codesShown(w).mid(ClientListModel::kPage), rest);
        // Show-all reads from scratch, so code 3 disappears too and the count drops by three.
        child<QPushButton>(&w, "CmdShowAll")->click();
        const QStringList all = codesShown(w);
        QCOMPARE(all.size(), n - 3);
        QCOMPARE(w.model()->total(), n - 3);
        QVERIFY(!all.contains(QStringLiteral("3")) && !all.contains(nextFirst));
    }

    // A list that cannot be read says so instead of showing an empty or short list.
    void aListThatCannotBeReadSaysSo() {
        AppFixture f;
        for (int i = 1; i <= 3; ++i) f.registerClient(f.client(QString::number(i)));
        ClientLookupWindow w(f.store(), QStringLiteral("x"));
        QCOMPARE(w.model()->rowCount(), 3);
        QSqlQuery q(f.store().database(data::DbFile::Main));
        // Renaming the table makes the next read fail while the database stays open.
        QVERIFY(q.exec(QStringLiteral("ALTER TABLE IDE RENAME TO IDE_gone")));
        Dialogs::clearRecorded();
        // The re-read fails: the model is left empty, the first dialog is a warning under the
        // error title, and readError holds the cause.
        child<QPushButton>(&w, "CmdShowAll")->click();
        QCOMPARE(w.model()->rowCount(), 0);
        QVERIFY2(!Dialogs::recorded().empty(), "nothing said");
        QCOMPARE(Dialogs::recorded().front().kind, MessageKind::Warning);
        QCOMPARE(Dialogs::recorded().front().title, u8(text::kErrorTitle));
        QVERIFY(!w.model()->readError().isEmpty());
    }

    // Scrolling the list to its end reads every client, and the last rows show their own data.
    void scrollingReadsToTheEnd() {
        AppFixture f;
        // Three full pages plus one row, so the last fetch brings a single row.
        const int n = ClientListModel::kPage * 3 + 1;
        for (int i = 1; i <= n; ++i)
            f.registerClient(f.client(QString::number(i), QStringLiteral("L%1").arg(i)));
        ClientLookupWindow w(f.store(), QStringLiteral("x"));
        w.show();
        auto* table = child<QTableView>(&w, "GridClients");
        // Scrolling to the bottom makes the view ask the model for more rows. guard stops the loop
        // after ten rounds, so a model that never fetches fails the checks instead of hanging.
        for (int guard = 0; w.model()->canFetchMore({}) && guard < 10; ++guard) {
            table->scrollToBottom();
            QCoreApplication::processEvents();
        }
        ClientListModel* m = w.model();
        QCOMPARE(m->rowCount(), n);
        QVERIFY(!m->canFetchMore({}));
        // The last row shows code n and a last name containing L<n>, its own data rather than a
        // repeat; contains allows for the isolate marks.
        QCOMPARE(m->data(m->index(n - 1, 0), Qt::DisplayRole).toString(), QString::number(n));
        QVERIFY(
            m->data(m->index(n - 1, 2), Qt::DisplayRole).toString().contains(QStringLiteral("L%1").arg(n)));
        // The first row of the second page is code kPage+1, so the page boundary neither skips nor
        // repeats a row.
        QCOMPARE(m->data(m->index(ClientListModel::kPage, 0), Qt::DisplayRole).toString(),
                 QString::number(ClientListModel::kPage + 1));
    }
};

// Builds the application and runs each private slot; the moc include serves the Q_OBJECT class
// declared in this file.
QTEST_MAIN(LookupTest)
#include "test_app_lookup.moc"
