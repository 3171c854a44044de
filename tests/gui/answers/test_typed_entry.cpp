// The typed answer entry driven by keys, offscreen, every message scripted: the cursor
// moving on, what each key does to the cell and to the answer saved, refused keys and
// pasted text, the missing answer rows, saving in one transaction, the main window.
#include <QtTest>

#include <QClipboard>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "common/windowfixture.h"
#include "gui/answers/typedanswerdialog.h"
#include "gui/answers/typedtexts.h"
#include "gui/common/appcontext.h"
#include "gui/common/uihelpers.h"
#include "gui/main/mainwindow.h"

using namespace zemtal;
using namespace zemtal::testing;
using answers::TypedAnswerDialog;

namespace {

const QString kNotInpatient = QString::fromUtf8("غير بستري");
const QString kMale = QString::fromUtf8("مرد");

// Types one key into whatever cell has the focus.
void type(TypedAnswerDialog& w, const QString& key) {
    // The key goes to whatever widget holds focus, so the tests follow the dialog's own cursor
    // moves instead of naming a cell. A failing QVERIFY here returns from this helper only; the
    // calling test keeps running but is already marked failed.
    QWidget* target = w.focusWidget();
    QVERIFY(target);
    // Backspace and Enter go as key codes. Any other string goes as Key_unknown carrying that
    // text, so Persian and Arabic-Indic digits reach the cell as typed characters.
    if (key == QLatin1String("Backspace"))
        QTest::keyClick(target, Qt::Key_Backspace);
    else if (key == QLatin1String("Enter"))
        QTest::keyClick(target, Qt::Key_Return);
    else
        QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, key, Qt::NoModifier);
}

// Fills the code input and presses Return, the path a user takes to load a client. Nothing is
// checked here; callers look at selectedCode, the cells or the recorded dialogs.
void select(TypedAnswerDialog& w, const QString& code) {
    auto* input = w.findChild<QLineEdit*>("TxtCode");
    input->setText(code);
    QTest::keyClick(input, Qt::Key_Return);
}

// Scans items 1..kItemCount and returns the number of the cell holding focus, or 0 when focus is
// on something else, such as the code input or a button.
int focusedItem(TypedAnswerDialog& w) {
    for (int n = 1; n <= data::kItemCount; ++n)
        if (w.focusWidget() == w.cell(n)) return n;
    return 0;
}

// Selecting all the text makes the next key replace the cell's content instead of inserting beside
// it; "1" over "2" must leave "1", not "21".
void focusCell(TypedAnswerDialog& w, int n) {
    w.cell(n)->setFocus();
    w.cell(n)->selectAll();
}

// Holds the fixture by reference, so the fixture must outlive it. Each test declares fx before its
// Window, so the dialog is destroyed first. The dialog is shown at once so focus and visibility
// behave as on screen.
struct Window {
    WindowFixture& fx;
    TypedAnswerDialog w;
    explicit Window(WindowFixture& f) : fx(f), w(*f.store) { w.show(); }
    TypedAnswerDialog& operator*() { return w; }
    TypedAnswerDialog* operator->() { return &w; }
};

} // namespace

class TestTypedEntry : public QObject {
    Q_OBJECT

private slots:
    // Right-to-left for the whole run, so the name bar and layout are tested in the direction the
    // dialog is used in.
    void initTestCase() { QApplication::setLayoutDirection(Qt::RightToLeft); }

    // One key in one cell: the cell, the answer to be saved and where the cursor goes.
    void keys_data() {
        // Each row gives the item number, the key, the cell text expected after it, the pending
        // answer expected after it, and the item expected to hold focus.
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("cell");    // the cell afterwards
        QTest::addColumn<QString>("pending"); // the answer saved afterwards
        QTest::addColumn<int>("focus");
        // The sample sheet has item 20 = "2", item 21 = "2", item 5 = "2", item 175 = "2".
        QTest::newRow("1 in cell 20 moves to 21") << 20 << "1"
                                                  << "1"
                                                  << "1" << 21;
        // At cell 175 an accepted key leaves focus where it is instead of moving on.
        QTest::newRow("1 in cell 175 stays there") << 175 << "1"
                                                   << "1"
                                                   << "1" << 175;
        // "0" stays visible in the cell, but the pending answer becomes empty, so 0 means
        // unanswered. Focus still moves on, here from 5 to 6.
        QTest::newRow("0 clears the answer") << 5 << "0"
                                             << "0"
                                             << "" << 6;
        // A Persian digit is accepted and shown as the ASCII digit, in both the cell and the
        // pending answer.
        QTest::newRow("Persian 1") << 5 << QString::fromUtf8("۱") << "1"
                                   << "1" << 6;
        // An Arabic-Indic zero behaves like "0": shown as "0", pending empty.
        QTest::newRow("Arabic-Indic 0") << 5 << QString::fromUtf8("٠") << "0"
                                        << "" << 6;
        // Only 0, 1 and 2 are accepted. A refused key leaves the cell at "2", the pending answer
        // at "2", and focus on the same cell.
        QTest::newRow("3 refused") << 5 << "3"
                                   << "2"
                                   << "2" << 5;
        QTest::newRow("letter refused") << 5 << "a"
                                        << "2"
                                        << "2" << 5;
        QTest::newRow("minus refused") << 5 << "-"
                                       << "2"
                                       << "2" << 5;
        // Converting the digit's script does not widen the accepted set; a Persian five is refused
        // like "5".
        QTest::newRow("Persian 5 refused") << 5 << QString::fromUtf8("۵") << "2"
                                           << "2" << 5;
        // Backspace empties the cell but keeps the pending "2". Emptying is not an answer change,
        // unlike typing "0".
        QTest::newRow("Backspace keeps the answer") << 5 << "Backspace"
                                                    << ""
                                                    << "2" << 5;
        // Enter is refused too: the text stays and focus does not move on.
        QTest::newRow("Enter refused") << 5 << "Enter"
                                       << "2"
                                       << "2" << 5;
    }
    void keys() {
        QFETCH(int, item);
        QFETCH(QString, key);
        QFETCH(QString, cell);
        QFETCH(QString, pending);
        QFETCH(int, focus);
        WindowFixture fx;
        fx.add("1", kMale, kNotInpatient, Pattern::Sample);
        // Guards the table: every row expects the sample sheet to hold "2" at its item. answersFor
        // is indexed from 0, hence item - 1.
        QCOMPARE(answersFor(Pattern::Sample)[item - 1], QStringLiteral("2"));
        Window w(fx);
        select(*w, "1");
        // Cleared after loading, so only messages caused by the key itself are compared.
        ui::Dialogs::clearRecorded();
        focusCell(*w, item);
        type(*w, key);
        QCOMPARE(w->cell(item)->text(), cell);
        QCOMPARE(w->pending(item), pending);
        QCOMPARE(focusedItem(*w), focus);
        // When focus moves, the next cell's whole text must be selected so the following key
        // replaces it.
        if (focus != item) QCOMPARE(w->cell(focus)->selectedText(), w->cell(focus)->text());
        // The stored value is read below: items up to 100 live in the Answer table and later items
        // in B2. fx.value takes the table, the item column and the client code.
        QCOMPARE(ui::Dialogs::recordedTexts(), QStringList()); // refusals beep, say nothing
        // Nothing is stored before the save.
        QCOMPARE(fx.value(item <= 100 ? "Answer" : "B2", QString::number(item), "1"), QStringLiteral("2"));
    }

    // A whole paper sheet typed in one go, then saved.
    void typeAWholeSheetAndSave() {
        WindowFixture fx;
        // Pattern::None gives a client whose sheet the test fills entirely by typing.
        fx.add("8", kMale, kNotInpatient, Pattern::None);
        Window w(fx);
        select(*w, "8");
        // Selecting a client puts the cursor on cell 1, so typing can start without a click.
        QCOMPARE(focusedItem(*w), 1);
        QString digits;
        // (n * 7) % 3 cycles through all three answers: n=1 gives 7%3=1, n=2 gives 14%3=2, n=3
        // gives 21%3=0, so the digits run "120120…".
        for (int n = 1; n <= data::kItemCount; ++n) digits += QChar(u'0' + (n * 7) % 3);
        // No focusCell between keys; each accepted key must move the cursor on by itself.
        for (QChar d : digits) type(*w, QString(d));
        QCOMPARE(focusedItem(*w), 175);
        ui::Dialogs::clearRecorded();
        QTest::mouseClick(w->findChild<QPushButton*>("CmdSave"), Qt::LeftButton);
        // Exactly one message follows a successful save: the saved text, recorded as a notice.
        QCOMPARE(ui::Dialogs::recordedTexts(), QStringList{QString::fromUtf8(answers::text::kSaved)});
        QCOMPARE(ui::Dialogs::recorded()[0].what, QStringLiteral("notice"));
        const auto stored = fx.clients().answers("8");
        // Both answer rows must exist after saving, covering items up to 100 and above.
        QVERIFY(stored && stored->hasAnswerRow && stored->hasB2Row);
        for (int n = 1; n <= data::kItemCount; ++n) {
            const QChar d = digits[n - 1];
            // A typed 0 is stored as an empty string, any other digit as itself.
            QCOMPARE(stored->items[n - 1], d == u'0' ? QString() : QString(d));
        }
    }

    // "0" over an answer saves it unanswered; Backspace leaves the stored answer.
    void zeroClearsBackspaceKeeps() {
        WindowFixture fx;
        // AllTrue stores "1" in every item, so both a cleared item and a kept item can be told
        // apart after the save.
        fx.add("2", kMale, kNotInpatient, Pattern::AllTrue);
        Window w(fx);
        select(*w, "2");
        focusCell(*w, 40);
        type(*w, "0");
        focusCell(*w, 140);
        type(*w, "Backspace");
        QCOMPARE(w->cell(140)->text(), QString());
        // save() is called directly; the button path is covered by typeAWholeSheetAndSave.
        w->save();
        QCOMPARE(fx.value("Answer", "40", "2"), QString());
        QCOMPARE(fx.value("B2", "140", "2"), QStringLiteral("1"));
        // Item 41, where the cursor landed after the "0", stays untouched; the zero did not spill
        // over.
        QCOMPARE(fx.value("Answer", "41", "2"), QStringLiteral("1"));
    }

    // A new client, or one whose answer rows are missing: the rows are created (code only)
    // and every cell shows "0".
    void missingRowsCreated_data() {
        QTest::addColumn<bool>("dropAnswer");
        QTest::addColumn<bool>("dropB2");
        // Each row creates the client through the clients store, then deletes none, one or both of
        // its answer rows with raw SQL.
        QTest::newRow("new client") << false << false;
        QTest::newRow("no B2 row") << false << true;
        QTest::newRow("no Answer row") << true << false;
        QTest::newRow("neither row") << true << true;
    }
    void missingRowsCreated() {
        QFETCH(bool, dropAnswer);
        QFETCH(bool, dropB2);
        WindowFixture fx;
        data::Client c;
        c.code = "3";
        c.firstName = "Ali";
        c.lastName = "Karimi";
        c.sex = kMale;
        c.age = "40";
        c.group = "A";
        c.admition = kNotInpatient;
        QVERIFY(fx.clients().create(c));
        if (dropAnswer) fx.exec("DELETE FROM \"Answer\" WHERE \"Code\" = '3'");
        if (dropB2) fx.exec("DELETE FROM \"B2\" WHERE \"Code\" = '3'");
        Window w(fx);
        select(*w, "3");
        // Selecting must leave exactly one row in each table: a missing row is added and an
        // existing one is not duplicated.
        QCOMPARE(fx.rows("Answer", "3"), 1);
        QCOMPARE(fx.rows("B2", "3"), 1);
        // A recreated B2 row carries only the code, so its Group column is empty.
        if (dropB2) QCOMPARE(fx.value("B2", "Group", "3"), QString());
        for (int n = 1; n <= data::kItemCount; ++n) QCOMPARE(w->cell(n)->text(), QStringLiteral("0"));
        // The name label shows the first and last name joined by a space, wrapped by ui::isolated.
        QCOMPARE(w->findChild<QLabel*>("LblName")->text(), ui::isolated(QStringLiteral("Ali Karimi")));
        // Creating the rows shows no message.
        QCOMPARE(ui::Dialogs::recordedTexts(), QStringList());
    }

    // A stored text that is no answer shows an empty cell (never the previous client's
    // digit) and is saved back as it is unless typed over.
    void otherStoredTextShowsEmpty() {
        WindowFixture fx;
        fx.add("1", kMale, kNotInpatient, Pattern::AllTrue);
        fx.add("2", kMale, kNotInpatient, Pattern::AllFalse);
        // Client 2's item 5 gets "7", a stored text that is none of the accepted answers.
        fx.exec("UPDATE \"Answer\" SET \"5\" = '7' WHERE \"Code\" = '2'");
        Window w(fx);
        // Client 1 is loaded first, so cell 5 holds "1". The next check shows that loading client
        // 2 resets the cell instead of leaving the old digit.
        select(*w, "1");
        QCOMPARE(w->cell(5)->text(), QStringLiteral("1"));
        select(*w, "2");
        QCOMPARE(w->cell(5)->text(), QString());
        QCOMPARE(w->cell(6)->text(), QStringLiteral("2"));
        w->save();
        // Saving without typing in cell 5 writes the "7" back unchanged; client 1's value stays
        // too.
        QCOMPARE(fx.value("Answer", "5", "2"), QStringLiteral("7"));
        QCOMPARE(fx.value("Answer", "5", "1"), QStringLiteral("1"));
    }

    // Pasted text: one answer digit is taken as typed, anything else refused with a message.
    void pastedText_data() {
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<bool>("shortcut"); // Ctrl+V, or the line edit's own paste
        QTest::addColumn<QString>("cell");
        QTest::addColumn<bool>("refused");
        // Every row starts from AllFalse, so a refused paste leaves "2" in the cell.
        QTest::newRow("two digits, shortcut") << "12" << true << "2" << true;
        QTest::newRow("text, shortcut") << "abc" << true << "2" << true;
        QTest::newRow("three, shortcut") << "3" << true << "2" << true;
        QTest::newRow("one digit, shortcut") << "1" << true << "1" << false;
        QTest::newRow("two digits, paste") << "21" << false << "2" << true;
        // Several lines of answers are refused whole; none is taken item by item.
        QTest::newRow("a line of answers, paste") << "1212121212\n2121" << false << "2" << true;
        // A pasted "0" behaves like a typed zero: shown as "0", pending empty.
        QTest::newRow("one digit, paste") << "0" << false << "0" << false;
    }
    void pastedText() {
        QFETCH(QString, clipboard);
        QFETCH(bool, shortcut);
        QFETCH(QString, cell);
        QFETCH(bool, refused);
        WindowFixture fx;
        fx.add("1", kMale, kNotInpatient, Pattern::AllFalse);
        Window w(fx);
        select(*w, "1");
        ui::Dialogs::clearRecorded();
        // Uses the application's real clipboard, so each row sets its own text first.
        QGuiApplication::clipboard()->setText(clipboard);
        focusCell(*w, 30);
        if (shortcut)
            QTest::keyClick(w->cell(30), Qt::Key_V, Qt::ControlModifier);
        else
            w->cell(30)->paste();
        QCOMPARE(w->cell(30)->text(), cell);
        // The pending answer follows the typed-key rule: empty for "0", otherwise the cell's
        // digit.
        QCOMPARE(w->pending(30), cell == QLatin1String("0") ? QString() : cell);
        QCOMPARE(ui::Dialogs::recordedTexts(),
                 refused ? QStringList{QString::fromUtf8(answers::text::kPasteRefused)} : QStringList());
        // An accepted paste moves the cursor on like a typed key; a refused one keeps it on 30.
        QCOMPARE(focusedItem(*w), refused ? 30 : 31);
    }

    void selectRefusals_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty code") << QString() << QString::fromUtf8(answers::text::kNeedCode);
        QTest::newRow("unknown code") << "99" << QString::fromUtf8(answers::text::kNoClient);
        // A code that exists only in the Answer table is still an unknown client.
        QTest::newRow("code only in Answer") << "77" << QString::fromUtf8(answers::text::kNoClient);
    }
    void selectRefusals() {
        QFETCH(QString, code);
        QFETCH(QString, message);
        WindowFixture fx;
        // Gives code 77 an Answer row without any client record, for the third row.
        fx.exec("INSERT INTO \"Answer\" (\"Code\") VALUES ('77')");
        Window w(fx);
        select(*w, code);
        QCOMPARE(ui::Dialogs::recordedTexts(), QStringList{message});
        // The message is recorded with a delayMs of 1000 and the common message title.
        QCOMPARE(ui::Dialogs::recorded()[0].delayMs, 1000);
        QCOMPARE(ui::Dialogs::recorded()[0].title, QString::fromUtf8(kMessageTitle));
        QVERIFY(w->selectedCode().isEmpty());
        // The missing-row creation seen in missingRowsCreated does not run for an unknown code; no
        // B2 row appears.
        QCOMPARE(fx.rows("B2", "77"), 0);
    }

    // Save before any client, or with the code input emptied after one was selected: the
    // message, nothing written.
    void saveWithoutAClient_data() {
        QTest::addColumn<bool>("selectFirst");
        QTest::addColumn<QString>("codeAtSave");
        QTest::newRow("code typed, no client selected") << false << "1";
        // The client is selected and item 1 typed over, then the code input is emptied; the save
        // must still refuse.
        QTest::newRow("client selected, code input emptied") << true << "";
    }
    void saveWithoutAClient() {
        QFETCH(bool, selectFirst);
        QFETCH(QString, codeAtSave);
        WindowFixture fx;
        fx.add("1", kMale, kNotInpatient, Pattern::AllTrue);
        Window w(fx);
        if (selectFirst) {
            select(*w, "1");
            focusCell(*w, 1);
            type(*w, "2");
        }
        ui::Dialogs::clearRecorded();
        // Text is set without Return, so no client gets selected from it.
        w->findChild<QLineEdit*>("TxtCode")->setText(codeAtSave);
        QTest::mouseClick(w->findChild<QPushButton*>("CmdSave"), Qt::LeftButton);
        QCOMPARE(ui::Dialogs::recordedTexts(), QStringList{QString::fromUtf8(answers::text::kNeedCode)});
        QCOMPARE(ui::Dialogs::recorded()[0].delayMs, 1000);
        // Item 1 keeps its stored "1"; the typed "2" was not written.
        QCOMPARE(fx.value("Answer", "1", "1"), QStringLiteral("1"));
    }

    // A failed save changes nothing at all and is reported; no success message follows.
    void failedSaveIsReportedAndRolledBack() {
        WindowFixture fx;
        fx.add("1", kMale, kNotInpatient, Pattern::AllTrue);
        Window w(fx);
        select(*w, "1");
        // One change goes to item 1 in Answer and one to item 150 in B2, so the save touches both
        // tables.
        focusCell(*w, 1);
        type(*w, "2");
        focusCell(*w, 150);
        type(*w, "2");
        // The trigger makes every update of B2 fail, so the save breaks after its Answer part. The
        // checks below show that part undone as well.
        fx.exec(
            "CREATE TRIGGER refuse BEFORE UPDATE ON \"B2\" BEGIN SELECT RAISE(ABORT, 'disk is full'); END");
        ui::Dialogs::clearRecorded();
        w->save();
        const auto& rec = ui::Dialogs::recorded();
        // Exactly one message, a warning, and no saved notice after it.
        QCOMPARE(rec.size(), std::size_t(1));
        QCOMPARE(rec[0].kind, MessageKind::Warning);
        // The text only has to start with the failure message; qPrintable shows the whole text if
        // it does not.
        QVERIFY2(rec[0].text.startsWith(QString::fromUtf8(answers::text::kSaveFailed)),
                 qPrintable(rec[0].text));
        QCOMPARE(fx.value("Answer", "1", "1"), QStringLiteral("1")); // items 1..100 rolled back too
        QCOMPARE(fx.value("B2", "150", "1"), QStringLiteral("1"));
        QCOMPARE(w->pending(1), QStringLiteral("2")); // still there to save again
    }

    // No client is needed: the help panel starts hidden, opens with CmdHelp and closes with
    // CmdCloseHelp, and its texts come from the text constants.
    void helpPanel() {
        WindowFixture fx;
        Window w(fx);
        auto* panel = w->findChild<QFrame*>("FrameHelp");
        QVERIFY(!panel->isVisible());
        QTest::mouseClick(w->findChild<QPushButton*>("CmdHelp"), Qt::LeftButton);
        QVERIFY(panel->isVisible());
        QCOMPARE(w->findChild<QLabel*>("LblHelp")->text(), QString::fromUtf8(answers::text::kHelpText));
        auto* close = w->findChild<QPushButton*>("CmdCloseHelp");
        QCOMPARE(close->text(), QString::fromUtf8(answers::text::kHelpClose));
        QTest::mouseClick(close, Qt::LeftButton);
        QVERIFY(!panel->isVisible());
        QCOMPARE(w->findChild<QGroupBox*>("FrameSheet")->title(),
                 QString::fromUtf8(answers::text::kSheetTitle));
    }

    // Leaving with typed answers that are not saved asks first; Yes saves them, No drops
    // them; a save that fails keeps the window open with the answers.
    void leavingWithTypedAnswers_data() {
        QTest::addColumn<QString>("typing");  // "none", "typed", "typed+saved"
        QTest::addColumn<QString>("how");     // "exit", "escape", "close"
        // An invalid QVariant means no question may appear. A valid one is pushed as the scripted
        // reply before leaving.
        QTest::addColumn<QVariant>("answer"); // invalid: no question expected
        QTest::addColumn<bool>("failWrite");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<QString>("item3"); // item 3 stored afterwards
        QTest::newRow("nothing typed") << "none"
                                       << "exit" << QVariant() << false << true << "1";
        QTest::newRow("typed, No") << "typed"
                                   << "exit" << QVariant(false) << false << true << "1";
        QTest::newRow("typed, Yes") << "typed"
                                    << "exit" << QVariant(true) << false << true << "2";
        QTest::newRow("typed, Escape, Yes") << "typed"
                                            << "escape" << QVariant(true) << false << true << "2";
        QTest::newRow("typed, frame closed, Yes") << "typed"
                                                  << "close" << QVariant(true) << false << true << "2";
        // Nothing is pending after a save, so leaving asks nothing and item 3 keeps the saved "2".
        QTest::newRow("typed and saved") << "typed+saved"
                                         << "exit" << QVariant() << false << true << "2";
        // Yes is answered but the write fails, so the window stays open and item 3 stays "1".
        QTest::newRow("typed, Yes, save fails") << "typed"
                                                << "exit" << QVariant(true) << true << false << "1";
    }
    void leavingWithTypedAnswers() {
        QFETCH(QString, typing);
        QFETCH(QString, how);
        QFETCH(QVariant, answer);
        QFETCH(bool, failWrite);
        QFETCH(bool, closed);
        QFETCH(QString, item3);
        WindowFixture fx;
        fx.add("1", kMale, kNotInpatient, Pattern::AllTrue);
        Window w(fx);
        select(*w, "1");
        if (typing != QLatin1String("none")) {
            focusCell(*w, 3);
            type(*w, "2");
        }
        if (typing == QLatin1String("typed+saved")) QVERIFY(w->save());
        // The trigger goes on Answer because item 3 is stored there.
        if (failWrite)
            fx.exec(
                "CREATE TRIGGER refuse BEFORE UPDATE ON \"Answer\" BEGIN SELECT RAISE(ABORT, 'disk is full'); END");
        ui::Dialogs::clearRecorded();
        // The reply is queued before the action, so the question raised during it takes this
        // answer.
        if (answer.isValid()) ui::Dialogs::pushAnswer(answer);
        // The three ways of leaving: the cmdexit button, Escape on the focused widget, or close().
        if (how == QLatin1String("exit"))
            QTest::mouseClick(w->findChild<QPushButton*>("cmdexit"), Qt::LeftButton);
        else if (how == QLatin1String("escape"))
            QTest::keyClick(w->focusWidget(), Qt::Key_Escape);
        else
            w->close();
        const auto& rec = ui::Dialogs::recorded();
        // Asked means the first recorded dialog is a question.
        const bool asked = !rec.empty() && rec[0].what == QLatin1String("question");
        QCOMPARE(asked, answer.isValid());
        // The question text takes the client code as its argument, here "1".
        if (asked) QCOMPARE(rec[0].text, QString::fromUtf8(answers::text::kUnsavedAnswers).arg("1"));
        // A closed dialog is no longer visible; a refused leave keeps it shown.
        QCOMPARE(!w->isVisible(), closed);
        QCOMPARE(fx.value("Answer", "3", "1"), item3);
        if (!closed) QCOMPARE(w->pending(3), QStringLiteral("2")); // still there to save again
    }

    // The client's name: whole when it fits, else cut with "…" at a letter boundary and
    // whole in the tooltip; a Latin name keeps its order inside the right-to-left bar.
    void clientName_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<bool>("cut");
        QTest::newRow("short Persian") << QString::fromUtf8("سارا") << QString::fromUtf8("محمدي") << false;
        QTest::newRow("Latin with quotes")
            << QStringLiteral("O'Brien \"Jr\"") << QStringLiteral("Smith") << false;
        QTest::newRow("long Persian")
            << QString::fromUtf8("محمدرضا عبدالحسين")
            << QString::fromUtf8(
                   "قاسم‌زاده اصفهاني نژاد طباطبايي موسوي خراساني قزويني تبريزي")
            << true;
    }
    void clientName() {
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(bool, cut);
        WindowFixture fx;
        fx.add("5", kMale, kNotInpatient, Pattern::AllTrue);
        // The name is changed with bound values, so the quotes in the Latin row cannot break the
        // statement.
        QSqlQuery rename(fx.store->database(data::DbFile::Main));
        rename.prepare(
            QStringLiteral("UPDATE \"IDE\" SET \"FName\" = ?, \"LName\" = ? WHERE \"Code\" = '5'"));
        rename.addBindValue(first);
        rename.addBindValue(last);
        QVERIFY(rename.exec());
        Window w(fx);
        select(*w, "5");
        auto* label = w->findChild<QLabel*>("LblName");
        const QString whole = first + QLatin1Char(' ') + last;
        QString shown = label->text();
        // U+2068 and U+2069 are the first-strong-isolate and pop-directional-isolate marks, so a
        // Latin name keeps its order inside the right-to-left bar. They are stripped before the
        // rest is compared.
        QVERIFY(shown.startsWith(QChar(0x2068)) && shown.endsWith(QChar(0x2069))); // isolated
        shown = shown.mid(1, shown.size() - 2);
        // U+2026 is the ellipsis; it ends the text only when the name was cut.
        QCOMPARE(shown.endsWith(QChar(0x2026)), cut);
        // The tooltip carries the whole name only when the name was cut, and is empty otherwise.
        QCOMPARE(label->toolTip(), cut ? whole : QString());
        if (cut) {
            QString kept = shown.chopped(1);
            if (kept.endsWith(QChar(0x200D))) kept.chop(1); // the joiner that keeps the last letter's form
            // Without the ellipsis and the joiner, what is left must be a non-empty start of the
            // whole name.
            QVERIFY2(!kept.isEmpty() && whole.startsWith(kept),
                     qPrintable(shown + QStringLiteral(" | ") + whole));
            // The cut text with its ellipsis must fit within the label's width.
            QVERIFY(label->fontMetrics().horizontalAdvance(shown) <= label->width());
        } else {
            QCOMPARE(shown, whole);
        }
    }

    // Another client asked for while typed answers are not saved: the same question first.
    void selectingAnotherClientOffersToSave() {
        WindowFixture fx;
        fx.add("1", kMale, kNotInpatient, Pattern::AllTrue);
        fx.add("2", kMale, kNotInpatient, Pattern::AllFalse);
        Window w(fx);
        select(*w, "1");
        focusCell(*w, 3);
        type(*w, "2");
        ui::Dialogs::clearRecorded();
        // Yes is queued before client 2 is asked for, so client 1's typed answer gets saved.
        ui::Dialogs::pushAnswer(true);
        select(*w, "2");
        QCOMPARE(ui::Dialogs::recorded().at(0).what, QStringLiteral("question"));
        QCOMPARE(fx.value("Answer", "3", "1"), QStringLiteral("2")); // client 1's sheet saved
        QCOMPARE(w->selectedCode(), QStringLiteral("2"));
        // The pending answer now comes from client 2's own stored sheet, not from client 1's
        // typing.
        QCOMPARE(w->pending(3), QStringLiteral("2")); // client 2's own answer
        QCOMPARE(fx.value("Answer", "3", "2"), QStringLiteral("2"));
    }

    // The main window's "پاسخنامه 2" opens the typed entry.
    void mainWindowOpensTheTypedEntry() {
        WindowFixture fx;
        ui::AppContext ctx(fx.root);
        // The typed-entry opener is installed before the main window is built and started.
        answers::installTypedEntryOpener();
        ui::MainWindow main(ctx);
        main.startUp();
        main.show();
        auto* command = main.findChild<QPushButton*>("CmdSheet2");
        QVERIFY(command->isEnabled());
        // modalOpenedBy runs the call and returns the name of the modal window it opened.
        const QString opened = modalOpenedBy([&] { main.openSheet2(); });
        QCOMPARE(opened, QStringLiteral("Frmpas2"));
        // The store's databases are closed before the context and fixture go out of scope.
        ctx.store.closeAll();
    }
};

// QTEST_MAIN builds the application object and runs the private slots in order, each data-driven
// slot once per row.
QTEST_MAIN(TestTypedEntry)
#include "test_typed_entry.moc"
