// The marking window driven by mouse and keys, offscreen, every message scripted: the two
// pages' columns, the click counter's commits (silent on the 42nd, on a page change after
// two), double-click erasing, non-answers kept, failed commits, pending answers on exit or
// on another client, a whole sheet scored like zemtal2-cli, the main window's commands.
#include <QtTest>

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTimer>

#include "common/cliscore.h"
#include "common/windowfixture.h"
#include "gui/answers/answersheettexts.h"
#include "gui/answers/answersheetwindow.h"
#include "gui/answers/testwindow.h"
#include "gui/answers/typedanswerdialog.h"
#include "gui/common/appcontext.h"
#include "gui/main/mainwindow.h"

using namespace zemtal;
using namespace zemtal::testing;
using answers::AnswerSheetWindow;
using answers::Choice;

namespace {

const QString kNotInpatient = QString::fromUtf8("غير بستري");
const QString kMale = QString::fromUtf8("مرد");
const QString kSaved = QString::fromUtf8(answers::sheettext::kSaved);
const QString kNeedCode = QString::fromUtf8(answers::sheettext::kNeedCode);

struct Window {
    AnswerSheetWindow w;
    explicit Window(WindowFixture& fx) : w(*fx.store) { w.show(); }
    AnswerSheetWindow* operator->() { return &w; }
    QPushButton* button(const char* name) { return w.findChild<QPushButton*>(name); }
    void select(const QString& code) {
        auto* input = w.findChild<QLineEdit*>("TxtCode");
        input->setText(code);
        QTest::keyClick(input, Qt::Key_Return);
    }
    // A click on row n's option, as the mouse does it.
    void click(int n, Choice c) {
        QRadioButton* option = c == Choice::Yes ? w.yesOption(n) : w.noOption(n);
        if (w.page() != answers::pageOf(n)) QFAIL("row not on the page shown");
        QTest::mouseClick(option, Qt::LeftButton);
    }
    bool checked(int n, Choice c) { return (c == Choice::Yes ? w.yesOption(n) : w.noOption(n))->isChecked(); }
};

} // namespace

class TestAnswerSheet : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QApplication::setLayoutDirection(Qt::RightToLeft); }

    // Page 1: five columns of 20; page 2: 20, 20, 20 and 15; one column per grid band,
    // a heading pair over each, the rows in order down the column.
    void pageLayout_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<QList<int>>("columnStarts");
        QTest::newRow("page 1") << 1 << QList<int>{1, 21, 41, 61, 81, 101};
        QTest::newRow("page 2") << 2 << QList<int>{101, 121, 141, 161, 176};
    }
    void pageLayout() {
        QFETCH(int, page);
        QFETCH(QList<int>, columnStarts);
        WindowFixture fx;
        Window w(fx);
        auto* frame = w.w.findChild<QWidget*>(QStringLiteral("FramePage%1").arg(page));
        auto* grid = qobject_cast<QGridLayout*>(frame->layout());
        QVERIFY(grid);
        for (int c = 0; c + 1 < columnStarts.size(); ++c) {
            int headRow = -1;
            for (int n = columnStarts[c]; n < columnStarts[c + 1]; ++n) {
                int row, column, rs, cs;
                for (QRadioButton* option : {w->yesOption(n), w->noOption(n)}) {
                    QCOMPARE(option->parentWidget(), frame);
                    grid->getItemPosition(grid->indexOf(option), &row, &column, &rs, &cs);
                    QCOMPARE(row, n - columnStarts[c] + 1);
                    QCOMPARE(column, c * 4 + (option == w->yesOption(n) ? 1 : 2));
                }
                headRow = 0;
            }
            for (int k = 1; k <= 2; ++k) {
                auto* head = qobject_cast<QLabel*>(grid->itemAtPosition(headRow, c * 4 + k)->widget());
                QCOMPARE(head->text(),
                         QString::fromUtf8(k == 1 ? answers::sheettext::kYes : answers::sheettext::kNo));
            }
        }
        QVERIFY(!grid->itemAtPosition(1, (columnStarts.size() - 1) * 4 + 1));
    }

    // 41 clicks stay pending; the 42nd commits everything so far without a word, and the
    // count starts again.
    void fortySecondClickCommits() {
        WindowFixture fx;
        fx.add("1", kMale, kNotInpatient, Pattern::AllTrue);
        Window w(fx);
        w.select("1");
        ui::Dialogs::clearRecorded();
        for (int n = 1; n <= 41; ++n) w.click(n, Choice::No);
        QCOMPARE(fx.value("Answer", "1", "1"), QStringLiteral("1"));
        QCOMPARE(fx.value("Answer", "41", "1"), QStringLiteral("1"));
        w.click(42, Choice::No);
        for (int n : {1, 41, 42}) QCOMPARE(fx.value("Answer", QString::number(n), "1"), QStringLiteral("2"));
        QCOMPARE(w->clicks().count(), 0);
        QCOMPARE(ui::Dialogs::recordedTexts(), QStringList());
        // The next commit comes 42 clicks later, not at once.
        for (int n = 43; n <= 50; ++n) w.click(n, Choice::No);
        QCOMPARE(fx.value("Answer", "43", "1"), QStringLiteral("1"));
    }

    // A page change saves (with the message) when more than one click is pending, also
    // when the page number cannot move.
    void pageChangeSaves_data() {
        QTest::addColumn<int>("clicks");
        QTest::addColumn<int>("startPage");
        QTest::addColumn<bool>("forward");
        QTest::addColumn<int>("endPage");
        QTest::addColumn<bool>("saved");
        QTest::newRow("one click, next") << 1 << 1 << true << 2 << false;
        QTest::newRow("two clicks, next") << 2 << 1 << true << 2 << true;
        QTest::newRow("two clicks on page 2, next stays on 2") << 2 << 2 << true << 2 << true;
        QTest::newRow("two clicks on page 1, previous stays on 1") << 2 << 1 << false << 1 << true;
        QTest::newRow("one click on page 2, previous") << 1 << 2 << false << 1 << false;
    }
    void pageChangeSaves() {
        QFETCH(int, clicks);
        QFETCH(int, startPage);
        QFETCH(bool, forward);
        QFETCH(int, endPage);
        QFETCH(bool, saved);
        WindowFixture fx;
        fx.add("2", kMale, kNotInpatient, Pattern::AllTrue);
        Window w(fx);
        w.select("2");
        if (startPage == 2) QTest::mouseClick(w.button("CmdNext"), Qt::LeftButton);
        const int first = startPage == 1 ? 1 : 101;
        for (int i = 0; i < clicks; ++i) w.click(first + i, Choice::No);
        ui::Dialogs::clearRecorded();
        QTest::mouseClick(w.button(forward ? "CmdNext" : "CmdPrev"), Qt::LeftButton);
        QCOMPARE(w->page(), endPage);
        QCOMPARE(w.w.findChild<QStackedWidget*>("FrameSheet")->currentIndex(), endPage - 1);
        QCOMPARE(ui::Dialogs::recordedTexts(), saved ? QStringList{kSaved} : QStringList());
        const QString table = startPage == 1 ? "Answer" : "B2";
        QCOMPARE(fx.value(table, QString::number(first), "2"),
                 saved ? QStringLiteral("2") : QStringLiteral("1"));
        QCOMPARE(w->clicks().count(), saved ? 0 : clicks);
    }

    // A double-click on either option empties the row; the empty answer is stored at the
    // next commit, and the erase is no click.
    void doubleClickErases_data() {
        QTest::addColumn<int>("item");
        QTest::addColumn<bool>("onYes");
        QTest::newRow("yes of an answered row") << 7 << true;
        QTest::newRow("no of a row on page 2") << 150 << false;
    }
    void doubleClickErases() {
        QFETCH(int, item);
        QFETCH(bool, onYes);
        WindowFixture fx;
        fx.add("3", kMale, kNotInpatient, Pattern::AllTrue);
        Window w(fx);
        w.select("3");
        if (item > 100) QTest::mouseClick(w.button("CmdNext"), Qt::LeftButton);
        const int before = w->clicks().count();
        QRadioButton* option = onYes ? w->yesOption(item) : w->noOption(item);
        QTest::mouseDClick(option, Qt::LeftButton);
        QVERIFY(!w.checked(item, Choice::Yes) && !w.checked(item, Choice::No));
        QCOMPARE(w->draft().value(item), QString());
        QVERIFY(w->clicks().count() <= before + 1); // at most the first click of the two counts
        QVERIFY(w->save());
        QCOMPARE(fx.value(item <= 100 ? "Answer" : "B2", QString::number(item), "3"), QString());
        QCOMPARE(fx.value("Answer", "8", "3"), QStringLiteral("1"));
    }

    // A stored text that is no answer shows neither option and stays unless changed.
    void storedNonAnswerStays() {
        WindowFixture fx;
        fx.add("4", kMale, kNotInpatient, Pattern::AllFalse);
        fx.exec("UPDATE \"Answer\" SET \"9\" = '0', \"10\" = '0' WHERE \"Code\" = '4'");
        Window w(fx);
        w.select("4");
        for (int n : {9, 10}) QVERIFY(!w.checked(n, Choice::Yes) && !w.checked(n, Choice::No));
        QVERIFY(w.checked(11, Choice::No));
        w.click(10, Choice::Yes);
        w.click(11, Choice::Yes);
        QVERIFY(w.checked(10, Choice::Yes) && !w.checked(10, Choice::No));
        QVERIFY(w->save());
        QCOMPARE(fx.value("Answer", "9", "4"), QStringLiteral("0"));
        QCOMPARE(fx.value("Answer", "10", "4"), QStringLiteral("1"));
    }

    // A commit that fails (save, page change, 42nd click) is reported with the client's code,
    // writes nothing, shows no success, and keeps the answers pending.
    void failedCommit_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("save") << "save";
        QTest::newRow("page change") << "page";
        QTest::newRow("42nd click") << "click42";
    }
    void failedCommit() {
        QFETCH(QString, how);
        WindowFixture fx;
        fx.add("55", kMale, kNotInpatient, Pattern::AllTrue);
        Window w(fx);
        w.select("55");
        w.click(1, Choice::No);
        fx.exec(
            "CREATE TRIGGER refuse BEFORE UPDATE ON \"B2\" BEGIN SELECT RAISE(ABORT, 'disk is full'); END");
        QTest::mouseClick(w.button("CmdNext"), Qt::LeftButton);
        // 41 clicks in all before the one that commits.
        for (int n = 101; n <= (how == QLatin1String("click42") ? 140 : 101); ++n) w.click(n, Choice::No);
        ui::Dialogs::clearRecorded();
        if (how == QLatin1String("click42"))
            w.click(141, Choice::No);
        else if (how == QLatin1String("save"))
            QTest::mouseClick(w.button("CmdSave"), Qt::LeftButton);
        else if (how == QLatin1String("page"))
            QTest::mouseClick(w.button("CmdPrev"), Qt::LeftButton);
        const auto& rec = ui::Dialogs::recorded();
        QCOMPARE(rec.size(), std::size_t(1));
        QCOMPARE(rec[0].kind, MessageKind::Warning);
        QVERIFY2(rec[0].text.contains("55") && rec[0].text.contains("disk is full"), qPrintable(rec[0].text));
        QCOMPARE(fx.value("Answer", "1", "55"), QStringLiteral("1")); // one transaction: nothing written
        QCOMPARE(fx.value("B2", "101", "55"), QStringLiteral("1"));
        QVERIFY(w->draft().hasChanges());
    }

    // Another workstation changed the client's answers after this window read them: a save
    // that would overwrite one of those items writes nothing, says so and shows the stored
    // answers; a change elsewhere to an item this window did not touch is kept beside its own.
    void answersChangedElsewhere_data() {
        QTest::addColumn<int>("otherItem");
        QTest::addColumn<bool>("conflict");
        QTest::newRow("same item changed elsewhere") << 1 << true;
        QTest::newRow("another item changed elsewhere") << 3 << false;
    }
    void answersChangedElsewhere() {
        QFETCH(int, otherItem);
        QFETCH(bool, conflict);
        WindowFixture fx;
        fx.add("55", kMale, kNotInpatient, Pattern::AllTrue);
        Window w(fx);
        w.select("55");
        w.click(1, Choice::No);
        w.click(2, Choice::No);
        // The other workstation: its own store on the same database.
        const data::Store other{data::DataFolder(fx.root)};
        QVERIFY(data::Clients(other).setItem("55", otherItem, QString()).ok);
        other.closeAll();
        ui::Dialogs::clearRecorded();
        QTest::mouseClick(w.button("CmdSave"), Qt::LeftButton);
        const auto& rec = ui::Dialogs::recorded();
        QCOMPARE(rec.size(), std::size_t(1));
        if (conflict) {
            QCOMPARE(rec[0].kind, MessageKind::Warning);
            QVERIFY2(rec[0].text.startsWith(QString::fromUtf8(answers::sheettext::kChangedElsewhere)),
                     qPrintable(rec[0].text));
            QCOMPARE(fx.value("Answer", "1", "55"), QString());           // the other's answer stays
            QCOMPARE(fx.value("Answer", "2", "55"), QStringLiteral("1")); // nothing of this window's
            // The window shows what is stored now, nothing pending.
            QVERIFY(!w.checked(1, Choice::Yes) && !w.checked(1, Choice::No));
            QVERIFY(w.checked(2, Choice::Yes));
            QVERIFY(!w->draft().hasChanges());
        } else {
            QCOMPARE(rec[0].text, kSaved);
            QCOMPARE(fx.value("Answer", "1", "55"), QStringLiteral("2"));
            QCOMPARE(fx.value("Answer", "2", "55"), QStringLiteral("2"));
            QCOMPARE(fx.value("Answer", "3", "55"), QString());
        }
    }

    // Leaving (exit, the close button, Escape) or taking another client with answers
    // pending asks first; nothing is asked when nothing is pending.
    void pendingAnswersAsked_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("pending");
        QTest::addColumn<bool>("saveThem");
        QTest::newRow("exit, save them") << "exit" << true << true;
        QTest::newRow("exit, drop them") << "exit" << true << false;
        QTest::newRow("close button, save them") << "close" << true << true;
        QTest::newRow("Escape, drop them") << "escape" << true << false;
        QTest::newRow("another client, save them") << "select" << true << true;
        QTest::newRow("another client, drop them") << "select" << true << false;
        QTest::newRow("exit, nothing pending") << "exit" << false << false;
    }
    void pendingAnswersAsked() {
        QFETCH(QString, how);
        QFETCH(bool, pending);
        QFETCH(bool, saveThem);
        WindowFixture fx;
        fx.add("6", kMale, kNotInpatient, Pattern::AllTrue);
        fx.add("7", kMale, kNotInpatient, Pattern::AllFalse);
        Window w(fx);
        w.select("6");
        if (pending) w.click(12, Choice::No);
        ui::Dialogs::clearRecorded();
        ui::Dialogs::pushAnswer(saveThem);
        if (how == QLatin1String("exit"))
            QTest::mouseClick(w.button("cmdexit"), Qt::LeftButton);
        else if (how == QLatin1String("close"))
            w->close();
        else if (how == QLatin1String("escape"))
            QTest::keyClick(w->yesOption(1), Qt::Key_Escape);
        else
            w.select("7");
        const auto& rec = ui::Dialogs::recorded();
        QCOMPARE(rec.empty() ? QString() : rec[0].what, pending ? QStringLiteral("question") : QString());
        QCOMPARE(fx.value("Answer", "12", "6"), saveThem ? QStringLiteral("2") : QStringLiteral("1"));
        if (how == QLatin1String("select")) {
            QCOMPARE(w->selectedCode(), QStringLiteral("7"));
            QVERIFY(w.checked(12, Choice::No));
        } else {
            QVERIFY(!w->isVisible());
        }
    }

    void refusals_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty code") << QString() << kNeedCode;
        QTest::newRow("unknown code") << "99" << QString::fromUtf8(answers::sheettext::kNoClient);
        QTest::newRow("registered, no Answer row") << "8" << QString::fromUtf8(answers::sheettext::kNoClient);
    }
    void refusals() {
        QFETCH(QString, code);
        QFETCH(QString, message);
        WindowFixture fx;
        fx.add("8", kMale, kNotInpatient, Pattern::None);
        Window w(fx);
        w.select(code);
        QCOMPARE(ui::Dialogs::recordedTexts(), QStringList{message});
        QCOMPARE(ui::Dialogs::recorded()[0].delayMs, 1000);
        QVERIFY(w->selectedCode().isEmpty());
        QVERIFY(!w.w.findChild<QWidget*>("FrameSheet")->isEnabled());
        // Page commands and save want a code too.
        ui::Dialogs::clearRecorded();
        w.w.findChild<QLineEdit*>("TxtCode")->clear();
        QTest::mouseClick(w.button("CmdNext"), Qt::LeftButton);
        QTest::mouseClick(w.button("CmdSave"), Qt::LeftButton);
        QCOMPARE(ui::Dialogs::recordedTexts(), (QStringList{kNeedCode, kNeedCode}));
        QCOMPARE(w->page(), 1);
    }

    // A whole sheet over another one, by mouse (double-click to erase) or by keys (0 to
    // erase), saved and scored exactly as the same sheet handed to zemtal2-cli score.
    void wholeSheetScoresLikeTheCli_data() {
        QTest::addColumn<bool>("keyboard");
        QTest::newRow("mouse") << false;
        QTest::newRow("keyboard") << true;
    }
    void wholeSheetScoresLikeTheCli() {
        QFETCH(bool, keyboard);
        WindowFixture fx;
        fx.add("12", kMale, kNotInpatient, Pattern::MixedOther);
        const data::AnswerSheet sheet = answersFor(Pattern::Mixed);
        Window w(fx);
        w.select("12");
        QCOMPARE(w.w.findChild<QLabel*>("LblName")->text(),
                 QString::fromUtf8("سارا ") + fx.value("IDE", "LName", "12"));
        for (int n = 1; n <= data::kItemCount; ++n) {
            const QString& a = sheet[n - 1];
            if (keyboard) {
                QWidget* focus = w.w.focusWidget();
                QCOMPARE(focus, static_cast<QWidget*>(w->yesOption(n)));
                QTest::sendKeyEvent(QTest::Click, focus, Qt::Key_unknown, a.isEmpty() ? "0" : a,
                                    Qt::NoModifier);
                if (a.isEmpty()) QTest::keyClick(focus, Qt::Key_Down);
            } else {
                if (n == 101) QTest::mouseClick(w.button("CmdNext"), Qt::LeftButton);
                if (a.isEmpty())
                    QTest::mouseDClick(w->noOption(n), Qt::LeftButton);
                else
                    w.click(n, a == QLatin1String("1") ? Choice::Yes : Choice::No);
            }
        }
        QTest::mouseClick(w.button("CmdSave"), Qt::LeftButton);
        QCOMPARE(ui::Dialogs::recordedTexts().last(), kSaved);
        const auto stored = fx.clients().answers("12");
        QVERIFY(stored);
        for (int n = 1; n <= data::kItemCount; ++n) QCOMPARE(stored->items[n - 1], sheet[n - 1]);
        const QJsonObject fromStore = cliScoreStored(fx.root, "12");
        QVERIFY(!fromStore.isEmpty());
        QCOMPARE(fromStore, cliScoreSheet(fx.root, kMale, kNotInpatient, sheet));
    }

    // The main window enables both commands once their windows are installed, and each
    // opens its window.
    void mainWindowCommands_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("window");
        QTest::newRow("run test") << "CmdRunTest"
                                  << "FrmTest";
        QTest::newRow("sheet 1") << "CmdSheet1"
                                 << "Frmpas";
    }
    void mainWindowCommands() {
        QFETCH(QString, command);
        QFETCH(QString, window);
        WindowFixture fx;
        fx.add("1", kMale, kNotInpatient, Pattern::AllTrue);
        ui::AppContext ctx(fx.root);
        answers::installTestOpener();
        answers::installAnswerSheetOpener();
        {
            ui::MainWindow main(ctx);
            main.startUp();
            main.show();
            main.openSheets();
            auto* button = main.findChild<QPushButton*>(command);
            QVERIFY(button->isEnabled());
            ui::Dialogs::pushAnswer(QStringLiteral("1"));
            const QString opened = modalOpenedBy([&] { QTest::mouseClick(button, Qt::LeftButton); });
            QCOMPARE(opened, window);
        }
        ctx.store.closeAll();
    }
};

QTEST_MAIN(TestAnswerSheet)
#include "test_answer_sheet.moc"
