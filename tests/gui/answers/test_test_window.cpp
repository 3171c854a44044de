// The test window driven as a client would drive it, offscreen, every message scripted:
// the item number's rules at both ends and across the Answer/B2 boundary, answers that are
// no answer, keyboard and mouse through a whole sheet, the run-test command's refusals,
// commits that fail, and leaving by the close button.
#include <QtTest>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "common/cliscore.h"
#include "common/windowfixture.h"
#include "data/recordset.h"
#include "gui/answers/testwindow.h"
#include "gui/answers/testwindowtexts.h"
#include "gui/common/appcontext.h"

using namespace zemtal;
using namespace zemtal::testing;
using answers::Choice;
using answers::TestWindow;

namespace {

// Sex and ward-status texts handed to fx.add for each test client; only kMale and kFemale are
// varied, to see that both score like the CLI and that the start panel shows the stored sex.
const QString kNotInpatient = QString::fromUtf8("غير بستري");
const QString kMale = QString::fromUtf8("مرد");
const QString kFemale = QString::fromUtf8("زن");

// Reads the stored text of item n: the QUS table of the main database, filtered to ID = n, column
// MATN. It is what the item label must show for whichever item ends up bound.
QString itemText(WindowFixture& fx, int n) {
    data::RecordSet qus(*fx.store, data::DbFile::Main, QStringLiteral("QUS"));
    qus.filter(QStringLiteral("ID"), QString::number(n));
    return qus.get(QStringLiteral("MATN"));
}

// Wraps a TestWindow for one client code and shows it at once, since the visibility and focus
// checks below only mean something on a shown window. Each accessor looks a child up by object
// name.
struct Window {
    TestWindow w;
    Window(WindowFixture& fx, const QString& code) : w(*fx.store, code) { w.show(); }
    TestWindow* operator->() { return &w; }
    QLineEdit* number() { return w.findChild<QLineEdit*>("TxtItem"); }
    QLabel* text() { return w.findChild<QLabel*>("LblItem"); }
    QRadioButton* yes() { return w.findChild<QRadioButton*>("OptYes"); }
    QRadioButton* no() { return w.findChild<QRadioButton*>("OptNo"); }
    QPushButton* button(const char* name) { return w.findChild<QPushButton*>(name); }
    // A key as the client types it, to whatever has the focus.
    void key(const QString& k) {
        // Keys go to the focused widget, as a real keyboard's would, so a test also checks where
        // the window leaves the focus.
        QWidget* target = w.focusWidget();
        QVERIFY(target);
        // Enter, Right and Left are sent as key codes; anything else goes as text with
        // Qt::Key_unknown, so the window must react to the character itself. A Persian digit has
        // no key code of its own.
        if (k == QLatin1String("Enter"))
            QTest::keyClick(target, Qt::Key_Return);
        else if (k == QLatin1String("Right"))
            QTest::keyClick(target, Qt::Key_Right);
        else if (k == QLatin1String("Left"))
            QTest::keyClick(target, Qt::Key_Left);
        else
            QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, k, Qt::NoModifier);
    }
};

// Steps of a scenario: "go:N" types N into the item number, "yes", "no", "next", "back".
void play(Window& w, const QStringList& steps) {
    // Each step acts like a user. go:N focuses the item number and selects all of it, so typed
    // digits replace the field instead of appending. An unknown step fails the test.
    for (const QString& s : steps) {
        if (s.startsWith(QLatin1String("go:"))) {
            w.number()->setFocus();
            w.number()->selectAll();
            const QString digits = s.mid(3);
            // go: with nothing after it presses Backspace on the selected text, leaving the field
            // empty.
            if (digits.isEmpty())
                QTest::keyClick(w.number(), Qt::Key_Backspace);
            else
                QTest::keyClicks(w.number(), digits);
        } else if (s == QLatin1String("yes")) {
            QTest::mouseClick(w.yes(), Qt::LeftButton);
        } else if (s == QLatin1String("no")) {
            QTest::mouseClick(w.no(), Qt::LeftButton);
        } else if (s == QLatin1String("next")) {
            QTest::mouseClick(w.button("CmdNext"), Qt::LeftButton);
        } else if (s == QLatin1String("back")) {
            QTest::mouseClick(w.button("CmdBack"), Qt::LeftButton);
        } else {
            QFAIL(qPrintable(QStringLiteral("unknown step ") + s));
        }
    }
}

} // namespace

class TestTestWindow : public QObject {
    Q_OBJECT

private slots:
    // Right-to-left for every test, as in use: Left then moves forward and Right goes back, which
    // answerKeys and the keyboard sheet depend on.
    void initTestCase() { QApplication::setLayoutDirection(Qt::RightToLeft); }

    // Where the item number lands, what is shown and said, and what is stored.
    void itemNumberRules_data() {
        // Each row plays its steps on client 5 from item 1, then checks the bound item, the item
        // field, the messages said, and at most one stored answer.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<int>("bound");     // item shown and bound afterwards
        QTest::addColumn<QString>("field"); // the item-number field afterwards
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("table"); // one stored answer to check ("" for none)
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("stored");
        // kEnd is said when asked to go past item 175, kBeforeStart when asked to go back from the
        // start.
        const QString end = QString::fromUtf8(answers::testtext::kEnd);
        const QString first = QString::fromUtf8(answers::testtext::kBeforeStart);
        // Items 1 to 100 are stored in Answer and 101 to 175 in B2; moving across 100/101 in
        // either direction writes the answer to the table of the item being left.
        QTest::newRow("100 answered, next: stored in Answer, 101 from B2")
            << QStringList{"go:100", "yes", "next"} << 101 << "101" << QStringList() << "Answer"
            << "100"
            << "1";
        // Yes is stored as "1" and no as "2", as the "stored" column of every row shows.
        QTest::newRow("101 answered, back: stored in B2")
            << QStringList{"go:101", "no", "back"} << 100 << "100" << QStringList() << "B2"
            << "101"
            << "2";
        QTest::newRow("next at 175 stores, ends, stays")
            << QStringList{"go:175", "no", "next"} << 175 << "175" << QStringList{end} << "B2"
            << "175"
            << "2";
        // Back from item 1 stores its answer and keeps item 1 bound, but the field reads "0"; a
        // second back from there (next row) says kBeforeStart and resets the field to 1.
        QTest::newRow("back at 1 keeps item 1 on screen")
            << QStringList{"yes", "back"} << 1 << "0" << QStringList() << "Answer"
            << "1"
            << "1";
        QTest::newRow("back again: start, item 1")
            << QStringList{"back", "back"} << 1 << "1" << QStringList{first} << ""
            << ""
            << "";
        // 500 is clamped to the last item, 175, and kEnd is said.
        QTest::newRow("typed past the end") << QStringList{"go:500"} << 175 << "175" << QStringList{end} << ""
                                            << ""
                                            << "";
        // Typing 0 changes only the field: item 37 stays bound, and the next row shows that an
        // answer given then still goes to 37, while next from 0 moves to item 1.
        QTest::newRow("typed 0 keeps the item")
            << QStringList{"go:37", "go:0"} << 37 << "0" << QStringList() << ""
            << ""
            << "";
        QTest::newRow("emptied: item 1") << QStringList{"go:37", "go:"} << 1 << "1" << QStringList() << ""
                                         << ""
                                         << "";
        QTest::newRow("answered at 0: the item still bound gets it")
            << QStringList{"go:37", "go:0", "no", "next"} << 1 << "1" << QStringList() << "Answer"
            << "37"
            << "2";
        // Typing another number moves without committing: item 12 keeps the empty answer it got
        // from setAnswers.
        QTest::newRow("typing moves without storing")
            << QStringList{"go:12", "yes", "go:13"} << 13 << "13" << QStringList() << "Answer"
            << "12"
            << "";
    }
    void itemNumberRules() {
        QFETCH(QStringList, steps);
        QFETCH(int, bound);
        QFETCH(QString, field);
        QFETCH(QStringList, messages);
        QFETCH(QString, table);
        QFETCH(QString, item);
        QFETCH(QString, stored);
        WindowFixture fx;
        fx.add("5", kMale, kNotInpatient, Pattern::AllTrue);
        // Client 5 is added with every answer true, then emptied, so an empty "stored" value means
        // nothing was written.
        QVERIFY(fx.clients().setAnswers("5", {}));
        Window w(fx, "5");
        w->start();
        // The messages from start are dropped, so only those caused by the steps are compared.
        ui::Dialogs::clearRecorded();
        play(w, steps);
        QCOMPARE(w->boundItem(), bound);
        QCOMPARE(w.number()->text(), field);
        QCOMPARE(w.text()->text(), itemText(fx, bound));
        QCOMPARE(w.w.findChild<QGroupBox*>("FrameItem")->title(), QString::number(bound));
        QCOMPARE(ui::Dialogs::recordedTexts(), messages);
        // Every message of these rules is shown with a 1000 ms delay.
        for (const ui::Recorded& r : ui::Dialogs::recorded()) QCOMPARE(r.delayMs, 1000);
        // Rows with an empty table check no stored answer.
        if (!table.isEmpty()) QCOMPARE(fx.value(table, item, "5"), stored);
    }

    // A stored text that is no answer shows neither option and stays as it is unless
    // the client picks one.
    void storedNonAnswerStays() {
        WindowFixture fx;
        fx.add("6", kMale, kNotInpatient, Pattern::AllTrue);
        // '0' and 'x' are texts that are no answer; the window must show them as unanswered and
        // never overwrite them unless the client picks an option.
        fx.exec("UPDATE \"Answer\" SET \"5\" = '0', \"6\" = '0' WHERE \"Code\" = '6'");
        fx.exec("UPDATE \"B2\" SET \"150\" = 'x' WHERE \"Code\" = '6'");
        Window w(fx, "6");
        w->start();
        play(w, {"go:5"});
        QVERIFY(!w.yes()->isChecked() && !w.no()->isChecked());
        // From item 5: next passes 5 unanswered, no answers 6, next commits 6, then 150 is visited
        // and left. So 5 and 150 keep their texts while 6 becomes "2".
        play(w, {"next", "no", "next", "go:150", "next"});
        QCOMPARE(fx.value("Answer", "5", "6"), QStringLiteral("0"));
        QCOMPARE(fx.value("Answer", "6", "6"), QStringLiteral("2"));
        QCOMPARE(fx.value("B2", "150", "6"), QStringLiteral("x"));
        QCOMPARE(ui::Dialogs::recordedTexts(), QStringList());
    }

    // Opening shows the inventory's title and instructions and only start; start shows the
    // client, the item panel and the commands, and gives the keys to the item.
    void openingAndStart() {
        WindowFixture fx;
        fx.add("8", kFemale, kNotInpatient, Pattern::Sample);
        Window w(fx, "8");
        // The Sample pattern's title and instructions come from the inventory texts; before start
        // only these and the start button are shown.
        QVERIFY(w.w.findChild<QLabel*>("LblTitle")->text().startsWith(QString::fromUtf8("[نمونه]")));
        QVERIFY(w.w.findChild<QLabel*>("LblInstructions")->text().contains(QString::fromUtf8("دستورالعمل")));
        QVERIFY(w.button("CmdStart")->isVisible());
        // Every one of these must be hidden before start; the QVERIFY2 message names the one that
        // was not.
        for (const char* hidden : {"FrameDetails", "FrameItem", "CmdNext", "CmdBack", "TxtItem", "OptYes"})
            QVERIFY2(!w.w.findChild<QWidget*>(hidden)->isVisible(), hidden);
        QTest::mouseClick(w.button("CmdStart"), Qt::LeftButton);
        QVERIFY(!w.button("CmdStart")->isVisible());
        for (const char* shown :
             {"FrameDetails", "FrameItem", "CmdNext", "CmdBack", "CmdSaveExit", "TxtItem"})
            QVERIFY2(w.w.findChild<QWidget*>(shown)->isVisible(), shown);
        QCOMPARE(w->boundItem(), 1);
        QCOMPARE(w.w.findChild<QLineEdit*>("TxtFName")->text(), QString::fromUtf8("سارا"));
        QCOMPARE(w.w.findChild<QComboBox*>("CmbSex")->currentText(), kFemale);
        QCOMPARE(w.w.findChild<QLabel*>("LblCode")->text(), QString::fromUtf8("کد آزمودني:"));
        // After start the focus is on the item panel, so digit keys answer at once without a
        // click.
        QCOMPARE(w.w.focusWidget(), w.w.findChild<QWidget*>("FrameItem"));
        // Escape does not leave.
        QTest::keyClick(&w.w, Qt::Key_Escape);
        QVERIFY(w->isVisible());
    }

    // Without the inventory's texts the window still runs and says what is missing.
    void instructionsMissing() {
        WindowFixture fx;
        fx.add("8", kMale, kNotInpatient, Pattern::Sample);
        // Removing the inventory's test_window.csv must not stop the window: the instructions
        // label names the missing file, and start still binds item 1.
        QFile::remove(fx.root + "/inventory/test_window.csv");
        Window w(fx, "8");
        QVERIFY(w.w.findChild<QLabel*>("LblInstructions")->text().contains("test_window.csv"));
        w->start();
        QCOMPARE(w->boundItem(), 1);
    }

    // A whole sheet through the window, by keys or by mouse, stored and scored exactly as
    // the same sheet handed to zemtal2-cli score.
    void wholeSheetScoresLikeTheCli_data() {
        QTest::addColumn<bool>("keyboard");
        QTest::addColumn<QString>("sex");
        QTest::newRow("keyboard") << true << kMale;
        QTest::newRow("mouse") << false << kFemale;
    }
    void wholeSheetScoresLikeTheCli() {
        QFETCH(bool, keyboard);
        QFETCH(QString, sex);
        WindowFixture fx;
        // Added with every answer true, then emptied, so the compared store holds only what the
        // window wrote.
        fx.add("21", sex, kNotInpatient, Pattern::AllTrue);
        QVERIFY(fx.clients().setAnswers("21", {}));
        const data::AnswerSheet sheet = answersFor(Pattern::Mixed);
        Window w(fx, "21");
        // The keyboard run also starts by keys: Enter on the focused start button.
        if (keyboard) {
            w.button("CmdStart")->setFocus();
            w.key("Enter");
        } else {
            QTest::mouseClick(w.button("CmdStart"), Qt::LeftButton);
        }
        for (int n = 1; n <= data::kItemCount; ++n) {
            // Each loop step must advance exactly one item, whichever way it was answered.
            QCOMPARE(w->boundItem(), n);
            const QString& a = sheet[n - 1];
            if (keyboard) {
                // Every third answer typed on a Persian keyboard.
                if (!a.isEmpty()) w.key(n % 3 ? a : QString(QChar(0x06F0 + a.toInt())));
                // A slip corrected: the other answer, then the right one again.
                if (n == 90 && !a.isEmpty()) {
                    w.key(a == QLatin1String("1") ? "2" : "1");
                    w.key(a);
                }
                // Odd items advance by Enter, even ones by Left, which under right-to-left moves
                // forward.
                w.key(n % 2 ? "Enter" : "Left");
            } else {
                // By mouse an empty answer clicks neither option before Next.
                if (a == QLatin1String("1")) QTest::mouseClick(w.yes(), Qt::LeftButton);
                if (a == QLatin1String("2")) QTest::mouseClick(w.no(), Qt::LeftButton);
                QTest::mouseClick(w.button("CmdNext"), Qt::LeftButton);
            }
        }
        // Next at item 175 stays there and says kEnd, the only message of the whole run.
        QCOMPARE(w->boundItem(), 175);
        QCOMPARE(ui::Dialogs::recordedTexts(), QStringList{QString::fromUtf8(answers::testtext::kEnd)});
        w->close(); // the close button: save and exit
        QVERIFY(!w->isVisible());
        const auto stored = fx.clients().answers("21");
        QVERIFY(stored);
        for (int n = 1; n <= data::kItemCount; ++n) QCOMPARE(stored->items[n - 1], sheet[n - 1]);
        // Scores the stored sheet and the expected sheet with the same CLI; the emptiness check
        // keeps two failed runs from comparing equal.
        const QJsonObject fromStore = cliScoreStored(fx.root, "21");
        const QJsonObject fromSheet = cliScoreSheet(fx.root, sex, kNotInpatient, sheet);
        QVERIFY(!fromStore.isEmpty());
        QCOMPARE(fromStore, fromSheet);
    }

    // Keys of the item panel: Persian digits answer too, Right goes back, Ctrl+1 is no key.
    void answerKeys_data() {
        // Each row sends one key to the item panel at item 10 and checks item 10's pending answer,
        // the bound item, and that the focus stays on the panel.
        QTest::addColumn<QString>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<QString>("pending"); // item 10's answer afterwards
        QTest::addColumn<int>("bound");
        QTest::newRow("1") << "1" << Qt::KeyboardModifiers() << "1" << 10;
        QTest::newRow("Persian 2") << QString::fromUtf8("\u06f2") << Qt::KeyboardModifiers() << "2" << 10;
        // The digit with Ctrl held must not answer, nor must a digit other than 1 or 2.
        QTest::newRow("Ctrl+1 is no answer") << "1" << Qt::KeyboardModifiers(Qt::ControlModifier) << "" << 10;
        QTest::newRow("3 is no answer") << "3" << Qt::KeyboardModifiers() << "" << 10;
        // Under right-to-left, Right is back: from 10 to 9.
        QTest::newRow("Right goes back") << "Right" << Qt::KeyboardModifiers() << "" << 9;
    }
    void answerKeys() {
        QFETCH(QString, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(QString, pending);
        QFETCH(int, bound);
        WindowFixture fx;
        fx.add("3", kMale, kNotInpatient, Pattern::AllTrue);
        QVERIFY(fx.clients().setAnswers("3", {}));
        Window w(fx, "3");
        w->start();
        play(w, {"go:10"});
        // Return in the item field binds the typed item and hands the keys back to the panel,
        // which the next check confirms.
        QTest::keyClick(w.number(), Qt::Key_Return); // the keys go back to the item
        QWidget* panel = w.w.focusWidget();
        QCOMPARE(panel, w.w.findChild<QWidget*>("FrameItem"));
        if (key == QLatin1String("Right"))
            QTest::keyClick(panel, Qt::Key_Right);
        else
            QTest::sendKeyEvent(QTest::Click, panel, Qt::Key_unknown, key, modifiers);
        QCOMPARE(w->draft().value(10), pending);
        QCOMPARE(w->boundItem(), bound);
        QCOMPARE(w.w.focusWidget(), panel);
    }

    // Save and exit (the command or the close button) stores the pending answer and the
    // edited details together.
    void saveAndExitStoresDetails_data() {
        QTest::addColumn<bool>("closeButton");
        QTest::newRow("command") << false;
        QTest::newRow("close button") << true;
    }
    // Client 9 answers item 140 no and edits the age; both ways of leaving must write the answer
    // and the details together.
    void saveAndExitStoresDetails() {
        QFETCH(bool, closeButton);
        WindowFixture fx;
        fx.add("9", kMale, kNotInpatient, Pattern::AllTrue);
        Window w(fx, "9");
        w->start();
        play(w, {"go:140", "no"});
        auto* age = w.w.findChild<QLineEdit*>("TxtAge");
        age->setText("44");
        if (closeButton)
            w->close();
        else
            QTest::mouseClick(w.button("CmdSaveExit"), Qt::LeftButton);
        QVERIFY(!w->isVisible());
        QCOMPARE(fx.value("B2", "140", "9"), QStringLiteral("2"));
        // The age typed is written to IDE's Alt column; the Time check next and the empty message
        // list show that this path saves silently.
        QCOMPARE(fx.value("IDE", "Alt", "9"), QStringLiteral("44"));
        QCOMPARE(fx.value("IDE", "Time", "9"), QStringLiteral("09:30:00"));
        QCOMPARE(ui::Dialogs::recordedTexts(), QStringList());
    }

    // A commit that fails is reported, names the client, writes nothing at all, and keeps
    // the answers pending; leaving then needs the user's word.
    void failedCommit_data() {
        QTest::addColumn<QString>("failing"); // the table whose write fails
        QTest::addColumn<bool>("leave");      // the answer to "leave without saving?"
        QTest::newRow("B2 fails, stay") << "B2" << false;
        QTest::newRow("IDE fails, leave") << "IDE" << true;
    }
    // The failing row's table refuses every update through a trigger; items 50 (Answer) and 120
    // (B2) are answered and the last name edited first.
    void failedCommit() {
        QFETCH(QString, failing);
        QFETCH(bool, leave);
        WindowFixture fx;
        fx.add("31", kMale, kNotInpatient, Pattern::AllTrue);
        // The last name as stored before the edit, to show the failed commit left it untouched.
        const QString lastName = fx.value("IDE", "LName", "31");
        Window w(fx, "31");
        w->start();
        play(w, {"go:50", "no", "go:120", "no"});
        w.w.findChild<QLineEdit*>("TxtLName")->setText("Rahimi");
        // The trigger aborts any UPDATE on the chosen table with 'disk is full', which the warning
        // must pass on.
        fx.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON \"%1\" BEGIN SELECT RAISE(ABORT, "
                               "'disk is full'); END")
                    .arg(failing));
        ui::Dialogs::clearRecorded();
        // With B2 failing, next from 120 tries to commit 50 and 120, is refused with one warning,
        // and keeps 120 bound; that warning is cleared so the save below is counted alone.
        if (failing == QLatin1String("B2")) {
            // Next commits items 50 and 120: refused, and the window stays on item 120.
            play(w, {"next"});
            QCOMPARE(w->boundItem(), 120);
            QCOMPARE(ui::Dialogs::recorded().size(), std::size_t(1));
            ui::Dialogs::clearRecorded();
        }
        // The answer to the "leave without saving?" question that follows the failed save.
        ui::Dialogs::pushAnswer(leave);
        QTest::mouseClick(w.button("CmdSaveExit"), Qt::LeftButton);
        const auto& rec = ui::Dialogs::recorded();
        // A failed save gives exactly two records: the warning naming client 31 and the error,
        // then the question.
        QCOMPARE(rec.size(), std::size_t(2));
        QCOMPARE(rec[0].kind, MessageKind::Warning);
        QVERIFY2(rec[0].text.contains("31") && rec[0].text.contains("disk is full"), qPrintable(rec[0].text));
        QCOMPARE(rec[1].what, QStringLiteral("question"));
        QCOMPARE(w->isVisible(), !leave);
        // Answer has no trigger, yet item 50 stays "1": all writes share one transaction, so a
        // refusal anywhere writes nothing, the last name included.
        QCOMPARE(fx.value("Answer", "50", "31"), QStringLiteral("1"));
        QCOMPARE(fx.value("B2", "120", "31"), QStringLiteral("1"));
        QCOMPARE(fx.value("IDE", "LName", "31"), lastName);
        QVERIFY(w->draft().hasChanges());
    }

    // Another workstation answered an item after this window read the sheet: the save
    // writes nothing, says so and shows the stored answer; an item changed elsewhere that
    // this window did not touch is kept beside its own.
    void answersChangedElsewhere_data() {
        QTest::addColumn<int>("otherItem");
        QTest::addColumn<bool>("conflict");
        QTest::newRow("same item changed elsewhere") << 120 << true;
        QTest::newRow("another item changed elsewhere") << 121 << false;
    }
    // Item 120 is answered here and, before saving, changed to empty through a second store,
    // standing for another workstation.
    void answersChangedElsewhere() {
        QFETCH(int, otherItem);
        QFETCH(bool, conflict);
        WindowFixture fx;
        fx.add("31", kMale, kNotInpatient, Pattern::AllTrue);
        Window w(fx, "31");
        w->start();
        play(w, {"go:50", "no", "go:120", "no"});
        // A separate Store on the same data folder; closeAll releases its files before this window
        // saves.
        const data::Store other{data::DataFolder(fx.root)};
        QVERIFY(data::Clients(other).setItem("31", otherItem, QString()).ok);
        other.closeAll();
        ui::Dialogs::clearRecorded();
        // In case the failed save asks whether to leave, the answer is to stay, keeping the window
        // open for the checks.
        ui::Dialogs::pushAnswer(false); // stay when asked to leave without saving
        QTest::mouseClick(w.button("CmdSaveExit"), Qt::LeftButton);
        const auto& rec = ui::Dialogs::recorded();
        // Conflict: nothing is written, the other's empty answer stays, item 120 shows it with
        // neither option checked, and the pending changes are dropped.
        if (conflict) {
            QVERIFY(!rec.empty());
            QCOMPARE(rec[0].kind, MessageKind::Warning);
            QVERIFY2(rec[0].text.startsWith(QString::fromUtf8(answers::testtext::kChangedElsewhere)),
                     qPrintable(rec[0].text));
            QCOMPARE(fx.value("Answer", "50", "31"), QStringLiteral("1")); // nothing of this window's
            QCOMPARE(fx.value("B2", "120", "31"), QString());              // the other's answer stays
            QCOMPARE(w->boundItem(), 120);
            QVERIFY(!w.yes()->isChecked() && !w.no()->isChecked()); // the stored answer shown
            QVERIFY(!w->draft().hasChanges());
        } else {
            QVERIFY2(rec.empty() || rec[0].kind != MessageKind::Warning, qPrintable(rec[0].text));
            QCOMPARE(fx.value("Answer", "50", "31"), QStringLiteral("2"));
            QCOMPARE(fx.value("B2", "120", "31"), QStringLiteral("2"));
            QCOMPARE(fx.value("B2", "121", "31"), QString());
        }
    }

    // The run-test command: the code box, its refusals, and the window for a client.
    void runTestCommand_data() {
        // Each row runs the command with one scripted answer for the code box, then checks which
        // modal window opened and what was said apart from the input box itself.
        QTest::addColumn<bool>("noAnswerRows");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("opened");
        const QString need = QString::fromUtf8(answers::testtext::kNeedCode);
        const QString none = QString::fromUtf8(answers::testtext::kNoClient);
        // With no client having answer rows the command refuses before asking for a code, so
        // nothing is recorded at all.
        QTest::newRow("no client has answer rows") << true << "1" << QStringList() << "";
        QTest::newRow("empty code") << false << "" << QStringList{need} << "";
        QTest::newRow("unknown code") << false << "99" << QStringList{none} << "";
        // Client 2 is registered without an Answer row (Pattern::None) and is refused like an
        // unknown code.
        QTest::newRow("registered without an Answer row") << false << "2" << QStringList{none} << "";
        // A code with quotes matches no client: it is refused as unknown and opens nothing.
        QTest::newRow("a quote in the code") << false << "1' OR '1'='1" << QStringList{none} << "";
        QTest::newRow("client") << false << "1" << QStringList() << "FrmTest";
    }
    void runTestCommand() {
        QFETCH(bool, noAnswerRows);
        QFETCH(QString, code);
        QFETCH(QStringList, messages);
        QFETCH(QString, opened);
        WindowFixture fx;
        // Client 1 with answer rows exists in every row except the first; client 2 always exists
        // without them.
        if (!noAnswerRows) fx.add("1", kMale, kNotInpatient, Pattern::AllTrue);
        fx.add("2", kMale, kNotInpatient, Pattern::None);
        ui::AppContext ctx(fx.root);
        ui::Dialogs::clearRecorded();
        // The scripted text the code input box returns.
        ui::Dialogs::pushAnswer(code);
        // modalOpenedBy gives the object name of the modal window the call opened, empty when none
        // did; the test window's is FrmTest.
        const QString seen = modalOpenedBy([&] { answers::runTestCommand(ctx, nullptr); });
        QCOMPARE(seen, opened);
        QStringList said;
        // Input-box records are left out, so only messages remain to compare.
        for (const ui::Recorded& r : ui::Dialogs::recorded())
            if (r.what != QLatin1String("input")) said << r.text;
        QCOMPARE(said, messages);
        // When a code was asked for, the first record is the input box with its title and prompt.
        if (!noAnswerRows) {
            QCOMPARE(ui::Dialogs::recorded().front().title, QString::fromUtf8(answers::testtext::kCodeTitle));
            QCOMPARE(ui::Dialogs::recorded().front().text, QString::fromUtf8(answers::testtext::kCodePrompt));
        } else {
            QVERIFY(ui::Dialogs::recorded().empty());
        }
        // Closes the context store's files before the fixture goes away.
        ctx.store.closeAll();
    }
};

// Creates the application and runs every private slot of TestTestWindow, each _data slot feeding
// the test of the same name.
QTEST_MAIN(TestTestWindow)
#include "test_test_window.moc"
