// The Word export's .docx read back by real readers: python-docx (paragraph order and
// text, right to left, justified, one inline picture as wide as the text), unzip -t, and
// LibreOffice headless opening it and rendering the picture and the Persian text.
#include <QtTest>

#include <QGuiApplication>
#include <QJsonArray>
#include <QTemporaryDir>

#include "common/sampleprofile.h"
#include "data/utf8.h"
#include "docxtools.h"
#include "pdftools.h"
#include "reports/docxwriter.h"
#include "reports/reportassembly.h"

using namespace zemtal;
using namespace zemtal::reports;
using namespace zemtal::testing;

namespace {

// Uses code 58 and the shared sample identity. Values rise by 3 per row from 35: row 0 is 35, row
// 1 is 38 and row 10 is 65.
profile::ProfileInput sampleInput() {
    profile::ProfileInput in;
    for (int i = 0; i < kChartRows; ++i) in.values[i] = QString::number(35 + 3 * i);
    in.code = QStringLiteral("58");
    setSampleIdentity(in);
    return in;
}

// Collects each paragraph's text in document order. A paragraph holding only the picture gives an
// empty string.
QStringList texts(const QJsonObject& doc) {
    QStringList out;
    for (const QJsonValue& p : doc.value(QStringLiteral("paragraphs")).toArray())
        out << p.toObject().value(QStringLiteral("text")).toString();
    return out;
}

} // namespace

class DocxTest : public QObject {
    Q_OBJECT
private slots:
    void paragraphsInOrder_data();
    void paragraphsInOrder();
    void everyParagraphRightToLeftAndJustified();
    void oneInlinePictureAsWideAsTheText();
    void zipIsSound();
    void libreOfficeOpensIt();
    void failedWriteLeavesNoFile();
};

// An empty interpretation adds no paragraphs after the identity line. Any text adds one blank
// paragraph and then one paragraph per CRLF-separated line, keeping empty lines, so the "lines"
// row's four lines give five paragraphs.
void DocxTest::paragraphsInOrder_data() {
    QTest::addColumn<QString>("interpretation");
    QTest::addColumn<QStringList>("after"); // the paragraphs after the identity line
    QTest::newRow("empty") << QString() << QStringList{};
    QTest::newRow("lines") << u8("خط اول\r\nخط دوم\r\n\r\nخط چهارم")
                           << QStringList{QString(), u8("خط اول"), u8("خط دوم"), QString(), u8("خط چهارم")};
    // Markup characters and the blanks at the ends stay as typed.
    QTest::newRow("markup") << u8("  a < b & \"c\" > 'd'  ")
                            << QStringList{QString(), u8("  a < b & \"c\" > 'd'  ")};
}

void DocxTest::paragraphsInOrder() {
    QFETCH(QString, interpretation);
    QFETCH(QStringList, after);
    QTemporaryDir dir;
    const WordDocument doc = wordDocument(sampleInput(), interpretation, Qt::white);
    const QString path = dir.filePath(QStringLiteral("zem-ii-58.docx"));
    // writeDocx returns an empty string on success and an error message otherwise.
    QCOMPARE(writeDocx(doc, path), QString());
    const QJsonObject read = readDocx(path);
    // A paragraph break, the picture, two paragraph breaks, then the text block.
    const QStringList expected =
        QStringList{QString(), QString(), QString(), profile::identityLine(sampleInput())} + after;
    QCOMPARE(texts(read), expected);
    const QJsonArray paragraphs = read.value(QStringLiteral("paragraphs")).toArray();
    // Only the paragraph at index 1 holds a picture, and it holds exactly one; every other
    // paragraph holds none.
    for (int i = 0; i < paragraphs.size(); ++i)
        QCOMPARE(paragraphs[i].toObject().value(QStringLiteral("pictures")).toInt(), i == 1 ? 1 : 0);
}

// Every paragraph, including the empty ones around the picture, must be bidi, justified and built
// from right-to-left runs. The paragraph text in the failure message shows which one broke the
// rule.
void DocxTest::everyParagraphRightToLeftAndJustified() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("d.docx"));
    QCOMPARE(writeDocx(wordDocument(sampleInput(), u8("خط اول\r\nخط دوم"), Qt::white), path), QString());
    const QJsonArray paragraphs = readDocx(path).value(QStringLiteral("paragraphs")).toArray();
    QVERIFY(!paragraphs.isEmpty());
    for (const QJsonValue& v : paragraphs) {
        const QJsonObject p = v.toObject();
        QVERIFY2(p.value(QStringLiteral("bidi")).toBool(),
                 qPrintable(p.value(QStringLiteral("text")).toString()));
        QVERIFY(p.value(QStringLiteral("justified")).toBool());
        QVERIFY(p.value(QStringLiteral("rtlRuns")).toBool());
    }
}

void DocxTest::oneInlinePictureAsWideAsTheText() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("d.docx"));
    const WordDocument doc = wordDocument(sampleInput(), QString(), Qt::white);
    QCOMPARE(writeDocx(doc, path), QString());
    const QJsonObject read = readDocx(path);
    const QJsonArray pictures = read.value(QStringLiteral("pictures")).toArray();
    QCOMPARE(pictures.size(), 1);
    const QJsonObject pic = pictures[0].toObject();
    // The picture's width must equal the text width, and its height-to-width ratio must stay
    // within 0.001 of the rendered image's ratio.
    QCOMPARE(pic.value(QStringLiteral("width")).toDouble(),
             read.value(QStringLiteral("textWidth")).toDouble());
    const double aspect = double(doc.picture.height()) / doc.picture.width();
    QVERIFY(
        qAbs(pic.value(QStringLiteral("height")).toDouble() / pic.value(QStringLiteral("width")).toDouble() -
             aspect) < 0.001);
    // The width is compared in EMU: 11906 twips times 635 EMU per twip.
    QCOMPARE(read.value(QStringLiteral("pageWidth")).toDouble(), 11906.0 * 635); // A4
    // The package holds exactly one image part, and it is PNG.
    QCOMPARE(read.value(QStringLiteral("imageParts")).toArray(), QJsonArray{QStringLiteral("image/png")});
}

void DocxTest::zipIsSound() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("d.docx"));
    QCOMPARE(writeDocx(wordDocument(sampleInput(), u8("متن"), Qt::white), path), QString());
    // unzip -t tests every member of the archive. Its listing is then searched for each part the
    // writer must include.
    const ToolRun r = runReader(QStringLiteral("unzip"), {QStringLiteral("-t"), path});
    QVERIFY2(r.ok, qPrintable(r.out + r.err));
    QVERIFY(r.out.contains(QLatin1String("No errors detected")));
    for (const char* part : {"[Content_Types].xml", "_rels/.rels", "word/document.xml", "word/styles.xml",
                             "word/_rels/document.xml.rels", "word/media/profile.png"})
        QVERIFY2(r.out.contains(QLatin1String(part)), part);
}

void DocxTest::libreOfficeOpensIt() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("zem-ii-58.docx"));
    const QString interpretation =
        u8("اين يك تفسير سيستمي مي باشد و حتما بايد توسط يك روانشناس مجرب تائيد گردد.\r\n"
           "نمره آزمودني در مقياسها برافراشتگي قابل ملاحظه اي را نشان نمي دهد.");
    QCOMPARE(writeDocx(wordDocument(sampleInput(), interpretation, Qt::white), path), QString());
    // LibreOffice converts the document to a PDF in dir, and an empty path means the conversion
    // did not happen. The identity line and the interpretation must come through as text, and the
    // picture as the only image.
    const QString pdf = libreOfficePdf(path, dir.path());
    QVERIFY(!pdf.isEmpty());
    const QString text = pdfText(pdf);
    QVERIFY2(missingWords(text, profile::identityLine(sampleInput())).isEmpty(), qPrintable(text));
    QVERIFY2(missingWords(text, interpretation).isEmpty(),
             qPrintable(missingWords(text, interpretation).join(' ')));
    QCOMPARE(pdfImages(pdf).size(), 1);
}

// Covers two failing writes: a folder that does not exist, and a document whose picture is null.
// Each returns an error (the second one mentions the picture) and leaves no file. The last check
// also finds no hidden or leftover file in the folder.
void DocxTest::failedWriteLeavesNoFile() {
    QTemporaryDir dir;
    const WordDocument doc = wordDocument(sampleInput(), u8("متن"), Qt::white);
    const QString missing = dir.filePath(QStringLiteral("gone/d.docx"));
    QVERIFY(!writeDocx(doc, missing).isEmpty());
    QVERIFY(!QFile::exists(missing));
    WordDocument noPicture = doc;
    noPicture.picture = QImage();
    const QString path = dir.filePath(QStringLiteral("d.docx"));
    QVERIFY(writeDocx(noPicture, path).contains(QLatin1String("picture")));
    QVERIFY(!QFile::exists(path));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

QTEST_MAIN(DocxTest)
#include "test_docx.moc"
