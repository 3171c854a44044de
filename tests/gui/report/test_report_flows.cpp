// Printing from the profile worksheet and the profile chart on a real data folder: the
// window prepared for its capture, the saved interpretation (never the editor's text)
// handed to the report, the order of closing, and the preview's pages, zoom, PDF and
// printing.
#include <QtTest>

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QStandardPaths>

#include "common/windowfixture.h"
#include "docxtools.h"
#include "gui/profile/interpretationdb.h"
#include "gui/profile/interpretationpanel.h"
#include "gui/profile/profilechartwindow.h"
#include "gui/profile/profileworksheetwindow.h"
#include "gui/report/pagepreparation.h"
#include "gui/report/reportflows.h"
#include "gui/report/reportpreviewwindow.h"
#include "pdftools.h"
#include "reports/reportassembly.h"

using namespace zemtal;
using namespace zemtal::testing;
using zemtal::ui::Dialogs;

namespace {

// The window's own button (the profile chart holds an unseen worksheet with buttons of the
// same names).
QPushButton* button(QWidget* w, const char* name) {
    // Searches the window's own CommandBar (direct children only) so that a same-named button
    // inside the chart's hidden worksheet is never picked up. When the widget has no such bar, it
    // searches the whole widget.
    QWidget* bar = w->findChild<QWidget*>(QStringLiteral("CommandBar"), Qt::FindDirectChildrenOnly);
    auto* b = (bar ? bar : w)->findChild<QPushButton*>(QString::fromLatin1(name));
    // qFatal stops the whole test run here rather than returning null, so a renamed button fails
    // loudly at this spot instead of crashing at the first dereference.
    if (!b) qFatal("no button %s", name);
    return b;
}

// Searches recursively under parent by object name. It returns null until a report has been opened
// there, which is why the tests poll it with QTRY_VERIFY.
report::ReportPreviewWindow* previewOf(QWidget* parent) {
    return parent->findChild<report::ReportPreviewWindow*>(QStringLiteral("ReportPreview"));
}

// Two lines joined by CRLF. The Word export test expects them back as two separate paragraphs, and
// the print tests expect every word of it in the output.
const char* const kSavedText = "متن تفسير ذخيره شده\r\nخط دوم";

// Each test builds a fresh data folder holding client "12", its saved interpretation and a
// ProfileInput with fixed values. All report flows start from these.
struct Fixture : WindowFixture {
    // Reads the same store the WindowFixture base opened. The base is constructed before members,
    // so store is valid here.
    profile::DatabaseInterpretationStore interpretations{*store};
    // It is the parent passed to every profile window and to showReport, so previews are looked up
    // under it.
    QWidget scoring; // stands for the scoring window the profile belongs to
    profile::ProfileInput input;

    Fixture() {
        add(QStringLiteral("12"), u8("زن"), u8("سرپايي"), Pattern::Sample);
        // Later checks compare the report against this stored text, so a failed save aborts
        // instead of letting those checks mislead.
        if (!clients().saveInterpretation(QStringLiteral("12"), u8(kSavedText))) qFatal("Taf not saved");
        // One value per chart row, rising by two, so every point differs: row 0 gets "40", row 3
        // gets "46".
        for (int i = 0; i < kChartRows; ++i) input.values[i] = QString::number(40 + 2 * i);
        input.code = QStringLiteral("12");
        input.firstName = u8("سارا");
        input.summaryLine = u8("کد آزمودني:12");
        // A solid cyan 320x240 image lets the report's copy be compared with QCOMPARE for exact
        // equality.
        input.scoringWindowImage = QImage(320, 240, QImage::Format_RGB32);
        input.scoringWindowImage.fill(Qt::cyan);
        scoring.resize(400, 300);
        scoring.show();
    }
    // `w` over the scoring stand-in, deleted when it closes, its report commands attached, shown.
    template <typename Window>
    Window* show(Window* w) {
        // With WA_DeleteOnClose, closing deletes the window, so a QPointer to it becomes null; the
        // tests use that to observe closing.
        w->setAttribute(Qt::WA_DeleteOnClose);
        // Connects the window's print and Word commands to the report flows over this store. This
        // must happen before the buttons are clicked.
        report::attachReportCommands(w, *store);
        w->show();
        return w;
    }
    profile::ProfileWorksheetWindow* showWorksheet() {
        return show(new profile::ProfileWorksheetWindow(input, interpretations, &scoring));
    }

    // Previews are deleted in the destructor body, which runs before the members and the
    // WindowFixture base are destroyed. The store is therefore still alive while they go.
    ~Fixture() {
        const QList<QWidget*> previews = scoring.findChildren<QWidget*>(QStringLiteral("ReportPreview"));
        qDeleteAll(previews);
    }
};

} // namespace

class ReportFlowsTest : public QObject {
    Q_OBJECT
private slots:
    // Qt's test mode sends standard locations to test-only directories, so remembered export
    // folders and similar settings never reach the user's own.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() {
        // The printer chooser is static state, so each test starts from the default and any
        // chooser installed by an earlier test is dropped.
        report::ReportPreviewWindow::setPrinterChooser({});
        // Replaces opening a finished document with recording its path and reporting success. No
        // outside application is launched, and tests can wait on opened_.
        report::setDocumentOpener([this](const QString& path) {
            opened_ << path;
            return true;
        });
        // Clears paths left by the previous test, since the member lives as long as the test
        // object.
        opened_.clear();
    }

private:
    // Paths handed to the document opener during the current test, in call order.
    QStringList opened_;

private slots:
    void worksheetPrintsTheSavedInterpretationThenCloses();
    void chartClosesBeforeItsReport();
    void emptySavedInterpretationStillGivesAReport();
    void templateProblemIsSaidBeforeThePreview();
    void previewNavigatesAndZooms();
    void saveAsPdf_data();
    void saveAsPdf();
    void printThroughThePrintDialog();
    void wordExportWritesTheSavedTextWhereTheUserChose();
    void wordExportFailureIsReported();
};

void ReportFlowsTest::worksheetPrintsTheSavedInterpretationThenCloses() {
    Fixture f;
    QPointer<profile::ProfileWorksheetWindow> w = f.showWorksheet();
    QVERIFY(button(w, "CmdPrint")->isEnabled());
    // Opens the interpretation panel so text can be typed into it. Nothing typed is saved, so the
    // report must still carry the stored text.
    button(w, "CmdTafsir")->click();
    w->interpretation()->setText(QStringLiteral("typed but never saved"));

    // The capture completes later in the event loop. The checks right after the click see the
    // window as prepared, before any preview exists.
    button(w, "CmdPrint")->click();
    // Prepared for the capture: no commands, no panel, no title, no border.
    QVERIFY(!button(w, "CmdPrint")->isVisible());
    QVERIFY(!w->interpretation()->isVisible());
    QVERIFY(!w->page().showTitle);
    QVERIFY(w->windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(!previewOf(&f.scoring));
    // A second click while waiting starts nothing more.
    QVERIFY(!report::captureWorksheet(w, [](const QImage&) { QFAIL("a second capture ran"); }));

    // QTRY_VERIFY keeps the event loop running until the delayed capture has built the preview.
    QTRY_VERIFY(previewOf(&f.scoring));
    report::ReportPreviewWindow* preview = previewOf(&f.scoring);
    // The preview is looked up first and the worksheet is then awaited as deleted, which checks
    // the order: report opened, then worksheet closed.
    QTRY_VERIFY(!w); // the worksheet closed after its report opened
    const reports::ReportRequest& request = preview->report().request();
    // The text typed before printing is absent; the request holds the database's text.
    QCOMPARE(request.interpretation, u8(kSavedText));
    QCOMPARE(request.title, reports::reportTitle());
    QCOMPARE(request.kind, QStringLiteral("1"));
    QVERIFY(!request.pageImage.isNull());
    QVERIFY(request.page); // painted as vectors
    // The profile's summary line and scoring-window image pass through to the report's sources
    // unchanged.
    QCOMPARE(preview->report().sources().summaryLine, f.input.summaryLine);
    QCOMPARE(preview->report().sources().scoringWindowImage, f.input.scoringWindowImage);
    QVERIFY(preview->isVisible());
}

void ReportFlowsTest::chartClosesBeforeItsReport() {
    Fixture f;
    QPointer<profile::ProfileChartWindow> w = f.show(new profile::ProfileChartWindow(
        f.input, reports::clinicDetails(*f.store), f.interpretations, &f.scoring));
    // English labels are set before printing, so the rendered page must show them rather than the
    // defaults.
    w->setLabels(Lang::English); // the page goes to the report as the user sees it
    button(w, "CmdPrint")->click();
    QVERIFY(!button(w, "CmdPrint")->isVisible());
    // The chart hides its whole command bar, not only the print button.
    QVERIFY(!w->findChild<QWidget*>(QStringLiteral("CommandBar"), Qt::FindDirectChildrenOnly)->isVisible());
    QTRY_VERIFY(previewOf(&f.scoring));
    // By the time the preview exists, the chart is either deleted already or at least hidden.
    QVERIFY(!w || !w->isVisible());
    const reports::Report& report = previewOf(&f.scoring)->report();
    QCOMPARE(report.request().interpretation, u8(kSavedText));
    // The chart's page with its English labels, painted into the report.
    const QImage vector = reports::renderPage(report.request().page, 800);
    // Rebuilds the printed chart from the same input and clinic details with English labels. Both
    // pages are rendered at width 800 and compared pixel for pixel.
    profile::ChartPage english = reports::printedChart(f.input, reports::clinicDetails(*f.store));
    english.labels = profile::chartLabels(Lang::English);
    QCOMPARE(vector, reports::renderPage(reports::vectorPage(english), 800));
}

void ReportFlowsTest::emptySavedInterpretationStillGivesAReport() {
    Fixture f;
    // Saving an empty string replaces the stored text from the fixture.
    QVERIFY(f.clients().saveInterpretation(QStringLiteral("12"), QString()));
    auto* w = f.showWorksheet();
    // Typed text must still be ignored when the stored text is empty.
    w->interpretation()->setText(QStringLiteral("typed"));
    button(w, "CmdPrint")->click();
    QTRY_VERIFY(previewOf(&f.scoring));
    const reports::Report& report = previewOf(&f.scoring)->report();
    // The empty stored text gives an empty interpretation, not the typed one.
    QCOMPARE(report.request().interpretation, QString());
    // An empty interpretation still gives exactly one page.
    QCOMPARE(report.pageCount(), 1);
    // The memo is filled with the palette's Base colour even when it has no text.
    QCOMPARE(report.memo1Fill(), QApplication::palette().color(QPalette::Base));
}

void ReportFlowsTest::templateProblemIsSaidBeforeThePreview() {
    Fixture f;
    // Overwrites the data folder's report template. Its second line gives Memo4 only three numbers
    // where four are expected, so parsing reports that line.
    QFile t(data::DataFolder(f.root).path(QString::fromLatin1(data::kReportTemplateFile)));
    QVERIFY(t.open(QIODevice::WriteOnly));
    t.write("page A4\nobject Memo4 1 1 1\n");
    t.close();
    reports::ReportRequest request;
    request.interpretation = QStringLiteral("x");
    // showReport is called directly with a minimal request; it must still return a visible preview
    // despite the template problem.
    QWidget* preview = report::showReport(request, reports::reportSources(*f.store, f.input),
                                          QStringLiteral("zem-ii-12"), &f.scoring);
    QVERIFY(preview->isVisible());
    // Exactly one warning is said, and it names the template file and line plus the expected
    // fields.
    QCOMPARE(Dialogs::recorded().size(), size_t(1));
    const ui::Recorded& said = Dialogs::recorded().front();
    QCOMPARE(said.kind, MessageKind::Warning);
    QVERIFY2(said.text.contains(QStringLiteral("ZEMTAL-2.fr3:2: expected x y width height")),
             qPrintable(said.text));
    QVERIFY2(said.text.contains(QLatin1String(data::kLogoFile)), qPrintable(said.text)); // no logo chosen yet
}

void ReportFlowsTest::previewNavigatesAndZooms() {
    Fixture f;
    reports::ReportRequest request;
    QStringList lines;
    // Three hundred numbered lines are enough to spill over at least three pages, which the
    // navigation checks need.
    for (int i = 0; i < 300; ++i) lines << u8("سطر شماره ") + QString::number(i);
    request.interpretation = lines.join(QStringLiteral("\r\n"));
    // The Report is built straight from a request with empty sources, bypassing the worksheet
    // capture.
    auto report = std::make_shared<const reports::Report>(request, reports::ReportSources{});
    QVERIFY(report->pageCount() >= 3);
    report::ReportPreviewWindow preview(report, QStringLiteral("zem-ii-12"));
    preview.show();
    // Fixes the zoom so the rendered page images are comparable across page changes.
    preview.setZoom(1.0);
    auto* label = preview.findChild<QLabel*>(QStringLiteral("PageLabel"));
    auto* image = preview.findChild<QLabel*>(QStringLiteral("PageImage"));
    const QString last = QString::number(report->pageCount());
    QVERIFY(!button(&preview, "CmdPreviousPage")->isEnabled());
    // Loose check: the label mentions both page 1 and the last page number somewhere in its text.
    QVERIFY(label->text().contains(QStringLiteral("1")) && label->text().contains(last));
    const QImage first = image->pixmap().toImage();
    button(&preview, "CmdNextPage")->click();
    QCOMPARE(preview.currentPage(), 1);
    // Page 1 must render differently from page 0, or the navigation would be unobservable.
    QVERIFY(image->pixmap().toImage() != first);
    button(&preview, "CmdLastPage")->click();
    QCOMPARE(preview.currentPage(), report->pageCount() - 1);
    QVERIFY(!button(&preview, "CmdNextPage")->isEnabled());
    button(&preview, "CmdFirstPage")->click();
    QCOMPARE(preview.currentPage(), 0);
    // Returning to the first page gives the same image as before, pixel for pixel.
    QCOMPARE(image->pixmap().toImage(), first);

    // Resetting to 100% before measuring gives a known base width.
    preview.setZoom(1.0);
    const int at100 = image->pixmap().width();
    preview.setZoom(2.0);
    // Doubling the zoom doubles the pixmap width, allowing two pixels for rounding. For example,
    // 595 at 100% must become 1188 to 1192.
    QVERIFY(qAbs(image->pixmap().width() - 2 * at100) <= 2);
    QCOMPARE(preview.findChild<QComboBox*>(QStringLiteral("Zoom"))->currentText(), QStringLiteral("200%"));
}

// Three cases: a new file, an existing file replaced after a yes, and an existing file kept after
// a no.
void ReportFlowsTest::saveAsPdf_data() {
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QVariant>("overwrite"); // the answer to the question, when asked
    QTest::addColumn<bool>("written");
    QTest::newRow("new file") << false << QVariant() << true;
    QTest::newRow("replace confirmed") << true << QVariant(true) << true;
    QTest::newRow("replace declined") << true << QVariant(false) << false;
}

void ReportFlowsTest::saveAsPdf() {
    QFETCH(bool, exists);
    QFETCH(QVariant, overwrite);
    QFETCH(bool, written);
    Fixture f;
    reports::ReportRequest request;
    request.interpretation = QStringLiteral("x");
    auto report = std::make_shared<const reports::Report>(request, reports::ReportSources{});
    report::ReportPreviewWindow preview(report, QStringLiteral("zem-ii-12"));
    const QString path = f.temp.filePath(QStringLiteral("out")); // the suffix is added
    if (exists) {
        // Creates the file the save will produce, since the ".pdf" suffix is added to "out". Its
        // content "old" is not a PDF.
        QFile old(path + QStringLiteral(".pdf"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    // Scripted answers are consumed in order: first the file chooser, then the overwrite question.
    Dialogs::pushAnswer(path);
    // Queues an answer only when the row expects the question; an invalid QVariant means none is
    // asked.
    if (overwrite.isValid()) Dialogs::pushAnswer(overwrite);
    button(&preview, "CmdSavePdf")->click();
    const auto& said = Dialogs::recorded();
    QCOMPARE(said.front().what, QStringLiteral("save-file"));
    // The chooser proposes a name ending in the base name given to the preview plus ".pdf".
    QVERIFY2(said.front().text.endsWith(QStringLiteral("zem-ii-12.pdf")), qPrintable(said.front().text));
    // A question is recorded as the second entry exactly when the file already existed.
    QCOMPARE(said.size() > 1 && said[1].what == QLatin1String("question"), exists);
    // The old file is not a PDF, so a one-page count shows that the file was really written in
    // this run.
    QCOMPARE(pdfPages(path + QStringLiteral(".pdf")) == 1, written);
    if (written) {
        QCOMPARE(said.back().what, QStringLiteral("notice"));
        QCOMPARE(report::lastExportFolder(), f.temp.path()); // proposed next time
    }

    // A place that cannot be written: an error, and no success notice.
    Dialogs::clearRecorded();
    // The missing subfolder is never created, so writing there fails.
    Dialogs::pushAnswer(f.temp.filePath(QStringLiteral("missing/out.pdf")));
    button(&preview, "CmdSavePdf")->click();
    QCOMPARE(Dialogs::recorded().back().what, QStringLiteral("error"));
    // No recorded text carries the success wording after the failure.
    QCOMPARE(Dialogs::recordedTexts().filter(QStringLiteral("ذخيره شد")).size(), 0);
}

void ReportFlowsTest::printThroughThePrintDialog() {
    Fixture f;
    reports::ReportRequest request;
    request.title = reports::reportTitle();
    request.interpretation = u8(kSavedText);
    auto report = std::make_shared<const reports::Report>(request, reports::ReportSources{});
    report::ReportPreviewWindow preview(report, QStringLiteral("zem-ii-12"));
    const QString out = f.temp.filePath(QStringLiteral("printed.pdf"));
    int asked = 0;
    // Stands in for the print dialog: counts calls, points the printer at a PDF file and returns
    // true as if accepted.
    report::ReportPreviewWindow::setPrinterChooser([&](QPrinter& printer, QWidget*) {
        ++asked;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(out);
        return true;
    });
    button(&preview, "CmdPrintReport")->click();
    QCOMPARE(asked, 1);
    QCOMPARE(pdfPages(out), 1);
    // An empty result from missingWords means every word of the title and of the saved text
    // appears in the printed PDF's text.
    QVERIFY(missingWords(pdfText(out), request.title).isEmpty());
    QVERIFY(missingWords(pdfText(out), u8(kSavedText)).isEmpty());
    // A successful print says nothing to the user.
    QVERIFY(Dialogs::recorded().empty());

    // Cancelled: nothing printed.
    QFile::remove(out);
    // Returning false is the user cancelling the dialog.
    report::ReportPreviewWindow::setPrinterChooser([](QPrinter&, QWidget*) { return false; });
    button(&preview, "CmdPrintReport")->click();
    // After cancelling, no output file appears.
    QVERIFY(!QFile::exists(out));

    // A printer that cannot start: said, never "printed".
    report::ReportPreviewWindow::setPrinterChooser([&](QPrinter& printer, QWidget*) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        // The directory does not exist, so the printer cannot open its output file.
        printer.setOutputFileName(f.temp.filePath(QStringLiteral("missing/printed.pdf")));
        return true;
    });
    button(&preview, "CmdPrintReport")->click();
    // The recorded list was not cleared, so exactly one entry means the two earlier prints
    // recorded nothing and this failure recorded only its error.
    QCOMPARE(Dialogs::recorded().size(), size_t(1));
    QCOMPARE(Dialogs::recorded().back().what, QStringLiteral("error"));
}

namespace {

// readDocx gives JSON whose "paragraphs" array holds objects with a "text" key. The texts are
// collected in document order, with empty paragraphs kept as empty strings.
QStringList docxTexts(const QString& path) {
    QStringList out;
    for (const QJsonValue& p : readDocx(path).value(QStringLiteral("paragraphs")).toArray())
        out << p.toObject().value(QStringLiteral("text")).toString();
    return out;
}

} // namespace

void ReportFlowsTest::wordExportWritesTheSavedTextWhereTheUserChose() {
    Fixture f;
    QPointer<profile::ProfileWorksheetWindow> w = f.showWorksheet();
    QVERIFY(button(w, "CmdWord")->isEnabled());
    w->interpretation()->setText(QStringLiteral("typed but never saved"));

    const QString folder = f.temp.filePath(QStringLiteral("documents"));
    QVERIFY(QDir().mkpath(folder));
    report::rememberExportFolder(folder + QStringLiteral("/earlier.pdf"));
    const QString path = folder + QStringLiteral("/zem-ii-12.docx");
    Dialogs::pushAnswer(path);
    // The first entry recorded is the save-file chooser, which takes the queued path.
    button(w, "CmdWord")->click();
    QVERIFY(!button(w, "CmdWord")->isVisible()); // the same preparation as printing
    QVERIFY(!w->page().showTitle);
    // The opener is called only after the document has been written, so waiting on it waits for
    // the whole export.
    QTRY_VERIFY(!opened_.isEmpty());
    // Unlike printing, the Word export keeps the worksheet open and undoes the capture
    // preparation.
    QVERIFY(w && w->isVisible()); // the worksheet stays open, restored
    QVERIFY(button(w, "CmdWord")->isVisible());
    QVERIFY(w->page().showTitle);

    const auto& said = Dialogs::recorded();
    QCOMPARE(said.front().what, QStringLiteral("save-file"));
    QCOMPARE(said.front().text, path); // proposed in the folder used last
    QCOMPARE(said.back().what, QStringLiteral("message"));
    QCOMPARE(said.back().kind, MessageKind::Information);
    QCOMPARE(said.back().title, u8("پيام"));
    // The notice text is two fixed parts with four CRLF pairs between them, compared exactly.
    QCOMPARE(said.back().text, u8(": فايل شما") + QStringLiteral("\r\n\r\n\r\n\r\n") + u8(". ساخته شد"));
    QCOMPARE(opened_, QStringList{path});
    // Expected paragraphs: three empty ones, the identity line, an empty one, and then the saved
    // text split at its CRLF into two paragraphs.
    QCOMPARE(docxTexts(path), (QStringList{QString(), QString(), QString(), profile::identityLine(f.input),
                                           QString(), u8("متن تفسير ذخيره شده"), u8("خط دوم")}));

    // A second export to the same name: replaced only after the user confirmed it.
    QVERIFY(f.clients().saveInterpretation(QStringLiteral("12"), QString()));
    // Declining runs first, so the seven-paragraph document from the first export is still there
    // to be found untouched.
    for (const bool confirm : {false, true}) {
        Dialogs::clearRecorded();
        opened_.clear();
        Dialogs::pushAnswer(path);
        Dialogs::pushAnswer(confirm);
        button(w, "CmdWord")->click();
        // The question follows the chooser, so both records must arrive before the second one can
        // be checked.
        QTRY_VERIFY(Dialogs::recorded().size() >= 2);
        QCOMPARE(Dialogs::recorded()[1].what, QStringLiteral("question"));
        // Only after confirming is the new document written and opened, so only then is the wait
        // needed.
        if (confirm) QTRY_VERIFY(!opened_.isEmpty());
        QCOMPARE(opened_.isEmpty(), !confirm);
        // Declined: the first document is untouched; confirmed: the empty interpretation
        // gives the picture and the identity line only.
        QCOMPARE(docxTexts(path).size(), confirm ? 4 : 7);
    }
    // Only the one docx exists; earlier.pdf was only remembered, never created, and replacing left
    // no second file.
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("zem-ii-12.docx")});
}

void ReportFlowsTest::wordExportFailureIsReported() {
    Fixture f;
    auto* w = f.showWorksheet();
    // Cancelled chooser: nothing written, nothing said.
    Dialogs::pushAnswer(QString());
    button(w, "CmdWord")->click();
    // The chooser record arrives asynchronously after the click.
    QTRY_VERIFY(!Dialogs::recorded().empty());
    // After cancelling, the worksheet is restored from its capture preparation.
    QTRY_VERIFY(button(w, "CmdWord")->isVisible());
    // The chooser is the only record, so cancelling adds no message.
    QCOMPARE(Dialogs::recorded().size(), size_t(1));

    Dialogs::clearRecorded();
    // The subfolder does not exist, so the document cannot be created there.
    Dialogs::pushAnswer(f.temp.filePath(QStringLiteral("missing/zem-ii-12.docx")));
    button(w, "CmdWord")->click();
    // Waits for the chooser and at least one more record, the last of which must be an error.
    QTRY_VERIFY(Dialogs::recorded().size() >= 2);
    QCOMPARE(Dialogs::recorded().back().what, QStringLiteral("error"));
    // No recorded text carries the success wording after the failure.
    QVERIFY(Dialogs::recordedTexts().filter(u8("ساخته شد")).isEmpty());
    QVERIFY(opened_.isEmpty());
    // Nothing was created in the missing folder, and the opener was never called.
    QVERIFY(!QFile::exists(f.temp.filePath(QStringLiteral("missing/zem-ii-12.docx"))));
}

QTEST_MAIN(ReportFlowsTest)
#include "test_report_flows.moc"
