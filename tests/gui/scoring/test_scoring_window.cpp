// The scoring window driven through its buttons, offscreen, with every message scripted:
// quick scoring and the step buttons against the engine (and the command-line scorer) on
// the same stored client, the refusals, a client without answers, the status list and
// its field, saving the client's fields, the "R" cells and the hand-over to the profiles.
#include <QtTest>

#include <QComboBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <filesystem>

#include "common/windowfixture.h"
#include "gui/common/appcontext.h"
#include "gui/main/mainwindow.h"
#include "gui/profile/profilechartwindow.h"
#include "gui/profile/profileworksheetwindow.h"
#include "gui/scoring/scoringtexts.h"
#include "gui/scoring/scoringwindow.h"
#include "scoring/catalogue.h"
#include "scoring/engine.h"

using namespace zemtal;
using namespace zemtal::testing;
using scoringwin::Command;
using scoringwin::ScoringWindow;

namespace {

// The summary line's captions and separator.
const char* const kSummaryCaptions[] = {
    "کد آزمودني:", "نام:", "نام خانوادگي:", "جنس:", "سن:", "وضعيت تاهل :", "ميزان تحصيلات:"};
const char kSummarySep[] = " - ";

// The inpatient status entries in list order. Tests index them 0 to 4 through status().
const std::array<std::string_view, 5>& statuses() {
    return kInpatientStatuses;
}
// Index i must be within 0 to 4, the size of the array above.
QString status(int i) {
    return u8(statuses()[i]);
}
const QString kMale = u8(kSexMale);
const QString kFemale = u8(kSexFemale);

// Loads the inventory from the demo directory fixed at build time. Every test needs it, so a load
// error aborts the run with the loader's message.
Inventory demoInventory() {
    InventoryLoad load = loadInventory(std::filesystem::path(ZEMTAL2_TEST_DEMO_DIR));
    if (!load.inventory) qFatal("demo inventory: %s", load.error.c_str());
    return *load.inventory;
}

// What the engine computes for the stored client on its own.
struct Expected {
    // The sheet after quickScore, the messages it produced and its result, which carries the
    // refused flag.
    ScoreSheet sheet;
    MessageList messages;
    QuickScoreResult result;
};
// Rebuilds the sheet the window would load from the store: the client row's fields, then answers 1
// to kItems. Blanks are used when the client has no answer row, and quickScore runs on it
// directly. The code must exist, because find() is dereferenced.
Expected engineQuickScore(WindowFixture& fx, const QString& code, const Inventory& inventory) {
    Expected e;
    const data::Client c = *fx.clients().find(code);
    e.sheet.client = ClientFields{
        c.code.toStdString(), c.firstName.toStdString(), c.lastName.toStdString(),  c.sex.toStdString(),
        c.age.toStdString(),  c.marital.toStdString(),   c.education.toStdString(), c.group.toStdString(),
        c.date.toStdString(), c.admition.toStdString()};
    const auto answers = fx.clients().answers(code);
    // Sheet answers are numbered from 1, the stored items from 0, hence items[n - 1].
    for (int n = 1; n <= kItems; ++n)
        e.sheet.answer(n) = answers ? answers->items[n - 1].toStdString() : std::string();
    e.result = quickScore(e.sheet, inventory, e.messages);
    return e;
}

QLineEdit* field(QWidget* w, const QString& name) {
    return w->findChild<QLineEdit*>(name);
}
QString shown(QWidget* w, const QString& name) {
    QLineEdit* e = field(w, name);
    // A missing field yields a placeholder naming it, so QCOMPARE fails showing the name instead
    // of crashing on null.
    return e ? e->text() : QStringLiteral("<no field %1>").arg(name);
}
QPushButton* button(ScoringWindow& w, Command c) {
    // Buttons carry the object names given by commandObjectName; the result is null if none
    // matches.
    return w.findChild<QPushButton*>(QString::fromLatin1(scoringwin::commandObjectName(c)));
}
bool enabled(ScoringWindow& w, Command c) {
    return button(w, c)->isEnabled();
}

void click(ScoringWindow& w, Command c) {
    QPushButton* b = button(w, c);
    // A disabled button fails the test here. QVERIFY2 returns only from this helper, and the
    // failure is recorded for the test.
    QVERIFY2(b->isEnabled(), scoringwin::commandObjectName(c));
    // A real mouse click, so the click goes through the same path as the user's.
    QTest::mouseClick(b, Qt::LeftButton);
}
// Clicks a command that asks for the code, answering it.
void clickWithCode(ScoringWindow& w, Command c, const QString& code) {
    // Queued before the click, so the code prompt the command opens consumes it.
    ui::Dialogs::pushAnswer(code);
    click(w, c);
}

// Every field of the sheet, as the window shows it, against the expected sheet.
void compareSheet(ScoringWindow& w, const ScoreSheet& expected) {
    // Walks the Field enum from 0 to kFieldCount - 1, finding each cell by its fieldName.
    for (int i = 0; i < kFieldCount; ++i) {
        const QString name = u8(fieldName(static_cast<Field>(i)));
        QCOMPARE(shown(&w, name), u8(expected[static_cast<Field>(i)]));
    }
    for (int n = 1; n <= kItems; ++n)
        QCOMPARE(shown(&w, QStringLiteral("Txt(%1)").arg(n)), u8(expected.answer(n)));
    // Nine disclosure panel cells, TxtXPanel(0) to TxtXPanel(8).
    for (int i = 0; i < 9; ++i)
        QCOMPARE(shown(&w, QStringLiteral("TxtXPanel(%1)").arg(i)), u8(expected.disclosurePanel[i]));
    // The unanswered count is shown in a label, not a line edit.
    QCOMPARE(w.findChild<QLabel*>("Lblbi")->text(), u8(expected.unanswered));
    QLabel* notice = w.findChild<QLabel*>("LblInvalid");
    // isVisibleTo judges visibility relative to the window, independent of whether the window
    // itself is on screen.
    QCOMPARE(notice->isVisibleTo(&w), expected.invalidNoticeVisible);
    if (expected.invalidNoticeVisible) QCOMPARE(notice->text(), u8(expected.invalidNotice));
}

// The engine's messages as the facade records them.
QStringList asRecorded(const std::vector<Message>& messages) {
    QStringList out;
    for (const Message& m : messages) out << u8(m.text);
    return out;
}
// Drops the code prompts, recorded as "input", so only the messages the scoring produced remain.
QStringList recordedAfterInput() {
    QStringList out;
    for (const ui::Recorded& r : ui::Dialogs::recorded())
        if (r.what != QLatin1String("input")) out << r.text;
    return out;
}

// Runs the command-line scorer on the same data folder and returns its "fields" object. Without
// ZEMTAL2_CLI it returns an empty object, so the caller's comparison loop checks nothing.
QJsonObject cliFields(const QString& dataDir, const QString& code) {
#ifdef ZEMTAL2_CLI
    QProcess p;
    p.start(QStringLiteral(ZEMTAL2_CLI),
            {QStringLiteral("score"), QStringLiteral("--code"), code, QStringLiteral("--data-dir"), dataDir});
    // Waits up to 60 seconds. A failure is only logged; the caller then sees whatever JSON was
    // printed, possibly none.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        qWarning("zemtal2-cli failed: %s", p.readAllStandardError().constData());
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object().value("fields").toObject();
#else
    Q_UNUSED(dataDir);
    Q_UNUSED(code);
    return {};
#endif
}

// Owns one scoring window over the fixture's store and the demo inventory. The QPointer becomes
// null if the window is deleted elsewhere, and deleting a null pointer does nothing.
struct Window {
    WindowFixture& fx;
    // Declared before w, so the inventory is loaded before the window that receives it is
    // constructed, and it is destroyed after the window.
    Inventory inventory = demoInventory();
    QPointer<ScoringWindow> w;
    explicit Window(WindowFixture& f) : fx(f), w(new ScoringWindow(*f.store, inventory)) { w->show(); }
    ~Window() { delete w; }
    ScoringWindow& operator*() { return *w; }
    ScoringWindow* operator->() { return w; }
};

} // namespace

class TestScoringWindow : public QObject {
    Q_OBJECT

private:
    // The clients the chain is checked on: sex, inpatient status, answers.
    void clientTable() {
        // Columns: the sex text, an index into the inpatient statuses, and a Pattern passed as
        // int.
        QTest::addColumn<QString>("sex");
        QTest::addColumn<int>("inpatient");
        QTest::addColumn<int>("pattern");
        QTest::newRow("sample, male, not inpatient") << kMale << 0 << int(Pattern::Sample);
        QTest::newRow("sample, female, under a week") << kFemale << 1 << int(Pattern::Sample);
        QTest::newRow("all true, male, one to four weeks") << kMale << 2 << int(Pattern::AllTrue);
        QTest::newRow("all false, female, does not know") << kFemale << 4 << int(Pattern::AllFalse);
        QTest::newRow("mixed with blanks, female, over four weeks") << kFemale << 3 << int(Pattern::Mixed);
        QTest::newRow("mixed with blanks, male, under a week") << kMale << 1 << int(Pattern::MixedOther);
        // An empty sex must still score.
        QTest::newRow("sex missing") << QString() << 0 << int(Pattern::Mixed);
        // Pattern::None stores no answer rows for the client.
        QTest::newRow("no answer rows") << kMale << 1 << int(Pattern::None);
    }

private slots:
    // Set once for the whole run, so every window in every test is laid out right to left.
    void initTestCase() { QApplication::setLayoutDirection(Qt::RightToLeft); }

    // Every field of the sheet has its cell, under its name.
    void everyFieldHasItsCell() {
        WindowFixture fx;
        Window w(fx);
        for (int i = 0; i < kFieldCount; ++i)
            QVERIFY2(field(&*w, u8(fieldName(static_cast<Field>(i)))),
                     fieldName(static_cast<Field>(i)).data());
        for (int n = 1; n <= kItems; ++n) QVERIFY(field(&*w, QStringLiteral("Txt(%1)").arg(n)));
        // Controls outside the sheet's field list that the window must still provide under these
        // names.
        for (const char* name :
             {"Text5", "Combo2", "Combo1", "Text15", "Text6", "Txtadmition", "Combo4", "Lblbi", "Txtid"})
            QVERIFY2(w->findChild<QWidget*>(QString::fromLatin1(name)), name);
        // Captions, byte for byte.
        for (int i = 0; i < scoringwin::kCommandCount; ++i) {
            const auto c = static_cast<Command>(i);
            // Each caption must match commandCaption exactly.
            QCOMPARE(button(*w, c)->text(), u8(scoringwin::commandCaption(c)));
        }
        QCOMPARE(w->windowTitle(), u8(scoringwin::text::kCaption));
        for (const char* caption :
             {scoringwin::text::kStageBR, scoringwin::text::kStageAF, scoringwin::text::kStageAF12,
              scoringwin::text::kStageDA, scoringwin::text::kStageDD, scoringwin::text::kStageDC1,
              scoringwin::text::kStageDC2, scoringwin::text::kStageAI}) {
            // Each stage caption must appear as the full text of at least one label.
            bool found = false;
            for (QLabel* l : w->findChildren<QLabel*>()) found = found || l->text() == u8(caption);
            QVERIFY2(found, caption);
        }
        // Opening: only select, quick scoring, save, "R" and exit.
        for (int i = 0; i < scoringwin::kCommandCount; ++i) {
            const auto c = static_cast<Command>(i);
            // On opening, exactly these five commands are enabled and all the others are disabled.
            const bool open = c == Command::SelectClient || c == Command::QuickScore ||
                              c == Command::SaveClient || c == Command::DisplayCells || c == Command::Exit;
            QCOMPARE(enabled(*w, c), open);
        }
    }

    // A command that is not available says in its tooltip what has to happen first; an
    // available one has no such text.
    void disabledCommandsSayWhy_data() {
        QTest::addColumn<QString>("state");
        QTest::newRow("opened") << "opened";
        QTest::newRow("client selected") << "selected";
        QTest::newRow("keyed") << "keyed";
        QTest::newRow("scored") << "scored";
    }
    void disabledCommandsSayWhy() {
        QFETCH(QString, state);
        WindowFixture fx;
        fx.add("3", kMale, status(0), Pattern::Sample);
        Window w(fx);
        // "keyed" first selects the client like "selected" and then also runs RawScores.
        if (state == "selected" || state == "keyed") clickWithCode(*w, Command::SelectClient, "3");
        if (state == "keyed") click(*w, Command::RawScores);
        // "scored" goes through quick scoring instead of selecting.
        if (state == "scored") clickWithCode(*w, Command::QuickScore, "3");
        int disabled = 0;
        for (int i = 0; i < scoringwin::kCommandCount; ++i) {
            const auto c = static_cast<Command>(i);
            QPushButton* b = button(*w, c);
            // A tooltip appears exactly on the disabled buttons.
            QCOMPARE(b->toolTip().isEmpty(), b->isEnabled());
            if (b->isEnabled()) continue;
            ++disabled;
            const bool profile = c == Command::ProfileWorksheet || c == Command::ProfileChart;
            // The reason depends on the command: the profiles need scoring, RawScores needs a
            // client, and every other step needs the previous step.
            const char* why = profile                   ? scoringwin::text::kNeedsScoring
                              : c == Command::RawScores ? scoringwin::text::kNeedsClient
                                                        : scoringwin::text::kNeedsPreviousStep;
            QCOMPARE(b->toolTip(), u8(why));
        }
        // Only after quick scoring is nothing left disabled.
        QCOMPARE(disabled == 0, state == "scored");
    }

    void quickScoringMatchesTheEngine_data() { clientTable(); }
    void quickScoringMatchesTheEngine() {
        QFETCH(QString, sex);
        QFETCH(int, inpatient);
        QFETCH(int, pattern);
        WindowFixture fx;
        // A different client stored first makes the window find "12" by its code rather than
        // taking the first row.
        fx.add("5", kFemale, status(0), Pattern::AllTrue); // another client first
        fx.add("12", sex, status(inpatient), Pattern(pattern));
        Window w(fx);
        const Expected expected = engineQuickScore(fx, "12", w.inventory);
        // Every row of the client table must score without refusal.
        QVERIFY(!expected.result.refused);

        clickWithCode(*w, Command::QuickScore, "12");
        // The first record is the code prompt, with its two-part title and prompt text.
        QCOMPARE(ui::Dialogs::recorded().front().what, QStringLiteral("input"));
        QCOMPARE(ui::Dialogs::recorded().front().title,
                 u8(scoringwin::text::kCodeTitleHead) + u8(scoringwin::text::kCodeTitleTail));
        QCOMPARE(ui::Dialogs::recorded().front().text, u8(scoringwin::text::kCodePrompt));
        // The messages after the prompt equal the engine's own, in the same order.
        QCOMPARE(recordedAfterInput(), asRecorded(expected.messages.messages));
        compareSheet(*w, expected.sheet);
        // After quick scoring every command is enabled.
        for (int i = 0; i < scoringwin::kCommandCount; ++i) QVERIFY(enabled(*w, static_cast<Command>(i)));

        // The command-line scorer on the same stored client.
        const QJsonObject cli = cliFields(fx.root, "12");
#ifdef ZEMTAL2_CLI
        // When the command-line scorer is built, it must report fields; otherwise the loop below
        // would check nothing.
        QVERIFY(!cli.isEmpty());
#endif
        // Each key is a widget name. Lblbi is a label, so it is compared through QLabel rather
        // than through shown().
        for (auto it = cli.begin(); it != cli.end(); ++it) {
            if (it.key() == QLatin1String("Lblbi"))
                QCOMPARE(w->findChild<QLabel*>("Lblbi")->text(), it.value().toString());
            else
                QCOMPARE(shown(&*w, it.key()), it.value().toString());
        }

        // Quick scoring again clears and gives the same sheet.
        ui::Dialogs::clearRecorded();
        // A second run on the same client clears the sheet first and ends identical, messages
        // included.
        clickWithCode(*w, Command::QuickScore, "12");
        QCOMPARE(recordedAfterInput(), asRecorded(expected.messages.messages));
        compareSheet(*w, expected.sheet);
    }

    void stepButtonsInOrderMatchQuickScoring_data() {
        clientTable();
    }
    void stepButtonsInOrderMatchQuickScoring() {
        QFETCH(QString, sex);
        QFETCH(int, inpatient);
        QFETCH(int, pattern);
        WindowFixture fx;
        fx.add("12", sex, status(inpatient), Pattern(pattern));
        Window w(fx);
        const Expected expected = engineQuickScore(fx, "12", w.inventory);

        clickWithCode(*w, Command::SelectClient, "12");
        QVERIFY(enabled(*w, Command::RawScores));
        // The step commands in their required order; each one is enabled only after the one before
        // it has run.
        const auto& steps = scoringwin::kStepCommands;
        for (std::size_t i = 0; i < steps.size(); ++i) {
            // The next step must still be disabled before the current one is clicked, and the
            // profiles stay disabled throughout.
            if (i + 1 < steps.size()) QVERIFY(!enabled(*w, steps[i + 1]));
            QVERIFY(!enabled(*w, Command::ProfileWorksheet));
            click(*w, steps[i]);
        }
        QVERIFY(enabled(*w, Command::ProfileWorksheet));
        QVERIFY(enabled(*w, Command::ProfileChart));
        // Running the steps one by one gives the same messages and sheet as the engine's quick
        // scoring.
        QCOMPARE(recordedAfterInput(), asRecorded(expected.messages.messages));
        compareSheet(*w, expected.sheet);
    }

    // A step can be repeated, and one an earlier run left enabled runs on what the fields
    // hold; selecting a client disables only the profiles.
    void stepsRepeatAndRunOutOfOrder() {
        WindowFixture fx;
        fx.add("1", kMale, status(0), Pattern::Sample);
        fx.add("2", kFemale, status(1), Pattern::Sample);
        Window w(fx);
        clickWithCode(*w, Command::QuickScore, "1");
        // DC2S is remembered and then DenialComplaint is run twice; a repeated step must give the
        // same value.
        const QString dcs = shown(&*w, "DC2S");
        click(*w, Command::DenialComplaint);
        click(*w, Command::DenialComplaint);
        QCOMPARE(shown(&*w, "DC2S"), dcs);

        // Selecting another client after scoring keeps every step enabled but disables both
        // profiles.
        clickWithCode(*w, Command::SelectClient, "2");
        QVERIFY(!enabled(*w, Command::ProfileWorksheet));
        QVERIFY(!enabled(*w, Command::ProfileChart));
        for (Command step : scoringwin::kStepCommands) QVERIFY(enabled(*w, step));
        // The new client has not been keyed, so its scaled fields start empty.
        QCOMPARE(shown(&*w, "AF12xSS"), QString());
        click(*w, Command::Inpatient); // empty inputs read as 0; under a week adds 8, 10, 4
        QCOMPARE(shown(&*w, "AISS"), QStringLiteral("8"));
        QCOMPARE(shown(&*w, "AICC"), QStringLiteral("10"));
        QCOMPARE(shown(&*w, "AIPP"), QStringLiteral("4"));
        QCOMPARE(shown(&*w, "BRNN(23)"), QStringLiteral("10"));
        // Running the last step on its own is enough to enable the worksheet again.
        QVERIFY(enabled(*w, Command::ProfileWorksheet));
    }

    // The refusals: what the user sees and what stays as it was.
    void refusals_data() {
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("message");
        // The two refusal texts: one when no code was given, one when the code matches no client.
        const QString needCode = u8(scoringwin::text::kNeedCode);
        const QString noClient = u8(scoringwin::text::kNoClient);
        QTest::newRow("select, code cancelled")
            << int(Command::SelectClient) << QString() << "notice" << needCode;
        QTest::newRow("quick, code cancelled")
            << int(Command::QuickScore) << QString() << "notice" << needCode;
        QTest::newRow("select, unknown code") << int(Command::SelectClient) << "404"
                                              << "notice" << noClient;
        QTest::newRow("quick, unknown code") << int(Command::QuickScore) << "404"
                                             << "notice" << noClient;
        // Code "77" has only an Answer row, inserted below, and no client row, so it counts as
        // unknown.
        QTest::newRow("quick, code only in Answer") << int(Command::QuickScore) << "77"
                                                    << "notice" << noClient;
        // "01" is not matched to client "1": codes are compared as text, not as numbers.
        QTest::newRow("quick, codes compared as text") << int(Command::QuickScore) << "01"
                                                       << "notice" << noClient;
    }
    void refusals() {
        QFETCH(int, command);
        QFETCH(QString, code);
        QFETCH(QString, what);
        QFETCH(QString, message);
        WindowFixture fx;
        fx.add("1", kMale, status(0), Pattern::Sample);
        // Gives code "77" answers without a client row in IDE.
        fx.exec("INSERT INTO \"Answer\" (\"Code\") VALUES ('77')");
        Window w(fx);
        // Scoring client 1 first gives a filled sheet, so the test can check that the refusal
        // leaves it as it was.
        clickWithCode(*w, Command::QuickScore, "1");
        const QString before = shown(&*w, "BRNN(5)");
        QVERIFY(!before.isEmpty());
        ui::Dialogs::clearRecorded();

        clickWithCode(*w, Command(command), code);
        const auto& rec = ui::Dialogs::recorded();
        // Exactly two records: the code prompt and the refusal.
        QCOMPARE(rec.size(), std::size_t(2));
        QCOMPARE(rec[1].what, what);
        QCOMPARE(rec[1].text, message);
        QCOMPARE(rec[1].title, u8(kMessageTitle));
        // The refusal is a timed notice with a 1000 ms delay.
        QCOMPARE(rec[1].delayMs, 1000);
        // The sheet is not cleared; the client shown stays.
        QCOMPARE(shown(&*w, "BRNN(5)"), before);
        QCOMPARE(shown(&*w, "Text5"), QStringLiteral("1"));
        // An unknown code disables the steps and the profiles. A cancelled code leaves them as the
        // earlier scoring set them.
        const bool unknown = message == u8(scoringwin::text::kNoClient);
        for (Command step : scoringwin::kStepCommands) QCOMPARE(enabled(*w, step), !unknown);
        QCOMPARE(enabled(*w, Command::ProfileWorksheet), !unknown);
        QCOMPARE(enabled(*w, Command::ProfileChart), !unknown);
    }

    // An invalid profile's notice goes when the next code is not found.
    void unknownCodeHidesTheInvalidNotice() {
        WindowFixture fx;
        fx.add("1", kMale, status(0), Pattern::AllTrue); // X above 590 with the demo inventory
        Window w(fx);
        clickWithCode(*w, Command::QuickScore, "1");
        QLabel* notice = w->findChild<QLabel*>("LblInvalid");
        // The notice is visible after scoring this client, with the high-invalid wording.
        QVERIFY(notice->isVisibleTo(&*w));
        QCOMPARE(notice->text(), u8(text::kInvalidHighNotice));
        clickWithCode(*w, Command::QuickScore, "404");
        // Looking up an unknown code hides the notice left by the previous client.
        QVERIFY(!notice->isVisibleTo(&*w));
    }

    // An empty inpatient status: only the warning; pick a status, save, and quick scoring runs.
    void emptyInpatientStatusThenPickSaveAndScore() {
        WindowFixture fx;
        fx.add("1", kMale, status(0), Pattern::Sample);
        // Client "2" is stored with an empty inpatient status.
        fx.add("2", kFemale, QString(), Pattern::Sample);
        Window w(fx);
        clickWithCode(*w, Command::QuickScore, "1");
        const QString before = shown(&*w, "BRNN(5)");
        ui::Dialogs::clearRecorded();

        clickWithCode(*w, Command::QuickScore, "2");
        // Only the missing-status warning follows the prompt; none of the scoring messages do.
        QCOMPARE(recordedAfterInput(), QStringList{u8(text::kInpatientMissing)});
        QCOMPARE(ui::Dialogs::recorded().back().kind, MessageKind::Warning);
        QCOMPARE(shown(&*w, "Text5"), QStringLiteral("2")); // the client's row is current
        QCOMPARE(shown(&*w, "BRNN(5)"), before);            // not cleared, nothing scored
        // The previous client's profile cannot be opened under this client's name.
        QVERIFY(!enabled(*w, Command::ProfileWorksheet));
        QVERIFY(!enabled(*w, Command::ProfileChart));

        // The status list keeps the previous client's entry, since an empty stored status does not
        // replace it.
        auto* combo = w->findChild<QComboBox*>("Combo4");
        QCOMPARE(combo->currentText(), status(0)); // an empty status is not taken over
        // Index 2 selects the third status, which the field mirrors at once.
        combo->setCurrentIndex(2);
        QCOMPARE(shown(&*w, "Txtadmition"), status(2));
        click(*w, Command::SaveClient);
        // Reads the stored admition column of IDE for code "2", showing that SaveClient wrote the
        // picked status.
        QCOMPARE(fx.value("IDE", "admition", "2"), status(2));

        ui::Dialogs::clearRecorded();
        clickWithCode(*w, Command::QuickScore, "2");
        // Expected values are computed only after saving, so the engine sees the newly stored
        // status.
        const Expected expected = engineQuickScore(fx, "2", w.inventory);
        QVERIFY(!expected.result.refused);
        compareSheet(*w, expected.sheet);
        QVERIFY(enabled(*w, Command::ProfileChart));
    }

    void keyingRefusesAnEmptyInpatientStatus() {
        WindowFixture fx;
        fx.add("2", kFemale, QString(), Pattern::Sample);
        Window w(fx);
        clickWithCode(*w, Command::SelectClient, "2");
        ui::Dialogs::clearRecorded();
        click(*w, Command::RawScores);
        // RawScores refuses with only the missing-status warning.
        QCOMPARE(ui::Dialogs::recordedTexts(), QStringList{u8(text::kInpatientMissing)});
        // It leaves MV empty and ConvertBR disabled.
        QCOMPARE(shown(&*w, "MV"), QString());
        QVERIFY(!enabled(*w, Command::ConvertBR));
    }

    // No answer rows at all: 175 unanswered, every raw score "0", and the chain completes.
    void clientWithoutAnswers() {
        WindowFixture fx;
        fx.add("9", kMale, status(0), Pattern::None);
        Window w(fx);
        clickWithCode(*w, Command::SelectClient, "9");
        QString list;
        // Builds the expected list: " n  " for each item from 1 to kItems, so it starts " 1   2
        // ". It follows the head text and two CRLFs.
        for (int n = 1; n <= kItems; ++n) list += QStringLiteral(" %1  ").arg(n);
        QCOMPARE(recordedAfterInput(),
                 QStringList{u8(text::kUnansweredHead) + QStringLiteral("\r\n\r\n") + list});
        QCOMPARE(ui::Dialogs::recorded().back().kind, MessageKind::Warning);
        // The unanswered count is shown once the client is selected.
        QCOMPARE(w->findChild<QLabel*>("Lblbi")->text(), QStringLiteral("175"));

        clickWithCode(*w, Command::QuickScore, "9");
        // With no answers, every raw worksheet scale shows "0" rather than staying empty.
        for (int pos = 0; pos < kWorksheetScales; ++pos)
            QCOMPARE(shown(&*w, u8(fieldName(rawField(pos)))), QStringLiteral("0"));
        // The chain still fills later cells such as BRNN(24) and enables both profiles.
        QVERIFY(!shown(&*w, "BRNN(24)").isEmpty());
        QVERIFY(enabled(*w, Command::ProfileWorksheet));
        QVERIFY(enabled(*w, Command::ProfileChart));
    }

    void allAnsweredShowsNoWarning() {
        WindowFixture fx;
        fx.add("3", kMale, status(0), Pattern::Sample);
        Window w(fx);
        clickWithCode(*w, Command::SelectClient, "3");
        // A fully answered client gets no message after the prompt, and the label shows "0".
        QCOMPARE(recordedAfterInput(), QStringList());
        QCOMPARE(w->findChild<QLabel*>("Lblbi")->text(), QStringLiteral("0"));
    }

    // Combo4 and Txtadmition follow each other both ways.
    void statusListAndFieldFollowEachOther() {
        WindowFixture fx;
        fx.add("4", kMale, status(3), Pattern::Sample);
        Window w(fx);
        auto* combo = w->findChild<QComboBox*>("Combo4");
        auto* edit = field(&*w, "Txtadmition");
        // Before any client is selected, the list shows no status.
        QCOMPARE(combo->currentText(), QString()); // no client yet: no status shown
        clickWithCode(*w, Command::SelectClient, "4");
        QCOMPARE(combo->currentText(), status(3)); // loading the client

        combo->setCurrentIndex(1); // picking an entry
        QCOMPARE(edit->text(), status(1));
        // Picking an entry also updates the session's sheet, not only the visible field.
        QCOMPARE(u8(w->session().sheet().client.admition), status(1));

        // The list is editable: text typed into its line edit is copied to the field.
        combo->lineEdit()->clear(); // typing in the list
        QTest::keyClicks(combo->lineEdit(), "xy");
        QCOMPARE(edit->text(), QStringLiteral("xy"));

        edit->clear(); // the field emptied: the list keeps what it shows
        QCOMPARE(combo->currentText(), QStringLiteral("xy"));
        QCOMPARE(edit->text(), QString());
        QTest::keyClicks(edit, "ab"); // typing in the field
        QCOMPARE(combo->currentText(), QStringLiteral("ab"));
        // Setting the field to an exact entry text also selects that entry, here index 4.
        edit->setText(status(4));
        QCOMPARE(combo->currentText(), status(4));
        QCOMPARE(combo->currentIndex(), 4);
    }

    // Save changes writes the identity fields of the client shown, and nothing else.
    void saveChangesWritesTheClientFields() {
        WindowFixture fx;
        fx.add("6", kMale, status(0), Pattern::Sample);
        fx.add("7", kFemale, status(0), Pattern::Sample);
        Window w(fx);
        clickWithCode(*w, Command::SelectClient, "6");
        // The interpretation is saved elsewhere while the window is open.
        QVERIFY(fx.clients().saveInterpretation("6", u8("تفسير تازه")));
        QTest::keyClicks(field(&*w, "TxtFName"), "X");
        w->findChild<QComboBox*>("Combo4")->setCurrentIndex(2);
        ui::Dialogs::clearRecorded();
        click(*w, Command::SaveClient);
        // A single message with the changes-saved text follows the save.
        QCOMPARE(ui::Dialogs::recordedTexts(), QStringList{u8(scoringwin::text::kChangesSaved)});
        QCOMPARE(ui::Dialogs::recorded().back().kind, MessageKind::Warning);
        const data::Client saved = *fx.clients().find("6");
        // The typed "X" is appended to the stored first name, and the picked status is saved.
        QCOMPARE(saved.firstName, u8("سارا") + "X");
        QCOMPARE(saved.admition, status(2));
        QCOMPARE(saved.interpretation, u8("تفسير تازه"));
        QCOMPARE(saved.time, QStringLiteral("09:30:00"));
        // Client "7" keeps its first name, so no other row was touched.
        QCOMPARE(fx.clients().find("7")->firstName, u8("سارا")); // no other row touched
    }

    void failedSaveIsReportedWithoutSuccess() {
        WindowFixture fx;
        fx.add("6", kMale, status(0), Pattern::Sample);
        Window w(fx);
        clickWithCode(*w, Command::SelectClient, "6");
        // The trigger aborts every UPDATE on IDE, so the save fails with the database's message.
        fx.exec(
            "CREATE TRIGGER refuse BEFORE UPDATE ON \"IDE\" BEGIN SELECT RAISE(ABORT, 'disk is full'); END");
        QTest::keyClicks(field(&*w, "TxtLName"), "Z");
        ui::Dialogs::clearRecorded();
        click(*w, Command::SaveClient);
        const auto& rec = ui::Dialogs::recorded();
        // Exactly one record: the failure warning, starting with the save-failed text.
        QCOMPARE(rec.size(), std::size_t(1));
        QCOMPARE(rec[0].kind, MessageKind::Warning);
        QVERIFY2(rec[0].text.startsWith(u8(scoringwin::text::kSaveFailed)), qPrintable(rec[0].text));
        QVERIFY(!ui::Dialogs::recordedTexts().contains(u8(scoringwin::text::kChangesSaved)));
        // The stored last name is unchanged after the failed save.
        QCOMPARE(fx.clients().find("6")->lastName, u8("احمدي"));
    }

    void saveWithoutAClientWritesNothing() {
        WindowFixture fx;
        fx.add("6", kMale, status(0), Pattern::Sample);
        Window w(fx);
        // Text is typed before any client is selected.
        QTest::keyClicks(field(&*w, "TxtFName"), "Q");
        click(*w, Command::SaveClient);
        // Saving then only asks for a code, and the store keeps its value.
        QCOMPARE(ui::Dialogs::recordedTexts(), QStringList{u8(scoringwin::text::kNeedCode)});
        QCOMPARE(fx.clients().find("6")->firstName, u8("سارا"));
    }

    // "R" fills the display cells from the raw scores and leaves Txtx and TxtBRx alone.
    void displayCells() {
        WindowFixture fx;
        fx.add("8", kFemale, status(0), Pattern::Mixed);
        Window w(fx);
        clickWithCode(*w, Command::QuickScore, "8");
        // Txtx and TxtBRx are read before "R" so that later checks can show them untouched.
        const QString x = shown(&*w, "Txtx"), brx = shown(&*w, "TxtBRx");
        click(*w, Command::DisplayCells);
        // computeDisplayCells on the session's sheet gives the expected contents. TxtR(0) and
        // TxtR(1) both show v, and TxtR(2) to TxtR(9) show the rest in order.
        const DisplayCells d = computeDisplayCells(w->session().sheet());
        const std::string cells[] = {d.v, d.v, d.a, d.b, d.c, d.a15, d.b16, d.c1, d.total, d.rounded};
        for (int i = 0; i < 10; ++i) QCOMPARE(shown(&*w, QStringLiteral("TxtR(%1)").arg(i)), u8(cells[i]));
        // TxtR(9), the rounded total, is never empty after scoring.
        QVERIFY(!shown(&*w, "TxtR(9)").isEmpty());
        QCOMPARE(shown(&*w, "Txtx"), x);
        QCOMPARE(shown(&*w, "TxtBRx"), brx);
    }

    // Opening a profile: the summary line at once, then after the repaint delay the capture
    // and the profile window holding exactly the sheet's values.
    void openingTheProfiles_data() {
        QTest::addColumn<bool>("worksheet");
        QTest::newRow("profile worksheet") << true;
        QTest::newRow("profile chart") << false;
    }
    void openingTheProfiles() {
        QFETCH(bool, worksheet);
        WindowFixture fx;
        fx.add("11", kFemale, status(1), Pattern::Mixed);
        Window w(fx);
        clickWithCode(*w, Command::QuickScore, "11");
        // The spy on profileOpened measures the delayed opening and counts how often it happens.
        QSignalSpy opened(&*w, &ScoringWindow::profileOpened);
        QElapsedTimer clock;
        clock.start();
        click(*w, worksheet ? Command::ProfileWorksheet : Command::ProfileChart);

        const ClientFields& c = w->session().sheet().client;
        const std::string parts[] = {c.code, c.firstName, c.lastName, c.sex, c.age, c.marital, c.education};
        QString expectedLine;
        // Builds the expected summary line: caption 0 plus the code, then " - ", caption 1 plus
        // the first name, and so on through the seven parts.
        for (int i = 0; i < 7; ++i)
            expectedLine += (i ? u8(kSummarySep) : QString()) + u8(kSummaryCaptions[i]) + u8(parts[i]);
        QCOMPARE(w->summaryLine(), expectedLine);
        QCOMPARE(shown(&*w, "Txtid"), expectedLine);
        // The summary is shown at once, but the signal is not emitted before the capture delay has
        // passed.
        QCOMPARE(opened.count(), 0);
        QVERIFY(w->windowFlags().testFlag(Qt::FramelessWindowHint));              // no border while captured
        click(*w, worksheet ? Command::ProfileChart : Command::ProfileWorksheet); // one capture at a time

        // Waits up to 5 s, then checks that no less than kCaptureDelayMs passed and that a capture
        // was taken.
        QVERIFY(opened.wait(5000));
        QVERIFY(clock.elapsed() >= ScoringWindow::kCaptureDelayMs);
        QVERIFY(!w->capturedImage().isNull());
        QVERIFY(!w->windowFlags().testFlag(Qt::FramelessWindowHint)); // border restored
        // Waits one more delay plus a margin to confirm that the second click did not open a
        // second profile.
        QTest::qWait(ScoringWindow::kCaptureDelayMs + 200);
        QCOMPARE(opened.count(), 1);

        const ScoreSheet& s = w->session().sheet();
        const profile::ProfileInput* in = nullptr;
        if (worksheet) {
            auto* p = qobject_cast<profile::ProfileWorksheetWindow*>(w->profileWindow());
            QVERIFY(p);
            in = &p->input();
        } else {
            auto* p = qobject_cast<profile::ProfileChartWindow*>(w->profileWindow());
            QVERIFY(p);
            in = &p->page().input;
            // The chart also fills the worksheet it builds its draft in.
            QCOMPARE(p->worksheet()->input().worksheetPosition(25), u8(s[Field::BRNN0]));
            QCOMPARE(p->worksheet()->input().sex, u8(c.sex));
        }
        // Row 0 takes TxtBRx and Txtx; every later row takes its finalField and rawField.
        QCOMPARE(in->values[0], u8(s[Field::TxtBRx]));
        QCOMPARE(in->raw[0], u8(s[Field::Txtx]));
        for (int row = 1; row < kChartRows; ++row) {
            QCOMPARE(in->values[row], u8(s[finalField(row)]));
            QCOMPARE(in->raw[row], u8(s[rawField(row)]));
        }
        // Position 25 and vCount both carry BRNN0.
        QCOMPARE(in->worksheetPosition(25), u8(s[Field::BRNN0]));
        QCOMPARE(in->vCount, u8(s[Field::BRNN0]));
        QCOMPARE(in->unanswered, u8(s.unanswered));
        QCOMPARE(in->code, QStringLiteral("11"));
        QCOMPARE(in->firstName, u8(c.firstName));
        QCOMPARE(in->lastName, u8(c.lastName));
        QCOMPARE(in->sex, u8(c.sex));
        QCOMPARE(in->age, u8(c.age));
        QCOMPARE(in->marital, u8(c.marital));
        QCOMPARE(in->education, u8(c.education));
        QCOMPARE(in->group, u8(c.group));
        QCOMPARE(in->admition, u8(c.admition));
        QCOMPARE(in->date, u8(c.date));
        QCOMPARE(in->summaryLine, expectedLine);
        QCOMPARE(in->scoringWindowImage, w->capturedImage());
        QVERIFY(in->demo);
        // Closes the profile window before the Window helper deletes the scoring window.
        w->profileWindow()->close();
    }

    // The main window's command opens the scoring window and comes back when it closes.
    void mainWindowOpensAndGetsBack() {
        WindowFixture fx;
        fx.add("1", kMale, status(0), Pattern::Sample);
        ui::AppContext ctx(fx.root);
        // Installs the opener through which the main window's CmdScore command opens a scoring
        // window.
        scoringwin::installScoringOpener();
        auto* main = new ui::MainWindow(ctx);
        main->startUp();
        main->show();
        auto* command = main->findChild<QPushButton*>("CmdScore");
        QVERIFY(command->isEnabled());
        QTest::mouseClick(command, Qt::LeftButton);
        QPointer<ScoringWindow> scoring;
        // The scoring window is a top-level widget, so it is found among the application's
        // top-level windows.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* k = qobject_cast<ScoringWindow*>(top)) scoring = k;
        QVERIFY(scoring);
        QVERIFY(scoring->isVisible());
        // The main window is hidden while scoring is open and shown again once it closes.
        QVERIFY(!main->isVisible());
        QTest::mouseClick(scoring->findChild<QPushButton*>("cmdexit"), Qt::LeftButton);
        // After cmdexit the scoring window is deleted, which sets the QPointer to null.
        QTRY_VERIFY(scoring.isNull());
        QVERIFY(main->isVisible());
        delete main;
        // Closes the store's connections before ctx goes out of scope.
        ctx.store.closeAll();
    }

    // A damaged inventory: the window does not open, and the message says why.
    void damagedInventoryRefused() {
        WindowFixture fx;
        // Appends a row that does not fit the key format, so loading the inventory fails.
        QFile key(fx.root + "/inventory/item_key.csv");
        QVERIFY(key.open(QIODevice::Append));
        key.write("this,is,not,a,key,row\n");
        key.close();
        QWidget main;
        // openScoringWindow returns false without opening anything and says exactly one thing: the
        // inventory-failed text naming item_key.csv.
        QVERIFY(!scoringwin::openScoringWindow(*fx.store, &main));
        QCOMPARE(ui::Dialogs::recorded().size(), std::size_t(1));
        QVERIFY(ui::Dialogs::recorded()[0].text.startsWith(u8(scoringwin::text::kInventoryFailed)));
        QVERIFY(ui::Dialogs::recorded()[0].text.contains(QStringLiteral("item_key.csv")));
    }
};

QTEST_MAIN(TestScoringWindow)
#include "test_scoring_window.moc"
