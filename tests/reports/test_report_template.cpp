// The report template: the built-in layout, refusals by line and reason, the fallback to
// the built-in layout, and seeding that never overwrites a clinic's file.
#include <QtTest>

#include <QTemporaryDir>

#include "reports/reporttemplate.h"

using namespace zemtal::reports;

namespace {

// The built-in layout with one line replaced (1-based), or appended when line is 0.
QString withLine(int line, const QString& text) {
    QStringList lines = defaultTemplateText().split(QLatin1Char('\n'));
    if (line == 0)
        lines << text;
    else
        lines[line - 1] = text;
    return lines.join(QLatin1Char('\n'));
}

// Returns the 1-based number of the first built-in line that begins with start. The rows that edit
// a given object find their line this way, so they keep working when the built-in layout gains or
// loses lines above it.
int lineOf(const QString& start) {
    const QStringList lines = defaultTemplateText().split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].startsWith(start)) return i + 1;
    // qFatal aborts the whole test run, so a prefix that no longer occurs in the built-in layout
    // stops everything here. Because qFatal does not return, no value follows.
    qFatal("no line starts with %s", qPrintable(start));
}

} // namespace

// Each private slot is one test. A slot ending in _data only fills rows, which the slot of the
// same name without the suffix then reads with QFETCH.
class ReportTemplateTest : public QObject {
    Q_OBJECT
private slots:
    void builtInLayoutPlacesEveryObjectOnTheA4Page();
    void refusals_data();
    void refusals();
    void optionsAndQuotedText();
    void unreadableFileFallsBackToTheBuiltInLayout_data();
    void unreadableFileFallsBackToTheBuiltInLayout();
    void seedingNeverOverwrites();
};

// Parses the built-in text under the name "x"; the name only appears in error texts, and the
// message of QVERIFY2 shows the parse error if the layout is refused.
void ReportTemplateTest::builtInLayoutPlacesEveryObjectOnTheA4Page() {
    const TemplateLoad load = parseTemplate(defaultTemplateText(), QStringLiteral("x"));
    QVERIFY2(load.ok(), qPrintable(load.error));
    const ReportTemplate& t = load.layout;
    QCOMPARE(t.pageWidth, 210.0);
    QCOMPARE(t.pageHeight, 297.0);
    // Walks every ObjectName value by casting the indexes 0 to kObjectCount - 1. A new enum member
    // therefore fails this test until the built-in layout places it inside the page.
    for (int i = 0; i < kObjectCount; ++i) {
        const TemplateObject* o = t.object(ObjectName(i));
        QVERIFY2(o, qPrintable(objectNameText(ObjectName(i))));
        // QRectF::contains of a rectangle needs the whole box inside the 210 x 297 mm page, not
        // just its corner.
        QVERIFY(QRectF(0, 0, 210, 297).contains(o->box.rect()));
    }
    // The interpretation stands on Memo1's panel and goes on in a box of its own.
    QVERIFY(t.object(ObjectName::Memo1)->box.rect().contains(t.object(ObjectName::Memo4)->box.rect()));
    // The continuation is optional in the type but must be set by the built-in layout, and the
    // page-number text must keep a %1 placeholder.
    QVERIFY(t.continuation.has_value());
    QVERIFY(t.pageNumber && t.pageNumber->text.contains(QLatin1String("%1")));
    // Memo25 must carry the repeat flag in the built-in layout.
    QVERIFY(t.object(ObjectName::Memo25)->repeat);
}

// Each row pairs a broken template with a text the error must contain. Because refusals() checks
// containment, rows given without the "t.fr3:N: " prefix pin only the reason and not the line.
void ReportTemplateTest::refusals_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");
    // The prefix must match the built-in line exactly, two blanks included. The replacement lines
    // below use one blank, so they are read as ordinary template lines.
    const int memo4 = lineOf(QStringLiteral("object  Memo4"));
    // "t.fr3" is the name refusals() passes to parseTemplate; %1 becomes the 1-based line number
    // of the refused line.
    const QString at = QStringLiteral("t.fr3:%1: ");
    // The appended line is one past the last built-in line. For example, a built-in text that
    // splits into 40 pieces gives "t.fr3:41: ".
    QTest::newRow("unknown directive") << withLine(0, QStringLiteral("picture Picture1 1 1 1 1"))
                                       << at.arg(defaultTemplateText().split(QLatin1Char('\n')).size() + 1) +
                                              QStringLiteral("unknown directive \"picture\"");
    QTest::newRow("unknown object") << withLine(memo4, QStringLiteral("object Memo7 10 10 10 10"))
                                    << at.arg(memo4) + QStringLiteral("unknown object \"Memo7\"");
    // Turning Memo4's line into a comment leaves Memo4 unplaced. The error names the file but no
    // line, since no single line is at fault.
    QTest::newRow("object missing") << withLine(memo4, QStringLiteral("# gone"))
                                    << QStringLiteral("t.fr3: Memo4 is not placed");
    QTest::newRow("placed twice") << withLine(0, QStringLiteral("object Memo4 10 10 10 10"))
                                  << QStringLiteral("Memo4 is placed twice");
    // The y value is "1O", a letter O after the 1, so it is not a number.
    QTest::newRow("not a number") << withLine(memo4, QStringLiteral("object Memo4 10 1O 10 10"))
                                  << at.arg(memo4) + QStringLiteral("y \"1O\" is not a number");
    // Three numbers instead of four.
    QTest::newRow("box too short") << withLine(memo4, QStringLiteral("object Memo4 10 10 10"))
                                   << at.arg(memo4) + QStringLiteral("expected x y width height");
    // 100 + 120 = 220 exceeds the 210 mm width, and 250 + 96 = 346 exceeds the 297 mm height.
    QTest::newRow("outside the page")
        << withLine(memo4, QStringLiteral("object Memo4 100 250 120 96"))
        << at.arg(memo4) + QStringLiteral("the box lies outside the 210 x 297 mm page");
    QTest::newRow("zero width") << withLine(memo4, QStringLiteral("object Memo4 10 10 0 10"))
                                << QStringLiteral("width and height must be above 0");
    QTest::newRow("unknown option") << withLine(memo4, QStringLiteral("object Memo4 10 10 10 10 italic"))
                                    << at.arg(memo4) + QStringLiteral("unknown option \"italic\"");
    QTest::newRow("bad alignment") << withLine(memo4, QStringLiteral("object Memo4 10 10 10 10 align=middle"))
                                   << QStringLiteral("align=middle");
    QTest::newRow("bad colour") << withLine(memo4, QStringLiteral("object Memo4 10 10 10 10 fill=red"))
                                << QStringLiteral("fill=red is not a colour");
    QTest::newRow("size out of range") << withLine(memo4, QStringLiteral("object Memo4 10 10 10 10 size=0"))
                                       << QStringLiteral("size=0 lies outside 4 to 72 points");
    QTest::newRow("open quote") << withLine(0, QStringLiteral("label 1 1 5 5 text=\"abc"))
                                << QStringLiteral("a quote is not closed");
    QTest::newRow("label without text")
        << withLine(0, QStringLiteral("label 1 1 5 5 size=9")) << QStringLiteral("a label needs text=");
    // The appended page line comes after the boxes, while the built-in text already has its own
    // page line.
    QTest::newRow("page after boxes")
        << withLine(0, QStringLiteral("page A4")) << QStringLiteral("the page is given twice");
    // Only the page line is replaced, with 148 x 210. The boxes still laid out for A4 then fall
    // outside, and the error names the new size.
    QTest::newRow("a page too small for the boxes")
        << withLine(lineOf(QStringLiteral("page")), QStringLiteral("page 148 210"))
        << QStringLiteral("outside the 148 x 210 mm page");
    // An original report engine's template (XML) is not ours: refused at its first line.
    QTest::newRow("foreign file") << QStringLiteral("<?xml version=\"1.0\"?>\n<Report>\n")
                                  << QStringLiteral("t.fr3:1: unknown directive");
}

// The name "t.fr3" gives the prefix the rows expect. On a mismatch, the message shows the actual
// error and the expected text on either side of "<>".
void ReportTemplateTest::refusals() {
    QFETCH(QString, text);
    QFETCH(QString, error);
    const TemplateLoad load = parseTemplate(text, QStringLiteral("t.fr3"));
    QVERIFY(!load.ok());
    QVERIFY2(load.error.contains(error), qPrintable(load.error + QStringLiteral("  <>  ") + error));
}

// Appends a label with every kind of option. Reading it back as labels.last() also shows that
// labels keep their file order.
void ReportTemplateTest::optionsAndQuotedText() {
    const TemplateLoad load =
        parseTemplate(withLine(0, QString::fromUtf8("label 10 20 30 5 size=9.5 bold align=left color=#102030 "
                                                    "border=#a0b0c0 repeat text=\"گزارش   باليني\"")),
                      QStringLiteral("t"));
    QVERIFY2(load.ok(), qPrintable(load.error));
    const TemplateLabel& l = load.layout.labels.last();
    QCOMPARE(l.text, QString::fromUtf8("گزارش   باليني")); // the blanks inside quotes stay
    QCOMPARE(l.style.size, 9.5);
    QVERIFY(l.style.bold);
    QCOMPARE(l.style.align, Qt::Alignment(Qt::AlignLeft));
    QCOMPARE(l.style.color, QColor(0x10, 0x20, 0x30));
    QCOMPARE(l.style.border, QColor(0xa0, 0xb0, 0xc0));
    // No fill= option was given, so fill stays an invalid QColor rather than a default colour.
    QVERIFY(!l.style.fill.isValid());
    QVERIFY(l.repeat);
    // The four numbers are read as x, y, width, height in that order: 10 20 30 5.
    QCOMPARE(l.box.rect(), QRectF(10, 20, 30, 5));
}

// An empty content means the file is never written, which gives the "missing" case.
void ReportTemplateTest::unreadableFileFallsBackToTheBuiltInLayout_data() {
    QTest::addColumn<QByteArray>("content"); // empty: no file
    QTest::addColumn<QString>("error");
    QTest::newRow("missing") << QByteArray() << QStringLiteral("the file does not exist");
    QTest::newRow("malformed") << QByteArray("page A4\nobject Picture1 1 1 1\n")
                               << QStringLiteral(":2: expected x y width height");
    QTest::newRow("not UTF-8") << QByteArray("page A4\n\xff\xfe object\n") << QStringLiteral("not UTF-8");
}

// The temporary directory and everything written in it are removed when dir goes out of scope.
void ReportTemplateTest::unreadableFileFallsBackToTheBuiltInLayout() {
    QFETCH(QByteArray, content);
    QFETCH(QString, error);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ZEMTAL-2.fr3"));
    // The QFile is closed by its destructor at the end of this block, so the bytes are on disk
    // before loadTemplate reads the path.
    if (!content.isEmpty()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    const TemplateLoad load = loadTemplate(path);
    QVERIFY(!load.ok());
    // The error begins with the path in native separators, so on Windows it starts with the
    // backslashed path.
    QVERIFY2(load.error.startsWith(QDir::toNativeSeparators(path)), qPrintable(load.error));
    QVERIFY2(load.error.contains(error), qPrintable(load.error));
    // The report still gets every object of the built-in layout.
    QCOMPARE(load.layout.objects.size(), defaultTemplate().objects.size());
}

// seedTemplate returns an empty string on success and a reason otherwise.
void ReportTemplateTest::seedingNeverOverwrites() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ZEMTAL-2.fr3"));
    // The first seeding writes the built-in text byte for byte, and that text must load without
    // error.
    QCOMPARE(seedTemplate(path), QString());
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(f.readAll()), defaultTemplateText());
    // The file is closed before it is opened again, this time for writing.
    f.close();
    QVERIFY(loadTemplate(path).ok());

    // The clinic's own content replaces the seeded text. The second seeding must still report
    // success while leaving these bytes as they are.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("# the clinic's own\n");
    f.close();
    QCOMPARE(seedTemplate(path), QString());
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("# the clinic's own\n"));
    // Exactly one file in the directory: seeding leaves no extra file behind when the target
    // already exists.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 1); // no temporary file left

    // A folder that cannot be written to: the reason, no crash.
    QVERIFY(!seedTemplate(dir.filePath(QStringLiteral("missing/ZEMTAL-2.fr3"))).isEmpty());
}

// QTEST_MAIN provides main(). The .moc include compiles the Q_OBJECT code of a class that is
// declared in this .cpp file.
QTEST_MAIN(ReportTemplateTest)
#include "test_report_template.moc"
