// The printed report written as PDF and read back with poppler's tools: the pages, the
// Persian texts and the title, the pictures, the vector profile page, an empty
// interpretation, an interpretation that flows over three pages, and the problems that
// still give a report (template, logo) or none (a file that cannot be written).
#include <QtTest>

#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>

#include "common/sampleprofile.h"
#include "data/utf8.h"
#include "pdftools.h"
#include "reports/pagetexts.h"
#include "reports/reportassembly.h"
#include "reports/reporttemplate.h"

using namespace zemtal;
using namespace zemtal::reports;
using namespace zemtal::testing;

namespace {

// Three distinct sizes, so imageSizes can tell which picture reached the PDF: the logo, the
// scoring-window image or the page capture.
const QSize kLogoSize(120, 80);
const QSize kScoringSize(300, 200);
const QSize kCaptureSize(520, 350);

// One value per chart row. Raw is the value divided by 5 in integer arithmetic, so 62 gives 12 and
// 58 gives 11. demo is set, so the demo banner is expected in the report.
profile::ProfileInput sampleInput() {
    profile::ProfileInput in;
    const int values[kChartRows] = {70, 55, 62, 40, 80, 66, 90, 50, 35, 77, 85, 60, 45,
                                    30, 76, 64, 88, 20, 58, 73, 81, 44, 95, 52, 67};
    for (int i = 0; i < kChartRows; ++i) {
        in.values[i] = QString::number(values[i]);
        in.raw[i] = QString::number(values[i] / 5);
    }
    in.vCount = QStringLiteral("0");
    in.code = QStringLiteral("4711");
    setSampleIdentity(in);
    in.group = QStringLiteral("B");
    in.unanswered = QStringLiteral("3");
    in.summaryLine = profile::clientSummaryLine(in);
    in.demo = true;
    return in;
}

// Fills the image with the colour, then paints its top-left quarter dark green. For example, the
// 120x80 logo gets a 60x40 green block.
QImage filled(const QSize& size, const QColor& c) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(c);
    QPainter p(&image);
    p.fillRect(QRect(QPoint(0, 0), size / 2), Qt::darkGreen); // not a flat picture
    return image;
}

const char* const kInterpretation =
    "اين يك تفسير سيستمي مي باشد و حتما بايد توسط يك روانشناس مجرب تائيد گردد.\r\n"
    "\r\n"
    " گام اول: بررسي شاخص هاي روايي: \r\n"
    "نمره خام مقياس X در اين آزمودني بين نمرات 145 تا 590 قرار دارد بنابراين پروفايل معتبر مي باشد.\r\n";

// Builds a complete report input inside its own temporary folder. The request gets the title, the
// interpretation, a grey capture and a vector worksheet page. The sources come from the sample
// input, plus a JPEG logo written to disk. Tests change single fields before constructing a
// Report.
struct Fixture {
    QTemporaryDir dir;
    ReportRequest request;
    ReportSources sources;
    profile::ProfileInput input = sampleInput();

    Fixture() {
        const QString logo = dir.filePath(QStringLiteral("zemtal2logo.jpg"));
        filled(kLogoSize, Qt::blue).save(logo, "JPG");
        request.title = reportTitle();
        request.interpretation = u8(kInterpretation);
        request.pageImage = filled(kCaptureSize, Qt::gray);
        // A vector page is given, so the profile page is painted as vectors. captureIsTheFallback
        // clears it so that pageImage is used instead.
        request.page = vectorPage(printedWorksheet(input, Qt::white));
        // Must come before reportSources, which copies the scoring image from the input; in the
        // other order the sources would hold no scoring picture.
        input.scoringWindowImage = filled(kScoringSize, Qt::yellow);
        sources = reportSources(input);
        sources.logoPath = logo;
    }
    // Copies the scoring image, summary line and demo flag from the input, then adds a clinic
    // address, two CRLF-ended contact lines and a window colour that emptyInterpretation requires
    // to differ from the template's Memo1 fill.
    ReportSources reportSources(const profile::ProfileInput& in) {
        ReportSources s;
        s.scoringWindowImage = in.scoringWindowImage;
        s.summaryLine = in.summaryLine;
        s.clinicAddress = u8("تهران، خيابان وليعصر، کوچه ياس، پلاک ۱۲");
        s.contactLines = QStringLiteral("clinic@example.org\r\n021-5550123\r\n");
        s.demo = in.demo;
        s.windowColour = QColor(0xfe, 0xfd, 0xf0);
        return s;
    }
    // An error is only logged, and the path is returned anyway, so the caller's next pdfPages or
    // pdfText check is the one that reports the problem.
    QString pdf(const Report& report, const QString& name = QStringLiteral("r.pdf")) {
        const QString path = dir.filePath(name);
        const QString error = writePdf(report, path);
        if (!error.isEmpty()) qWarning("%s", qPrintable(error));
        return path;
    }
};

// Pixel sizes of every image poppler finds in the PDF, in the order poppler reports them.
QList<QSize> imageSizes(const QString& pdf) {
    QList<QSize> sizes;
    for (const PdfImage& i : pdfImages(pdf)) sizes << QSize(i.width, i.height);
    return sizes;
}

} // namespace

class ReportPdfTest : public QObject {
    Q_OBJECT
private slots:
    void onePageWithTextsAndPictures();
    void profilePageIsPaintedAsVectors();
    void captureIsTheFallback();
    void emptyInterpretation_data();
    void emptyInterpretation();
    void longInterpretationFlowsOntoFurtherPages();
    void malformedTemplateStillGivesTheReport();
    void logoProblems_data();
    void logoProblems();
    void unwritableFileIsReportedAndLeavesNothing();
};

// With the default fixture the report has no warnings, one page, every expected text, and both the
// logo and the scoring picture. The contact lines' CRLFs are expected back as a single space.
void ReportPdfTest::onePageWithTextsAndPictures() {
    Fixture f;
    const Report report(f.request, f.sources);
    QCOMPARE(report.warnings(), QStringList());
    const QString pdf = f.pdf(report);
    QCOMPARE(pdfPages(pdf), 1);
    const QString text = pdfText(pdf);
    for (const QString& expected :
         {f.request.title, f.input.summaryLine, u8(kInterpretation), f.sources.clinicAddress,
          QStringLiteral("clinic@example.org 021-5550123"), u8(profile::text::kDemoBannerFa)})
        QVERIFY2(missingWords(text, expected).isEmpty(),
                 qPrintable(missingWords(text, expected).join(' ') + QStringLiteral("\n---\n") + text));
    // The clinic address is written twice (Memo6 and Memo25).
    QCOMPARE(text.count(u8("وليعصر").normalized(QString::NormalizationForm_KC)), 2);
    const QList<QSize> sizes = imageSizes(pdf);
    // Pictures are identified by pixel size; the failure message gives how many were found.
    QVERIFY2(sizes.contains(kLogoSize), qPrintable(QString::number(sizes.size())));
    QVERIFY(sizes.contains(kScoringSize));
}

void ReportPdfTest::profilePageIsPaintedAsVectors() {
    Fixture f;
    const QString pdf = f.pdf(Report(f.request, f.sources));
    // No picture of the page: its letters and values are text in the file.
    QVERIFY(!imageSizes(pdf).contains(kCaptureSize));
    const QString text = pdfText(pdf);
    for (const char* code : {"6A", "6B", "8A", "8B", "SS", "CC", "PP"})
        QVERIFY2(text.count(QLatin1String(code)) >= 2, code); // letters above and below the chart
    // The worksheet as printed: no unanswered count caption, the final value row.
    QVERIFY(missingWords(text, u8(profile::text::kUnansweredCaption)).size() > 0);
    QVERIFY(missingWords(text, u8(profile::text::kFinalValueCaption)).isEmpty());
}

// With the vector page emptied, the report uses the pageImage capture: its size appears among the
// images, and "8B" is absent because the page is now a flat picture.
void ReportPdfTest::captureIsTheFallback() {
    Fixture f;
    f.request.page = VectorPage{};
    const QString pdf = f.pdf(Report(f.request, f.sources));
    QVERIFY(imageSizes(pdf).contains(kCaptureSize));
    QVERIFY(!pdfText(pdf).contains(QLatin1String("8B")));
}

// Memo1 should take the window colour only when the interpretation is empty; with saved text it
// keeps the template's own fill.
void ReportPdfTest::emptyInterpretation_data() {
    QTest::addColumn<QString>("interpretation");
    QTest::addColumn<bool>("windowColour");
    QTest::newRow("empty") << QString() << true;
    QTest::newRow("saved") << u8(kInterpretation) << false;
}

void ReportPdfTest::emptyInterpretation() {
    QFETCH(QString, interpretation);
    QFETCH(bool, windowColour);
    Fixture f;
    f.request.interpretation = interpretation;
    const Report report(f.request, f.sources);
    QCOMPARE(report.pageCount(), 1);
    const QColor templateFill = report.layout().object(ObjectName::Memo1)->style.fill;
    // Precondition: the template fill must be valid and differ from the window colour, or the two
    // rows could not be told apart.
    QVERIFY(templateFill.isValid() && templateFill != f.sources.windowColour);
    QCOMPARE(report.memo1Fill(), windowColour ? f.sources.windowColour : templateFill);
    // Memo1's panel as painted: a point near its lower left corner, away from any text.
    const QImage page = report.pageImage(0, 1000);
    const QRectF memo1 = report.layout().object(ObjectName::Memo1)->box.rect();
    const QPoint at =
        QPointF((memo1.left() + 2) / 210.0 * page.width(), (memo1.bottom() - 2) / 297.0 * page.height())
            .toPoint();
    QCOMPARE(page.pixelColor(at), windowColour ? f.sources.windowColour : templateFill);

    const QString pdf = f.pdf(report);
    QCOMPARE(pdfPages(pdf), 1);
    const QString text = pdfText(pdf);
    // The interpretation's words are all found exactly when an interpretation was given. The
    // summary line must be there in both rows.
    QCOMPARE(missingWords(text, u8(kInterpretation)).isEmpty(), !interpretation.isEmpty());
    QVERIFY(missingWords(text, f.input.summaryLine).isEmpty());
}

// Adds paragraphs one at a time and rebuilds the report after each, stopping at the first text
// that gives three pages; 400 is only a cap. Each paragraph starts with a zero-padded marker such
// as Q007, and i % 3 decides whether it holds the sentence once, twice or three times. If the page
// count jumps past three, the QCOMPARE below catches it.
void ReportPdfTest::longInterpretationFlowsOntoFurtherPages() {
    Fixture f;
    // Paragraphs with a marker each until the text needs three pages.
    QStringList paragraphs;
    const QString sentence = u8("نمره آزمودني در اين مقياس برافراشتگي قابل ملاحظه اي را نشان نمي دهد و "
                                "متن براي آزمودن چند صفحه اي بودن گزارش نوشته شده است. ");
    for (int i = 0; i < 400; ++i) {
        paragraphs << QStringLiteral("Q%1 ").arg(i, 3, 10, QLatin1Char('0')) + sentence.repeated(1 + i % 3);
        f.request.interpretation = paragraphs.join(QStringLiteral("\r\n"));
        if (Report(f.request, f.sources).pageCount() == 3) break;
    }
    const Report report(f.request, f.sources);
    QCOMPARE(report.pageCount(), 3);
    const QString pdf = f.pdf(report);
    QCOMPARE(pdfPages(pdf), 3);

    // Every paragraph comes out once, in order, none lost or repeated at a page break.
    QStringList pageTexts;
    // Passing the same page as first and last extracts that page's text alone.
    for (int page = 1; page <= 3; ++page) pageTexts << pdfText(pdf, page, page);
    int lastPage = 1;
    // Each marker must occur exactly once across the three pages, never on a page before the
    // previous marker's page. Three digits keep a short marker from matching inside a longer one,
    // as Q1 would inside Q10.
    for (int i = 0; i < paragraphs.size(); ++i) {
        const QString marker = QStringLiteral("Q%1").arg(i, 3, 10, QLatin1Char('0'));
        int foundOn = 0, times = 0;
        for (int page = 0; page < 3; ++page)
            if (const int n = int(pageTexts[page].count(marker)); n > 0) {
                times += n;
                foundOn = page + 1;
            }
        QVERIFY2(times == 1, qPrintable(marker + QStringLiteral(" found %1 times").arg(times)));
        QVERIFY2(foundOn >= lastPage, qPrintable(marker));
        lastPage = foundOn;
    }
    // The last paragraph must reach page 3.
    QCOMPARE(lastPage, 3);
    // Further pages carry the page number, the demo mark and the clinic address, not the
    // first page's pictures.
    for (int page = 1; page <= 3; ++page) {
        QVERIFY(missingWords(pageTexts[page - 1], u8("صفحه از")).isEmpty());
        // Only checks that the page's number occurs somewhere in that page's text.
        QVERIFY(pageTexts[page - 1].contains(QStringLiteral("%1").arg(page)));
        QVERIFY(missingWords(pageTexts[page - 1], u8(profile::text::kDemoBannerFa)).isEmpty());
        QVERIFY(missingWords(pageTexts[page - 1], f.sources.clinicAddress).isEmpty());
    }
    // The third page must not repeat the client summary line.
    QVERIFY(missingWords(pageTexts[2], f.input.summaryLine).size() > 0);
    // Every picture must sit on the first page.
    for (const PdfImage& i : pdfImages(pdf)) QCOMPARE(i.page, 1);
}

void ReportPdfTest::malformedTemplateStillGivesTheReport() {
    Fixture f;
    const QString path = f.dir.filePath(QStringLiteral("ZEMTAL-2.fr3"));
    QFile t(path);
    QVERIFY(t.open(QIODevice::WriteOnly));
    t.write("page A4\nobject Picture1 12 48 186 120\nobject Memo99 1 1 1 1\n");
    t.close();
    f.sources.templatePath = path;
    const Report report(f.request, f.sources);
    QCOMPARE(report.warnings().size(), 1);
    QVERIFY2(report.warnings().first().contains(QDir::toNativeSeparators(path) +
                                                QStringLiteral(":3: unknown object")),
             qPrintable(report.warnings().first()));
    const QString text = pdfText(f.pdf(report));
    QVERIFY(missingWords(text, f.request.title).isEmpty());
    QVERIFY(missingWords(text, u8(kInterpretation)).isEmpty());
}

void ReportPdfTest::logoProblems_data() {
    QTest::addColumn<QByteArray>("content"); // empty: no file
    QTest::addColumn<QString>("warning");
    // The missing file must warn "does not exist". For the bad-content row the empty message
    // always matches, so only the leading logo path is checked.
    QTest::newRow("missing") << QByteArray() << QStringLiteral("does not exist");
    QTest::newRow("not a picture") << QByteArray("this is not a JPEG file") << QString();
}

void ReportPdfTest::logoProblems() {
    QFETCH(QByteArray, content);
    QFETCH(QString, warning);
    Fixture f;
    // Removes the fixture's logo first, then writes the row's bytes in its place if there are any.
    QFile::remove(f.sources.logoPath);
    if (!content.isEmpty()) {
        QFile logo(f.sources.logoPath);
        QVERIFY(logo.open(QIODevice::WriteOnly));
        logo.write(content);
    }
    const Report report(f.request, f.sources);
    QCOMPARE(report.warnings().size(), 1);
    QVERIFY(report.warnings().first().startsWith(QDir::toNativeSeparators(f.sources.logoPath)));
    QVERIFY(report.warnings().first().contains(warning));
    const QString pdf = f.pdf(report);
    QCOMPARE(pdfPages(pdf), 1);
    // Only the scoring picture remains, so a bad logo is left out while the report is still
    // written.
    QCOMPARE(imageSizes(pdf), QList<QSize>{kScoringSize});
}

// Writing into a missing folder must return an error and create no file.
void ReportPdfTest::unwritableFileIsReportedAndLeavesNothing() {
    Fixture f;
    const Report report(f.request, f.sources);
    const QString missingFolder = f.dir.filePath(QStringLiteral("gone/r.pdf"));
    QVERIFY(!writePdf(report, missingFolder).isEmpty());
    QVERIFY(!QFile::exists(missingFolder));

    // An existing file is replaced by the complete new one, and nothing else is left.
    const QString path = f.dir.filePath(QStringLiteral("old.pdf"));
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    QCOMPARE(writePdf(report, path), QString());
    QCOMPARE(pdfPages(path), 1);
    // Only old.pdf matches the pattern, so no extra file with a suffix is left beside the replaced
    // report.
    QCOMPARE(QDir(f.dir.path()).entryList({QStringLiteral("old.pdf*")}, QDir::Files),
             QStringList{QStringLiteral("old.pdf")});
}

QTEST_MAIN(ReportPdfTest)
#include "test_report_pdf.moc"
