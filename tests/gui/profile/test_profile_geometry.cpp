// The drawing geometry of both profile windows, the chart's label sets and the hand-over
// from a scored sheet.
#include <QtTest>

#include "reports/chartlabels.h"
#include "reports/profilegeometry.h"
#include "reports/profileinput.h"

using namespace zemtal;
using namespace zemtal::profile;

// Checks the two height and width mappings on sample points and across their whole range, the line
// segments between chart rows, both label sets, and how a scored sheet becomes a ProfileInput.
class ProfileGeometryTest : public QObject {
    Q_OBJECT
private slots:
    void pointHeight_data();
    void pointHeight();
    void pointHeightFallsAsValueRises();
    void barWidth_data();
    void barWidth();
    void markersAndColumnsInOrder();
    void linesStayWithinGroups();
    void labels_data();
    void labels();
    void labelStyle();
    void handOverTakesEachValueFromItsField();
    void identityAndSummaryLines();
};

// From 35 upward each unit lowers y by 70 twips: 60 gives 6630 - 25 x 70 = 4880 and 140 gives 6630
// - 105 x 70 = -720, with no clamp at the top; below 35 the rows step 9.86 per unit (34 gives 6975
// - 34 x 9.86 = 6639.76), and a negative value sits on the 0 line.
void ProfileGeometryTest::pointHeight_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("y");
    QTest::newRow("35 by both formulas") << 35.0 << 6630.0;
    QTest::newRow("34 lower segment") << 34.0 << 6639.76;
    QTest::newRow("0") << 0.0 << 6975.0;
    QTest::newRow("1") << 1.0 << 6965.14;
    QTest::newRow("60") << 60.0 << 4880.0;
    QTest::newRow("120") << 120.0 << 680.0;
    QTest::newRow("140 not clamped") << 140.0 << -720.0;
    QTest::newRow("-1 on the 0 line") << -1.0 << 6975.0;
    QTest::newRow("-50 on the 0 line") << -50.0 << 6975.0;
}

void ProfileGeometryTest::pointHeight() {
    QFETCH(double, value);
    QFETCH(double, y);
    // An absolute 1e-9 tolerance instead of QCOMPARE's relative fuzz; on failure the computed
    // height is printed to four places.
    QVERIFY2(qAbs(geom::worksheetPointY(value) - y) < 1e-9,
             qPrintable(QString::number(geom::worksheetPointY(value), 'f', 4)));
}

// Walks 0.5 to 130 in steps of 0.5 and demands strictly smaller y each time, so the join of the
// two segments near 35 cannot step backwards.
void ProfileGeometryTest::pointHeightFallsAsValueRises() {
    // y goes down the page: a higher value must never sit lower, also between 34 and 35.
    double previous = geom::worksheetPointY(0);
    for (double v = 0.5; v <= 130; v += 0.5) {
        const double y = geom::worksheetPointY(v);
        QVERIFY2(y < previous, qPrintable(QString::number(v)));
        previous = y;
    }
}

// Up to 60 the width is 26.25 per unit (40 gives 1050, 60 gives 1575); at 61 it is 1664, and from
// 121 upward it stays at 6537; the half-step rows check values that fall between the band edges.
void ProfileGeometryTest::barWidth_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("width");
    QTest::newRow("0") << 0.0 << 0.0;
    QTest::newRow("40") << 40.0 << 1050.0;
    QTest::newRow("60 ends at 1575") << 60.0 << 1575.0;
    QTest::newRow("61") << 61.0 << 1664.0;
    QTest::newRow("75 ends at 3120") << 75.0 << 3120.0;
    QTest::newRow("76") << 76.0 << 3246.0;
    QTest::newRow("85 ends at 4650") << 85.0 << 4650.0;
    QTest::newRow("86") << 86.0 << 4717.0;
    QTest::newRow("115 ends at 6225") << 115.0 << 6225.0;
    QTest::newRow("121 ends at 6537") << 121.0 << 6537.0;
    QTest::newRow("122 stays at 6537") << 122.0 << 6537.0;
    QTest::newRow("300 stays at 6537") << 300.0 << 6537.0;
    QTest::newRow("60.5 between the bands") << 60.5 << 1612.0;
    QTest::newRow("75.5 between the bands") << 75.5 << 3168.0;
    QTest::newRow("85.5 between the bands") << 85.5 << 4691.0;
}

void ProfileGeometryTest::barWidth() {
    QFETCH(double, value);
    QFETCH(double, width);
    // barWidth returns an optional; every row here is non-negative, so each must carry a value.
    const auto w = geom::barWidth(value);
    QVERIFY(w.has_value());
    QCOMPARE(*w, width);
}

// A negative value gives no width, so the caller keeps the bar as it was; from 0 to 130 in quarter
// steps the width never shrinks.
void ProfileGeometryTest::markersAndColumnsInOrder() {
    // A negative value has no width: the bar stays as it was.
    QVERIFY(!geom::barWidth(-1).has_value());
    QVERIFY(!geom::barWidth(-0.5).has_value());
    // Every band edge rises: no value wider than a larger one.
    double previous = -1;
    for (double v = 0; v <= 130; v += 0.25) {
        const double w = *geom::barWidth(v);
        QVERIFY2(w >= previous, qPrintable(QString::number(v)));
        previous = w;
    }
    // Column x positions strictly increase with the chart row, so rows are drawn left to right in
    // row order.
    for (int row = 1; row < kChartRows; ++row) QVERIFY(geom::kColumnX[row] > geom::kColumnX[row - 1]);
}

// 25 chart rows give 24 neighbour pairs; removing the four breaks between groups leaves 20
// segments, each joining row a to a + 1 inside one group.
void ProfileGeometryTest::linesStayWithinGroups() {
    const auto& segments = geom::profileSegments();
    QCOMPARE(int(segments.size()), 20);
    for (const auto& [a, b] : segments) {
        QCOMPARE(b, a + 1);
        QVERIFY(scaleAtChartRow(a).group == scaleAtChartRow(b).group);
    }
    // Z-1, 8B-S, P-A and T-SS are never joined; X-Y and SS-CC are.
    auto joined = [&](int a) {
        return std::find(segments.begin(), segments.end(), std::pair{a, a + 1}) != segments.end();
    };
    // Row pairs 2-3, 12-13, 15-16 and 21-22 are where the groups change.
    for (int a : {2, 12, 15, 21}) QVERIFY2(!joined(a), qPrintable(QString::number(a)));
    for (int a : {0, 1, 3, 11, 13, 16, 20, 22, 23}) QVERIFY2(joined(a), qPrintable(QString::number(a)));
}

// The language travels as an int because it is stored in a QTest column; it is cast back to Lang
// in labels().
void ProfileGeometryTest::labels_data() {
    QTest::addColumn<int>("lang");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("name");
    const int fa = int(Lang::Persian), en = int(Lang::English);
    QTest::newRow("en X") << en << 0 << "DISCLOSURE";
    QTest::newRow("en Y") << en << 1 << "DESIRABILITY";
    QTest::newRow("en Z") << en << 2 << "DEBASEMENT";
    QTest::newRow("en 1") << en << 3 << "SCHIZOID";
    QTest::newRow("en 6B") << en << 9 << "AGGRESSIVE/SADISTIC";
    QTest::newRow("en PP") << en << 24 << "DELUSIONAL DISORDER";
    QTest::newRow("fa Y") << fa << 1 << QString::fromUtf8("مطلوبيت");
    // The trailing blank belongs to the label and is compared too.
    QTest::newRow("fa Z keeps its blank") << fa << 2 << QString::fromUtf8("بد نمايي ");
    QTest::newRow("fa X") << fa << 0 << QString::fromUtf8("افشا");
    QTest::newRow("fa S keheh") << fa << 13 << QString::fromUtf8("اسکيزوتايپال");
}

void ProfileGeometryTest::labels() {
    QFETCH(int, lang);
    QFETCH(int, row);
    QFETCH(QString, name);
    QCOMPARE(chartLabels(Lang(lang)).names[row], name);
}

// Persian names are right-aligned at size 8, English left-aligned at size 7; the English code
// caption is empty and both sets use "BR".
void ProfileGeometryTest::labelStyle() {
    const ChartLabels fa = chartLabels(Lang::Persian);
    const ChartLabels en = chartLabels(Lang::English);
    QCOMPARE(fa.nameAlignment, Qt::Alignment(Qt::AlignRight));
    QCOMPARE(fa.nameSize, 8);
    QCOMPARE(en.nameAlignment, Qt::Alignment(Qt::AlignLeft));
    QCOMPARE(en.nameSize, 7);
    QCOMPARE(fa.namesCaption, QString::fromUtf8("مقياسها"));
    QCOMPARE(fa.codeCaption, QString::fromUtf8("نشانه"));
    QCOMPARE(fa.rawCaption, QString::fromUtf8("نمره خام"));
    QCOMPARE(fa.groupsCaption, QString::fromUtf8("نشانگان"));
    QCOMPARE(fa.brCaption, QStringLiteral("BR"));
    QCOMPARE(en.namesCaption, QStringLiteral(" SCALES"));
    QVERIFY(en.codeCaption.isEmpty());
    QCOMPARE(en.rawCaption, QStringLiteral("RAW"));
    QCOMPARE(en.groupsCaption, QStringLiteral("CATEGORY"));
    QCOMPARE(en.brCaption, QStringLiteral("BR"));
    QCOMPARE(fa.headingSize, 10);
    // Heading slot 1 is the severe personality pathology, slot 4 the patterns.
    QCOMPARE(en.headings[1], QStringLiteral("SEVERE PERSONALITY PATHOLOGY"));
    QCOMPARE(en.headingGroups[1], ScaleGroup::SeverePersonalityPathology);
    QCOMPARE(fa.headings[4], QString::fromUtf8("الگوهاي  باليني  شخصيت  "));
    QCOMPARE(fa.headingGroups[4], ScaleGroup::ClinicalPersonalityPatterns);
}

// Every field holds a different text so any swap of fields shows up; the second argument true sets
// demo.
void ProfileGeometryTest::handOverTakesEachValueFromItsField() {
    ScoreSheet sheet;
    // Every field a different text, so a mix-up cannot pass.
    for (int pos = 0; pos < kWorksheetScales; ++pos) {
        sheet[finalField(pos)] = "f" + std::to_string(pos);
        sheet[rawField(pos)] = "r" + std::to_string(pos);
    }
    sheet[Field::TxtBRx] = "brx";
    sheet[Field::Txtx] = "x";
    sheet.client.code = "12";
    sheet.client.lastName = "Rezai";
    sheet.client.sex = "zan";
    sheet.client.group = "B";
    sheet.client.date = "1402/01/02";
    sheet.client.admition = "in";
    sheet.unanswered = "7";

    const ProfileInput in = profileInputFrom(sheet, true);
    // Row 0 takes its value from TxtBRx and its raw from Txtx rather than from position 0's
    // fields.
    QCOMPARE(in.values[0], QStringLiteral("brx"));
    QCOMPARE(in.raw[0], QStringLiteral("x"));
    QCOMPARE(in.disclosureRaw(), QStringLiteral("x"));
    for (int row = 1; row < kChartRows; ++row) {
        QCOMPARE(in.values[row], QStringLiteral("f%1").arg(row));
        QCOMPARE(in.raw[row], QStringLiteral("r%1").arg(row));
    }
    QCOMPARE(in.raw[1], QStringLiteral("r1")); // MY, not MV
    // Position 0's final field becomes the V count, which worksheetPosition reaches as index 25,
    // while worksheetPosition(0) gives X's BR.
    QCOMPARE(in.vCount, QStringLiteral("f0"));
    QCOMPARE(in.worksheetPosition(25), QStringLiteral("f0"));
    QCOMPARE(in.worksheetPosition(0), QStringLiteral("brx"));
    QCOMPARE(in.code, QStringLiteral("12"));
    QCOMPARE(in.lastName, QStringLiteral("Rezai"));
    QCOMPARE(in.sex, QStringLiteral("zan"));
    QCOMPARE(in.group, QStringLiteral("B"));
    QCOMPARE(in.admition, QStringLiteral("in"));
    QCOMPARE(in.date, QStringLiteral("1402/01/02"));
    QCOMPARE(in.unanswered, QStringLiteral("7"));
    QVERIFY(in.demo);
}

// The two lines use different spacing around each colon and are compared byte for byte; the
// summary line stops at education and carries no admition.
void ProfileGeometryTest::identityAndSummaryLines() {
    ProfileInput in;
    in.code = "12";
    in.firstName = "A";
    in.lastName = "B";
    in.sex = "S";
    in.age = "30";
    in.marital = "M";
    in.education = "E";
    in.admition = "I";
    QCOMPARE(identityLine(in), QString::fromUtf8("كد آزمودني:  12 -  نام: A -  نام خانوادگي:  B -  جنس:  S"
                                                 " -  سن:  30 -  وضعيت تاهل:   M -  تحصيلات:  E"
                                                 " -  وضعيت بستري:  I"));
    QCOMPARE(clientSummaryLine(in), QString::fromUtf8("کد آزمودني:12 - نام:A - نام خانوادگي:B - جنس:S - "
                                                      "سن:30 - وضعيت تاهل :M - ميزان تحصيلات:E"));
}

// These functions need no widgets, so no application object is created.
QTEST_APPLESS_MAIN(ProfileGeometryTest)
#include "test_profile_geometry.moc"
