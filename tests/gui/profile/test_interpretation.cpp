// The interpretation draft: verdict sentences, the two list forms, the scale steps and
// one whole draft, byte for byte with its CR LF line ends.
#include <QtTest>

#include <map>

#include "data/utf8.h"
#include "gui/profile/interpretation.h"

using namespace zemtal;
using namespace zemtal::profile;

namespace {

// Every expected draft joins its pieces with CR LF, so a builder that wrote bare LF would fail
// each comparison that uses this constant.
const QString CRLF = QStringLiteral("\r\n");

// A Taff table in memory that remembers which keys were asked for.
class FakeParagraphs : public ParagraphSource {
public:
    // Paragraph texts by key; a key with no row makes paragraph() return nullopt, which is how
    // missingParagraphAddsNothing removes one.
    std::map<QString, QString> rows;
    // Every key passed to paragraph(), in call order and including misses, so a test can check
    // exactly which scales made the builder look up a paragraph.
    QStringList asked;
    // Records the key before the lookup, so a key with no row is still counted as asked.
    std::optional<QString> paragraph(const QString& key) override {
        asked << key;
        auto it = rows.find(key);
        if (it == rows.end()) return std::nullopt;
        return it->second;
    }
};

// Every key of the draft with a paragraph "P<key>" that spans two lines.
FakeParagraphs allParagraphs() {
    // Keys for every step: the five pattern codes with letters are lower-case here ("6a", "8b"),
    // while the list entries show them in upper case.
    FakeParagraphs f;
    for (const char* k : {"S",  "C",  "P",  "1",  "2",  "3", "4", "5", "6a", "6b", "7",
                          "8a", "8b", "SS", "CC", "PP", "A", "H", "N", "D",  "B",  "T"})
        f.rows[QString::fromLatin1(k)] = QStringLiteral("P%1\r\nsecond line").arg(QString::fromLatin1(k));
    return f;
}

// Fills all kChartRows entries with one text; tests then overwrite the rows they care about.
std::array<QString, kChartRows> allValues(const QString& v) {
    std::array<QString, kChartRows> a;
    a.fill(v);
    return a;
}

// Texts as the draft writes them.
const QString kVCaption = u8("وارسي نمره مقياس روايي(V):  ");
// The leading and trailing blanks in these sentences are part of the expected bytes; trimming them
// would break every comparison below.
const QString kVZero =
    u8(" در اين آزمون نمره مقياس روايي برابر با صفر مي باشد، در نتيجه آزمون معتبر مي باشد. ");
const QString kVOne = u8(
    " در اين آزمون نمره مقياس روايي برابر با يک مي باشد، در نتيجه آزمون داراي اعتبار مشکوک مي باشد و بايد با احتياط مورد تفسير قرار گيرد. ");
const QString kVAbove = u8("در اين آزمون نمره مقياس روايي V= > 2 مي باشد، در نتيجه آزمون نامعتبر مي باشد. ");
const QString kXCaption = u8("وارسي نمره مقياس افشاء(X):");
// Chosen for a raw X below 145; xSentence_data shows 144 gives this and 145 does not.
const QString kXLow = u8("نمره خام مقياس X كمتر از 145 مي باشد به همين دليل گزارش نامعتبر تلقي مي شود ");
// Chosen for a raw X above 590; 591 gives this, 590 still counts as valid.
const QString kXHigh = u8("نمره خام مقياس X بيشتر از 590 مي باشد به همين دليل گزارش نامعتبر تلقي مي شود ");
// Chosen when 145 <= X <= 590, both bounds included.
const QString kXValid =
    u8("نمره خام مقياس X در اين آزمودني بين نمرات 145 تا 590 قرار دارد بنابراين پروفايل معتبر مي باشد.");
// Y below 75; a Y of 74 gives this sentence.
const QString kYNot = u8(
    "نمره اين مقياس برافراشتگي ندارد و پايين تر از  75  مي باشد. اين نمره نشان ميدهد که فرد سعي نکرده خود را بهتر از آنچه هست جلوه دهد ");
// Y of 75 or more; 75 itself already counts as elevated.
const QString kYElevated = u8(
    "نمره اين مقياس برافراشتگي دارد و بالاي 75  مي باشد. اين نمره نشان مي دهد که فرد سعي کرده خود را بهتر از آنچه هست جلوه دهد و در تلاش براي يک تصوير مطلوب از خود است و مشکلات روانشناختي خود را انکار مي کند. ");
// Chosen for Z of 75 or more, but only while Y is below 75 (see yzSentences_data).
const QString kZExaggeration =
    u8("نمره برافراشته در مقياس Z بيانگر اغراق آزمودني درمورد مشكلات و مسائل روانشناختي خويش است ");
// Chosen for Z below 75, whatever Y is.
const QString kZNot = u8(
    "اين شاخص نشان مي دهد که تا چه اندازه فرد خود را با اصطلاحات آسيب شناسي توصيف مي کند و چون کمتر از 75 است احتمال نيمرخ ناروا وجود ندارد و يا کمتر وجود دارد. ");
// The heading that draftSteps()[0] writes between two CR LF.
const QString kHead2 = u8(" گام دوم: وارسي مقياس هاي آسيب شديد شخصيت: ");
// The summary line is kSummaryHead, then one entry per scale that is not elevated, then
// kSummaryTail; it is left out when every scale is elevated.
const QString kSummaryHead = u8("نمره آزمودني در ");
const QString kSummaryTail = u8("مي باشد و برافراشتگي قابل ملاحظه اي را نشان نمي دهد. ");

// "مقياس " + "S = " + value + " ، "  /  "مقياس" + value + " =1 " + " ، "
QString entry(const char* codeEquals, const QString& value) {
    // For example entry("S = ", "62") yields the scale word, a blank, "S = 62" and the separator;
    // the value is taken as text, so "" or "-3.5" appear unchanged.
    return u8("مقياس ") + QString::fromLatin1(codeEquals) + value + u8(" ، ");
}
QString patternEntry(const QString& value, const char* equalsCode) {
    // The pattern form puts the value before the code with no blank after the scale word:
    // patternEntry("62", " =1 ") gives the scale word, "62 =1 " and the separator.
    return u8("مقياس") + value + QString::fromLatin1(equalsCode) + u8(" ، ");
}

} // namespace

// Covers each sentence chooser on its own, one step at a time through the FakeParagraphs source,
// and then the whole draft and the editor line-end conversion.
class InterpretationTest : public QObject {
    Q_OBJECT
private slots:
    void vSentence_data();
    void vSentence();
    void xSentence_data();
    void xSentence();
    void yzSentences_data();
    void yzSentences();
    void listEntries_data();
    void listEntries();
    void exampleStepTwo();
    void stepWithEveryScaleElevated();
    void stepWithNoScaleElevated();
    void patternKeysAreLowerCase();
    void missingParagraphAddsNothing();
    void emptyFinalValueReadsAsZeroAndShowsAsIs();
    void wholeDraft();
    void negativeVGivesNoSentence();
    void editorRoundTripKeepsCrLf();
};

// V of 0 is valid, 1 is doubtful, 2 and anything above share one invalid sentence, and a negative
// count gives an empty string.
void InterpretationTest::vSentence_data() {
    QTest::addColumn<double>("v");
    QTest::addColumn<QString>("sentence");
    QTest::newRow("0 valid") << 0.0 << kVZero;
    QTest::newRow("1 doubtful") << 1.0 << kVOne;
    QTest::newRow("2 invalid") << 2.0 << kVAbove;
    QTest::newRow("7 invalid") << 7.0 << kVAbove;
    QTest::newRow("-1 none") << -1.0 << QString();
}

void InterpretationTest::vSentence() {
    QFETCH(double, v);
    QFETCH(QString, sentence);
    QCOMPARE(DraftBuilder::vSentence(v), sentence);
}

// The rows sit on both sides of each X bound: 144/145 and 590/591, so the valid range is inclusive
// at both ends.
void InterpretationTest::xSentence_data() {
    QTest::addColumn<double>("x");
    QTest::addColumn<QString>("sentence");
    QTest::newRow("0 low") << 0.0 << kXLow;
    QTest::newRow("144 low") << 144.0 << kXLow;
    QTest::newRow("145 valid") << 145.0 << kXValid;
    QTest::newRow("590 valid") << 590.0 << kXValid;
    QTest::newRow("591 high") << 591.0 << kXHigh;
}

void InterpretationTest::xSentence() {
    QFETCH(double, x);
    QFETCH(QString, sentence);
    QCOMPARE(DraftBuilder::xSentence(x), sentence);
}

// Z's sentence depends on Y as well: with Y and Z both 80 there is no Z sentence at all, while Z
// 80 with Y 60 gives the exaggeration sentence.
void InterpretationTest::yzSentences_data() {
    QTest::addColumn<double>("y");
    QTest::addColumn<double>("z");
    QTest::addColumn<QString>("ySentence");
    QTest::addColumn<QString>("zSentence");
    QTest::newRow("Y 74 Z 74") << 74.0 << 74.0 << kYNot << kZNot;
    QTest::newRow("Y 75 Z 74") << 75.0 << 74.0 << kYElevated << kZNot;
    QTest::newRow("Y 60 Z 80 exaggeration") << 60.0 << 80.0 << kYNot << kZExaggeration;
    QTest::newRow("Y 80 Z 80 no Z sentence") << 80.0 << 80.0 << kYElevated << QString();
    QTest::newRow("Y 74 Z 75") << 74.0 << 75.0 << kYNot << kZExaggeration;
}

void InterpretationTest::yzSentences() {
    QFETCH(double, y);
    QFETCH(double, z);
    QFETCH(QString, ySentence);
    QFETCH(QString, zSentence);
    QCOMPARE(DraftBuilder::ySentence(y), ySentence);
    // zSentence takes Z first and Y second.
    QCOMPARE(DraftBuilder::zSentence(z, y), zSentence);
}

// The row is the chart row index: 3 is scale 1, 8 is 6A, 13 S, 15 P, 16 A, 22 SS; the flag picks
// the pattern form used for rows of step three.
void InterpretationTest::listEntries_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("patterns");
    QTest::addColumn<QString>("entry");
    QTest::newRow("S") << 13 << "62" << false << entry("S = ", "62");
    QTest::newRow("SS") << 22 << "70" << false << entry("SS = ", "70");
    QTest::newRow("A") << 16 << "5" << false << entry("A = ", "5");
    QTest::newRow("1") << 3 << "62" << true << patternEntry("62", " =1 ");
    // The entry shows "6A" in upper case although the paragraph key asked for this scale is "6a".
    QTest::newRow("6A keeps its code") << 8 << "40" << true << patternEntry("40", " =6A ");
    // The value text is copied, not parsed and reformatted, so "-3.5" stays "-3.5".
    QTest::newRow("value as shown") << 15 << "-3.5" << false << entry("P = ", "-3.5");
}

void InterpretationTest::listEntries() {
    QFETCH(int, row);
    QFETCH(QString, value);
    QFETCH(bool, patterns);
    QFETCH(QString, entry);
    QCOMPARE(DraftBuilder::listEntry(row, value, patterns), entry);
}

// Step two covers rows 13 to 15 (S, C, P); with S 62, C 80 and P 70 only C reaches 75, so S and P
// are listed in row order and only C's paragraph follows.
void InterpretationTest::exampleStepTwo() {
    FakeParagraphs f = allParagraphs();
    auto values = allValues("0");
    values[13] = "62"; // S
    values[14] = "80"; // C
    values[15] = "70"; // P
    const QString got = DraftBuilder(f).step(draftSteps()[0], values);
    QCOMPARE(got, CRLF + kHead2 + CRLF + kSummaryHead + entry("S = ", "62") + entry("P = ", "70") +
                      kSummaryTail + CRLF + QStringLiteral("PC\r\nsecond line") + CRLF);
    // Only elevated scales cause a lookup; S and P at 62 and 70 never reach paragraph().
    QCOMPARE(f.asked, QStringList{"C"});
}

// With all 75 every scale is elevated, so the summary line disappears entirely and the paragraphs
// of S, C and P follow in row order, each ending in CR LF.
void InterpretationTest::stepWithEveryScaleElevated() {
    FakeParagraphs f = allParagraphs();
    auto values = allValues("75");
    const QString got = DraftBuilder(f).step(draftSteps()[0], values);
    QCOMPARE(got, CRLF + kHead2 + CRLF + QStringLiteral("PS\r\nsecond line\r\n") +
                      QStringLiteral("PC\r\nsecond line\r\nPP\r\nsecond line\r\n"));
}

// With all 74 nothing is elevated: all three scales are listed, no paragraph follows and no key is
// asked for.
void InterpretationTest::stepWithNoScaleElevated() {
    FakeParagraphs f = allParagraphs();
    auto values = allValues("74");
    const QString got = DraftBuilder(f).step(draftSteps()[0], values);
    QCOMPARE(got, CRLF + kHead2 + CRLF + kSummaryHead + entry("S = ", "74") + entry("C = ", "74") +
                      entry("P = ", "74") + kSummaryTail + CRLF);
    QVERIFY(f.asked.isEmpty());
}

// Steps are run in the order 1, 3, 2 with asked cleared between them, so each list shows the keys
// of that step alone; pattern keys are asked in lower case, the others as their codes.
void InterpretationTest::patternKeysAreLowerCase() {
    FakeParagraphs f = allParagraphs();
    DraftBuilder(f).step(draftSteps()[1], allValues("90"));
    QCOMPARE(f.asked, (QStringList{"1", "2", "3", "4", "5", "6a", "6b", "7", "8a", "8b"}));
    f.asked.clear();
    DraftBuilder(f).step(draftSteps()[3], allValues("90"));
    QCOMPARE(f.asked, (QStringList{"A", "H", "N", "D", "B", "T"}));
    f.asked.clear();
    DraftBuilder(f).step(draftSteps()[2], allValues("90"));
    QCOMPARE(f.asked, (QStringList{"SS", "CC", "PP"}));
}

// C is elevated at 90 but has no row, so nothing stands between P S and P P, not even a blank
// line.
void InterpretationTest::missingParagraphAddsNothing() {
    FakeParagraphs f = allParagraphs();
    f.rows.erase("C");
    auto values = allValues("90");
    const QString got = DraftBuilder(f).step(draftSteps()[0], values);
    QCOMPARE(got, CRLF + kHead2 + CRLF + QStringLiteral("PS\r\nsecond line\r\n") +
                      QStringLiteral("PP\r\nsecond line\r\n"));
}

void InterpretationTest::emptyFinalValueReadsAsZeroAndShowsAsIs() {
    // An X outside 145..590 leaves the X-corrected values empty: they are not elevated
    // and appear empty in the list.
    FakeParagraphs f = allParagraphs();
    auto values = allValues("90");
    // S is emptied while C and P stay at 90: S is listed with an empty value and C and P each
    // bring their paragraph.
    values[13] = "";
    const QString got = DraftBuilder(f).step(draftSteps()[0], values);
    QCOMPARE(got, CRLF + kHead2 + CRLF + kSummaryHead + entry("S = ", "") + kSummaryTail + CRLF +
                      QStringLiteral("PC\r\nsecond line\r\nPP\r\nsecond line\r\n"));
}

// One draft with every step: the disclaimer and a blank line, step one with the V, X, Y and Z
// sentences, then steps two to five, each after an empty line.
void InterpretationTest::wholeDraft() {
    FakeParagraphs f = allParagraphs();
    DraftInput in;
    in.values = allValues("30");
    in.values[0] = "88";  // X's BR plays no part in the draft
    in.values[1] = "60";  // Y
    in.values[2] = "80";  // Z
    in.values[13] = "62"; // S
    in.values[14] = "80"; // C
    in.values[15] = "70"; // P
    // Rows 3 to 12 are the ten pattern scales; all at 50 except scale 2, which is raised to 90 on
    // the next line.
    for (int row = 3; row <= 12; ++row) in.values[row] = "50";
    in.values[4] = "90"; // 2
    in.values[22] = "40";
    in.values[23] = "40";
    in.values[24] = "40";
    in.values[16] = "100"; // A
    // V 0 gives kVZero, X 300 lies in 145..590 and gives kXValid, Y 60 gives kYNot, and Z 80 with
    // Y 60 gives kZExaggeration.
    in.vCount = "0";
    in.disclosureRaw = "300";

    QString patterns;
    // Nine codes, without " =2 ": scale 2 at 90 is elevated, so it is left out of the list and its
    // paragraph P2 follows.
    for (const char* code : {" =1 ", " =3 ", " =4 ", " =5 ", " =6A ", " =6B ", " =7 ", " =8A ", " =8B "})
        patterns += patternEntry("50", code);
    // Step four has SS, CC and PP at 40, all listed and none elevated, so it ends with two CR LF;
    // in step five A at 100 is the only paragraph, while H, N, D, B and T at 30 are listed.
    const QString expected =
        u8("اين يك تفسير سيستمي مي باشد و حتما بايد توسط يك روانشناس مجرب تائيد گردد.") + CRLF + CRLF +
        u8(" گام اول: بررسي شاخص هاي روايي: ") + CRLF + kVCaption + CRLF + kVZero + CRLF + kXCaption + CRLF +
        kXValid + CRLF + u8("وارسي نمره مقياس مطلوبيت(Y): ") + CRLF + kYNot + CRLF +
        u8("وارسي نمره مقياس بدنمايي(Z):") + CRLF + kZExaggeration + CRLF + CRLF + kHead2 + CRLF +
        kSummaryHead + entry("S = ", "62") + entry("P = ", "70") + kSummaryTail + CRLF +
        QStringLiteral("PC\r\nsecond line") + CRLF + CRLF +
        u8("گام سوم: وارسي مقياس هاي الگوهاي باليني شخصيت") + CRLF + kSummaryHead + patterns + kSummaryTail +
        CRLF + QStringLiteral("P2\r\nsecond line") + CRLF + CRLF +
        u8(" گام چهارم: وارسي مقياسهاي سندرم هاي شديد باليني ") + CRLF + kSummaryHead + entry("SS = ", "40") +
        entry("CC = ", "40") + entry("PP = ", "40") + kSummaryTail + CRLF + CRLF +
        u8(" گام پنجم: وارسي مقياسهاي سندرم هاي باليني ") + CRLF + kSummaryHead + entry("H = ", "30") +
        entry("N = ", "30") + entry("D = ", "30") + entry("B = ", "30") + entry("T = ", "30") + kSummaryTail +
        CRLF + QStringLiteral("PA\r\nsecond line") + CRLF;
    QCOMPARE(DraftBuilder(f).build(in), expected);
}

// A V count of -1 gives no V sentence, so the V caption is followed directly by the X caption; a
// raw X of 600 is above 590 and gives kXHigh.
void InterpretationTest::negativeVGivesNoSentence() {
    FakeParagraphs f;
    DraftInput in;
    in.values = allValues("0");
    in.vCount = "-1";
    in.disclosureRaw = "600";
    const QString draft = DraftBuilder(f).build(in);
    QVERIFY(draft.contains(kVCaption + CRLF + kXCaption + CRLF + kXHigh + CRLF));
}

// toEditorText removes every CR; fromEditorText turns each bare LF into CR LF and leaves an
// existing CR LF alone, so "a\nb\r\nc" becomes "a\r\nb\r\nc" and a draft survives the round trip
// unchanged.
void InterpretationTest::editorRoundTripKeepsCrLf() {
    FakeParagraphs f = allParagraphs();
    DraftInput in;
    in.values = allValues("80");
    const QString draft = DraftBuilder(f).build(in);
    QVERIFY(!toEditorText(draft).contains(QLatin1Char('\r')));
    QCOMPARE(fromEditorText(toEditorText(draft)), draft);
    QCOMPARE(fromEditorText(QStringLiteral("a\nb\r\nc")), QStringLiteral("a\r\nb\r\nc"));
}

// No widget is built in these tests, so no application object is created.
QTEST_APPLESS_MAIN(InterpretationTest)
#include "test_interpretation.moc"
