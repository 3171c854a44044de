// The profile worksheet and chart offscreen: what they plot, the label switch, the
// interpretation panel's commands through the message facade, and the interpretation
// store on real database files.
#include <QtTest>

#include <QImage>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <map>

#include "data/clients.h"
#include "data/datafolder.h"
#include "data/recordset.h"
#include "gui/common/dialogs.h"
#include "gui/profile/canvas.h"
#include "gui/profile/interpretation.h"
#include "gui/profile/interpretationdb.h"
#include "gui/profile/interpretationpanel.h"
#include "gui/profile/profilechartwindow.h"
#include "gui/profile/profileworksheetwindow.h"
#include "reports/profilegeometry.h"
#include "reports/worksheetpage.h"

using namespace zemtal;
using namespace zemtal::profile;
using zemtal::ui::Dialogs;

namespace {

// The exact texts the panel must send through the Dialogs facade.
const QString kSaved = QString::fromUtf8("ذخيره شد");
const QString kQuestion = QString::fromUtf8("آيا ميخواهيد تغييرات جديد را ذخيره كنيد؟");
const QString kQuestionTitle = QString::fromUtf8("هشدار");

// Keeps paragraphs and saved texts in maps, so the windows can be tested without database files.
class FakeStore : public InterpretationStore {
public:
    std::map<QString, QString> paragraphs;
    std::map<QString, QString> saved; // code -> Taf
    // When set, save still counts the call in writes but then fails with "disk full" and leaves
    // saved unchanged.
    bool failWrites = false;
    int writes = 0;

    std::optional<QString> paragraph(const QString& key) override {
        auto it = paragraphs.find(key);
        if (it == paragraphs.end()) return std::nullopt;
        return it->second;
    }
    // An unknown code fails and leaves text as it was, which showSavedText relies on.
    data::Result loadSaved(const QString& code, QString& text) override {
        auto it = saved.find(code);
        if (it == saved.end()) return data::Result::failure(QStringLiteral("no client %1").arg(code));
        text = it->second;
        return data::Result::success();
    }
    data::Result save(const QString& code, const QString& text) override {
        ++writes;
        if (failWrites) return data::Result::failure(QStringLiteral("disk full"));
        saved[code] = text;
        return data::Result::success();
    }
};

// Values chosen to hit edge cases: row 18 empty, row 20 "-4", row 24 "121" past the widest bar,
// rows 6 and 10 at the band edges 75 and 85; code "12" is the key used for saving.
ProfileInput sampleInput() {
    ProfileInput in;
    const char* values[kChartRows] = {"64", "70", "80", "45", "90", "60", "75", "30",  "20",
                                      "55", "85", "40", "78", "62", "80", "70", "100", "30",
                                      "",   "66", "-4", "15", "40", "86", "121"};
    for (int row = 0; row < kChartRows; ++row) {
        in.values[row] = QString::fromLatin1(values[row]);
        in.raw[row] = QString::number(row + 1);
    }
    // A raw X of 400 lies inside 145..590.
    in.raw[0] = QStringLiteral("400");
    in.vCount = QStringLiteral("1");
    in.code = QStringLiteral("12");
    in.firstName = QStringLiteral("Sara");
    in.lastName = QStringLiteral("Ahmadi");
    in.sex = QStringLiteral("F");
    in.age = QStringLiteral("34");
    in.unanswered = QStringLiteral("3");
    return in;
}

// The button of this window (the chart also holds the worksheet's own buttons, unseen).
QPushButton* button(QWidget* w, const char* name) {
    for (auto* b : w->findChildren<QPushButton*>(QString::fromLatin1(name)))
        if (b->window() == w->window()) return b;
    qFatal("no button %s", name);
}

bool recordedText(const QString& text) {
    for (const auto& r : Dialogs::recorded())
        if (r.text == text) return true;
    return false;
}

} // namespace

class ProfileWindowsTest : public QObject {
    Q_OBJECT
private slots:
    // Scripted mode makes Dialogs record each message instead of showing it, and each question
    // takes its answer from pushAnswer.
    void initTestCase() { Dialogs::setScripted(true); }
    // Cleared before every test so recorded() holds only that test's messages.
    void init() { Dialogs::clearRecorded(); }

    void worksheetPlotsChartValues();
    void profileLinesNeverCrossGroups();
    void chartBars();
    void labelSwitch();
    void chartDraftIsBuiltThroughTheWorksheet();
    void saveAsksThenWrites();
    void failedSaveIsReportedNotConfirmed();
    void saveDeclinedWritesNothing();
    void reportCommandsWaitForAHandler();
    void showSavedText();
    void closePanelKeepsText();
    void captureModeHidesCommands();
    void closingShowsTheScoringWindow();
    void databaseStore();
};

// The worksheet is shown before its page is read; row 24's value 121 lies 86 above 35, giving 6630
// - 70 x 86 = 610.
void ProfileWindowsTest::worksheetPlotsChartValues() {
    FakeStore store;
    ProfileInput in = sampleInput();
    ProfileWorksheetWindow w(in, store);
    w.show();
    const WorksheetPage& page = w.page();
    // X takes its point from the disclosure BR (entry 0), not from the V count.
    QCOMPARE(page.pointY[0], geom::worksheetPointY(64));
    QCOMPARE(page.pointY[2], geom::worksheetPointY(80));
    QCOMPARE(page.pointY[18], 6975.0); // empty: the 0 line
    QCOMPARE(page.pointY[20], 6975.0); // negative: the 0 line
    QCOMPARE(page.pointY[24], 6630.0 - 70 * 86);
    QCOMPARE(page.values[18], QString());
    QCOMPARE(page.sex, QStringLiteral("F"));
    QCOMPARE(page.unanswered, QStringLiteral("3"));
    QCOMPARE(w.identityLine(), identityLine(in));
}

// A bare WorksheetPage is filled and redrawn, then painted at a tenth of its size; a pixel darker
// than grey 100 within one row of the height of 110 marks a line at that x.
void ProfileWindowsTest::profileLinesNeverCrossGroups() {
    // All values 110: a line from Z to 1 would cross x = 2100 at the height of 110.
    WorksheetPage page;
    page.values.fill(QStringLiteral("110"));
    page.redraw();
    const double scale = 0.1;
    // The image is the page size in twips times 0.1.
    QImage img(int(geom::kWorksheetWidth * scale), int(geom::kWorksheetHeight * scale), QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        p.scale(scale, scale);
        paintWorksheet(p, page);
    }
    const int y = int(geom::worksheetPointY(110) * scale);
    auto dark = [&](double xTwips) {
        for (int dy = -1; dy <= 1; ++dy)
            if (qGray(img.pixel(int(xTwips * scale), y + dy)) < 100) return true;
        return false;
    };
    QVERIFY(dark(1700));   // Y to Z
    QVERIFY(dark(4000));   // 4 to 5
    QVERIFY(dark(11500));  // SS to CC
    QVERIFY(!dark(2100));  // Z to 1
    QVERIFY(!dark(6830));  // 8B to S
    QVERIFY(!dark(8200));  // P to A
    QVERIFY(!dark(11000)); // T to SS
}

// Bars are all 0 before show and reach their widths only once the window is shown.
void ProfileWindowsTest::chartBars() {
    FakeStore store;
    ProfileChartWindow w(sampleInput(), ClinicDetails{}, store);
    for (double b : w.page().barWidths) QCOMPARE(b, 0.0); // every bar starts at 0
    w.show();
    const auto& bars = w.page().barWidths;
    QCOMPARE(bars[0], 1976.0);  // 64: 1560 + 104 x 4
    // 45 lies in the first band, so 26.25 x 45 = 1181.25.
    QCOMPARE(bars[3], 1181.25); // 45: 26.25 x 45
    QCOMPARE(bars[10], 4650.0); // 85
    QCOMPARE(bars[6], 3120.0);  // 75
    QCOMPARE(bars[18], 0.0);    // empty
    QCOMPARE(bars[20], 0.0);    // negative: as it was
    QCOMPARE(bars[24], 6537.0); // 121
}

// The chart opens with the Persian labels; CmdEnglish and CmdFarsi swap the whole set, captions
// included.
void ProfileWindowsTest::labelSwitch() {
    FakeStore store;
    ProfileChartWindow w(sampleInput(), ClinicDetails{}, store);
    QCOMPARE(w.page().labels.lang, Lang::Persian);
    button(&w, "CmdEnglish")->click();
    QCOMPARE(w.page().labels.names[1], QStringLiteral("DESIRABILITY"));
    QCOMPARE(w.page().labels.names[2], QStringLiteral("DEBASEMENT"));
    QCOMPARE(w.page().labels.rawCaption, QStringLiteral("RAW"));
    button(&w, "CmdFarsi")->click();
    QCOMPARE(w.page().labels.names[1], QString::fromUtf8("مطلوبيت"));
    QCOMPARE(w.page().labels.groupsCaption, QString::fromUtf8("نشانگان"));
}

// C (row 14, value 80) and 8B (row 12, value 78) are elevated in sampleInput, so their paragraphs
// must appear; the draft goes through the hidden worksheet's panel and ends up in both panels.
void ProfileWindowsTest::chartDraftIsBuiltThroughTheWorksheet() {
    FakeStore store;
    store.paragraphs[QStringLiteral("C")] = QStringLiteral("paragraph C");
    store.paragraphs[QStringLiteral("8b")] = QStringLiteral("paragraph 8b");
    const ProfileInput in = sampleInput();
    ProfileChartWindow w(in, ClinicDetails{}, store);
    w.show();
    button(&w, "CmdTafsir")->click();
    QVERIFY(w.interpretation()->isVisible());
    button(w.interpretation(), "CmdNewTafsir")->click();

    // The draft input is the chart values, the V count and raw[0] as the raw X.
    const QString expected = DraftBuilder(store).build(DraftInput{in.values, in.vCount, in.raw[0]});
    QCOMPARE(w.worksheet()->interpretation()->text(), expected);
    QCOMPARE(w.interpretation()->text(), expected);
    QVERIFY(!w.worksheet()->isVisible());
    QVERIFY(expected.contains(QStringLiteral("paragraph C\r\n")));
    QVERIFY(expected.contains(QStringLiteral("paragraph 8b\r\n")));
}

// Saving first asks a question with the information icon, writes only after Yes, then shows a
// notice that closes after 1000 ms; the text is stored with its CR LF under code "12".
void ProfileWindowsTest::saveAsksThenWrites() {
    FakeStore store;
    ProfileWorksheetWindow w(sampleInput(), store);
    w.interpretation()->setText(QStringLiteral("line one\r\nline two"));
    Dialogs::pushAnswer(true);
    button(w.interpretation(), "CmdSaveTafsir")->click();

    QCOMPARE(store.saved[QStringLiteral("12")], QStringLiteral("line one\r\nline two"));
    const auto& rec = Dialogs::recorded();
    QCOMPARE(int(rec.size()), 2);
    QCOMPARE(rec[0].what, QStringLiteral("question"));
    QCOMPARE(rec[0].title, kQuestionTitle);
    QCOMPARE(rec[0].text, kQuestion);
    QCOMPARE(rec[0].kind, MessageKind::Information); // the information icon
    QCOMPARE(rec[1].what, QStringLiteral("notice"));
    QCOMPARE(rec[1].text, kSaved);
    QCOMPARE(rec[1].title, QString::fromUtf8(kMessageTitle));
    QCOMPARE(rec[1].delayMs, 1000);
}

// save() returns false, exactly one write is attempted, no saved notice is shown and the last
// message is an error carrying the store's text.
void ProfileWindowsTest::failedSaveIsReportedNotConfirmed() {
    FakeStore store;
    store.failWrites = true;
    ProfileWorksheetWindow w(sampleInput(), store);
    w.interpretation()->setText(QStringLiteral("text"));
    Dialogs::pushAnswer(true);
    QVERIFY(!w.interpretation()->save());
    QCOMPARE(store.writes, 1);
    QVERIFY(!recordedText(kSaved));
    const auto& last = Dialogs::recorded().back();
    QCOMPARE(last.what, QStringLiteral("error"));
    QVERIFY(last.text.contains(QStringLiteral("disk full")));
}

// With No nothing is written and the earlier text stays; the Word button, disabled before the
// save, is enabled again because a Word export handler is connected; only the question is
// recorded.
void ProfileWindowsTest::saveDeclinedWritesNothing() {
    FakeStore store;
    store.saved[QStringLiteral("12")] = QStringLiteral("earlier");
    ProfileWorksheetWindow w(sampleInput(), store);
    QObject::connect(&w, &ProfileWorksheetWindow::wordExportRequested, [] {}); // a Word export is there
    QPushButton* word = button(&w, "CmdWord");
    word->setEnabled(false);
    w.interpretation()->setText(QStringLiteral("new"));
    Dialogs::pushAnswer(false);
    button(w.interpretation(), "CmdSaveTafsir")->click();
    QCOMPARE(store.writes, 0);
    QCOMPARE(store.saved[QStringLiteral("12")], QStringLiteral("earlier"));
    QVERIFY(word->isEnabled());
    QCOMPARE(int(Dialogs::recorded().size()), 1);
}

// With no handler connected, Print and Word stay disabled and carry a tooltip; declining a save
// does not enable Word either.
void ProfileWindowsTest::reportCommandsWaitForAHandler() {
    FakeStore store;
    ProfileWorksheetWindow sheet(sampleInput(), store);
    sheet.show();
    for (const char* name : {"CmdPrint", "CmdWord"}) {
        QVERIFY2(!button(&sheet, name)->isEnabled(), name); // nothing would happen on a click
        QVERIFY(!button(&sheet, name)->toolTip().isEmpty());
    }
    Dialogs::pushAnswer(false);
    button(sheet.interpretation(), "CmdSaveTafsir")->click();
    QVERIFY(!button(&sheet, "CmdWord")->isEnabled()); // No does not offer a missing export

    // printRequested is connected before show, so Print is enabled and one click emits it once.
    ProfileChartWindow chart(sampleInput(), ClinicDetails{}, store);
    int printed = 0;
    QObject::connect(&chart, &ProfileChartWindow::printRequested, [&printed] { ++printed; });
    chart.show();
    QVERIFY(button(&chart, "CmdPrint")->isEnabled());
    button(&chart, "CmdPrint")->click();
    QCOMPARE(printed, 1);
}

// The editor shows the saved text with bare LF, while text() gives it back with CR LF.
void ProfileWindowsTest::showSavedText() {
    FakeStore store;
    store.saved[QStringLiteral("12")] = QStringLiteral("saved\r\ntext");
    ProfileChartWindow w(sampleInput(), ClinicDetails{}, store);
    w.interpretation()->setText(QStringLiteral("draft"));
    button(w.interpretation(), "CmdShowTafsir")->click();
    QCOMPARE(w.interpretation()->editor()->toPlainText(), QStringLiteral("saved\ntext"));
    QCOMPARE(w.interpretation()->text(), QStringLiteral("saved\r\ntext"));

    // A client that is gone: reported, and the editor keeps its text.
    store.saved.clear();
    // Loading fails once the code is gone: an error is recorded and the previous text stays in the
    // panel.
    button(w.interpretation(), "CmdShowTafsir")->click();
    QCOMPARE(w.interpretation()->text(), QStringLiteral("saved\r\ntext"));
    QCOMPARE(Dialogs::recorded().back().what, QStringLiteral("error"));
}

// Closing the panel only hides it; opening it again shows the same text.
void ProfileWindowsTest::closePanelKeepsText() {
    FakeStore store;
    ProfileWorksheetWindow w(sampleInput(), store);
    w.show();
    button(&w, "CmdTafsir")->click();
    w.interpretation()->setText(QStringLiteral("kept"));
    button(w.interpretation(), "CmdCloseTafsir")->click();
    QVERIFY(!w.interpretation()->isVisible());
    button(&w, "CmdTafsir")->click();
    QCOMPARE(w.interpretation()->text(), QStringLiteral("kept"));
}

// Capture mode hides the commands, the panel and the page's title and unanswered count; turning it
// off brings the print button and title back.
void ProfileWindowsTest::captureModeHidesCommands() {
    FakeStore store;
    ProfileWorksheetWindow w(sampleInput(), store);
    w.show();
    button(&w, "CmdTafsir")->click();
    w.setCaptureMode(true);
    QVERIFY(!button(&w, "CmdPrint")->isVisible());
    QVERIFY(!w.interpretation()->isVisible());
    QVERIFY(!w.page().showTitle);
    QVERIFY(!w.page().showUnanswered);
    w.setCaptureMode(false);
    QVERIFY(button(&w, "CmdPrint")->isVisible());
    QVERIFY(w.page().showTitle);
}

void ProfileWindowsTest::closingShowsTheScoringWindow() {
    FakeStore store;
    QWidget scoring;
    // The scoring widget is passed as the fourth argument; it stays hidden while the chart is open
    // and is shown again when cmdexit is clicked.
    auto* w = new ProfileChartWindow(sampleInput(), ClinicDetails{}, store, &scoring);
    // The chart deletes itself on close, so w is not touched after the exit click.
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    QVERIFY(!scoring.isVisible());
    button(w, "cmdexit")->click();
    QVERIFY(scoring.isVisible());
}

// Runs on a seeded temporary data folder: a Taff row is added by hand and a client is created,
// then the database store is checked for lookups, loads and saves.
void ProfileWindowsTest::databaseStore() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const data::DataFolder folder(dir.path());
    const data::SeedReport seeded = data::seedDataFolder(folder);
    QVERIFY2(seeded.ok(), qPrintable(seeded.problems.join('\n')));
    data::Store db(folder);

    { // A paragraph row of our own, spanning two lines.
        data::RecordSet taff(db, data::DbFile::Interpretation, QStringLiteral("Taff"));
        taff.add();
        // The key holds a single quote; lookup must still find it as written.
        taff.set(QStringLiteral("code"), QStringLiteral("zz'q"));
        taff.set(QStringLiteral("Topp"), QStringLiteral("first\r\nsecond"));
        QVERIFY(taff.commit());
    }
    data::Client c;
    c.code = QStringLiteral("77");
    c.firstName = QStringLiteral("A");
    QVERIFY(data::Clients(db).create(c));

    DatabaseInterpretationStore store(db);
    QCOMPARE(store.paragraph(QStringLiteral("zz'q")),
             std::optional<QString>(QStringLiteral("first\r\nsecond")));
    QVERIFY(!store.paragraph(QStringLiteral("no such key")).has_value());

    QString text = QStringLiteral("unchanged");
    QVERIFY(store.loadSaved(QStringLiteral("77"), text));
    // A new client has no saved text, so loadSaved succeeds and overwrites "unchanged" with an
    // empty string.
    QCOMPARE(text, QString()); // empty until first saved
    QVERIFY(store.save(QStringLiteral("77"), QStringLiteral("a\r\nb")));
    QVERIFY(store.loadSaved(QStringLiteral("77"), text));
    QCOMPARE(text, QStringLiteral("a\r\nb"));
    // Saving writes into the client record's interpretation field, which Clients::find then
    // returns.
    QCOMPARE(data::Clients(db).find(QStringLiteral("77"))->interpretation, QStringLiteral("a\r\nb"));

    // No client with the code: both fail, saying so.
    QVERIFY(!store.save(QStringLiteral("78"), QStringLiteral("x")));
    QVERIFY(!store.loadSaved(QStringLiteral("78"), text));
    QCOMPARE(text, QStringLiteral("a\r\nb"));
}

// The widgets need an application object, so this test uses QTEST_MAIN.
QTEST_MAIN(ProfileWindowsTest)
#include "test_profile_windows.moc"
