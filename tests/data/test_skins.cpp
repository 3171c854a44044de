// The 48 skins: each a different palette whose texts are readable on their backgrounds, and
// the skin list file's first field choosing the skin file.
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

#include "data/skins.h"

using namespace zemtal::data;

namespace {
// "#rrggbb" as three channels 0..255; all -1 when malformed.
struct Rgb {
    // Each channel lies in 0..255 once parsed; parse() sets either all three channels or none, so
    // checking r alone tells a parsed colour from a malformed one.
    int r = -1, g = -1, b = -1;
    bool valid() const { return r >= 0; }
};
// Splits the hex digits by shifting: "#1a2b3c" gives v = 0x1a2b3c, so r = 26, g = 43, b = 60. The
// size is tested again after toUInt because toUInt overwrites ok with the result of the hex parse
// alone.
Rgb parse(const char* hex) {
    const QString s = QString::fromLatin1(hex);
    bool ok = s.size() == 7 && s[0] == '#';
    const uint v = s.mid(1).toUInt(&ok, 16);
    if (!ok || s.size() != 7) return {};
    return {int(v >> 16) & 255, int(v >> 8) & 255, int(v) & 255};
}
// Turns each 8-bit channel into a linear value and weights green most and blue least; black gives
// 0 and white gives 1.
double luminance(const Rgb& c) {
    auto channel = [](int c8) {
        const double v = c8 / 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}
// The lighter luminance goes on top, so the order of the two colours does not matter; the ratio
// runs from 1 (same colour) to 21 (white on black: 1.05 / 0.05).
double contrast(const char* a, const char* b) {
    const double la = luminance(parse(a)), lb = luminance(parse(b));
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
// Sum of the channel differences, 0 for equal colours up to 765 for black against white; both
// colours are assumed to parse.
double distance(const char* a, const char* b) {
    const Rgb x = parse(a), y = parse(b);
    return std::abs(x.r - y.r) + std::abs(x.g - y.g) + std::abs(x.b - y.b);
}
// Truncates so that nothing of an earlier, longer list file survives the write.
void write(const QString& path, const QByteArray& b) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(b);
}
} // namespace

class TestSkins : public QObject {
    Q_OBJECT
private slots:
    void everySkinReadable();
    void skinsVisiblyDifferent();
    void skinListFile_data();
    void skinListFile();
};

void TestSkins::everySkinReadable() {
    // 0 and 49 lie just outside the numbered skins: no palette, and no style sheet.
    QVERIFY(!skinPalette(0));
    QVERIFY(!skinPalette(49));
    QVERIFY(skinStyleSheet(49).isEmpty());
    for (int n = 1; n <= kSkinCount; ++n) {
        const SkinPalette* p = skinPalette(n);
        QVERIFY(p);
        // Each pair is a background and the text drawn on it; all four must reach a ratio of at
        // least 4.5.
        const struct {
            const char* bg;
            const char* fg;
        } pairs[] = {{p->window, p->text},
                     {p->base, p->baseText},
                     {p->button, p->buttonText},
                     {p->highlight, p->highlightText}};
        for (const auto& pair : pairs) {
            QVERIFY2(parse(pair.bg).valid() && parse(pair.fg).valid(), p->name);
            QVERIFY2(contrast(pair.bg, pair.fg) >= 4.5,
                     qPrintable(QString("%1: %2 on %3").arg(p->name, pair.fg, pair.bg)));
        }
        const QString sheet = skinStyleSheet(n);
        QVERIFY(sheet.contains(QString("background-color: %1").arg(p->window)));
        QVERIFY(sheet.contains(QString("color: %1").arg(p->buttonText)));
        // A '%' left in the sheet would be an unfilled argument of the sheet template.
        QVERIFY(!sheet.contains('%')); // every placeholder filled
    }
}

void TestSkins::skinsVisiblyDifferent() {
    // Each unordered pair is compared once (b starts after a); window and button distances
    // together must reach 40.
    for (int a = 1; a <= kSkinCount; ++a)
        for (int b = a + 1; b <= kSkinCount; ++b) {
            const SkinPalette* x = skinPalette(a);
            const SkinPalette* y = skinPalette(b);
            const double d = distance(x->window, y->window) + distance(x->button, y->button);
            QVERIFY2(d >= 40, qPrintable(QString("%1 and %2 look alike").arg(x->name, y->name)));
            QVERIFY(QString(x->name) != QString(y->name));
        }
}

void TestSkins::skinListFile_data() {
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<QString>("field");
    // applied is the skin number whose sheet must result, with 0 meaning an empty sheet.
    QTest::addColumn<int>("applied"); // 0: nothing
    QTest::newRow("12") << QByteArray("12") << "12" << 12;
    // The field ends at a line break or a comma, so only "12" or "7" is read.
    QTest::newRow("12 CRLF") << QByteArray("12\r\nrest") << "12" << 12;
    QTest::newRow("comma") << QByteArray("7,other") << "7" << 7;
    QTest::newRow("unknown number") << QByteArray("99") << "99" << 0;
    // The field is returned as written, but since it names no known skin, no sheet is applied.
    QTest::newRow("path escape") << QByteArray("../../etc/passwd") << "../../etc/passwd" << 0;
    QTest::newRow("empty") << QByteArray() << "" << 0;
}

// After each list form is checked, writing skin 30 replaces whatever was there; writing 49 is
// refused and leaves "30"; with the list file removed, the sheet is empty.
void TestSkins::skinListFile() {
    QFETCH(QByteArray, list);
    QFETCH(QString, field);
    QFETCH(int, applied);
    QTemporaryDir temp;
    DataFolder folder(temp.path());
    QVERIFY(writeSkinFiles(folder).ok);
    write(folder.skinListFile(), list);
    QCOMPARE(currentSkinField(folder), field);
    QCOMPARE(currentSkinStyleSheet(folder), applied ? skinStyleSheet(applied) : QString());
    QVERIFY(writeCurrentSkin(folder, 30).ok);
    QCOMPARE(currentSkinStyleSheet(folder), skinStyleSheet(30));
    QVERIFY(!writeCurrentSkin(folder, 49).ok);
    QCOMPARE(currentSkinField(folder), QString("30"));
    QFile::remove(folder.skinListFile());
    QCOMPARE(currentSkinStyleSheet(folder), QString());
}

QTEST_GUILESS_MAIN(TestSkins)
#include "test_skins.moc"
