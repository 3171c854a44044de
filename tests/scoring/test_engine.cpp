// The scoring chain on small hand-made inventories, where each case shows one rule.
#include <QtTest>

#include <random>
#include <set>
#include <string>

#include "data/utf8.h"
#include "scoring/engine.h"

using namespace zemtal;

namespace {

// A table of one entry per raw score from `from` to `high`, BR rising to `top`.
BrTable linearTable(int from, int high, int top, const std::string& code) {
    // Each entry covers one raw score r and gives BR r * top / high in integer division, with high
    // 0 read as 1. The last entry is forced to top, and the ceiling sits at high. For example,
    // from 0 to 40 with top 121, raw 20 gives 2420 / 40 = 60.
    BrTable t;
    for (int r = from; r <= high; ++r) t.entries.push_back({r, r, r * top / (high == 0 ? 1 : high)});
    t.entries.back().br = top;
    // The ceiling notice is "<code> = High score", with code Y written as lower-case "y", as the
    // conversion rows expect.
    t.ceiling = {high, top, (code == "Y" ? std::string("y") : code) + " = High score"};
    return t;
}

// The BR a table rises to: 100 for worksheet positions 0 to 2, 121 for 3 to 15, 115 above. For
// example, position 24 (PP) gives 115, which the BRpp checks expect.
int topOf(int pos) {
    return pos <= 2 ? 100 : (pos <= 15 ? 121 : 115);
}

// A complete synthetic inventory: a key touching every scale and rising tables.
Inventory syntheticInventory() {
    // Each item gets three key entries at positions (item * 7 + k * 11) mod kWorksheetScales. It
    // is keyed '2' only off positions 0 to 2 and when (item + k) % 5 is 0. For example, item 1
    // with k = 0 lands on position 7, keyed '1', with weight 1 + 1 % 3 = 2.
    Inventory inv;
    for (int item = 1; item <= kItems; ++item) {
        for (int k = 0; k < 3; ++k) {
            const int pos = (item * 7 + k * 11) % kWorksheetScales;
            const char keyed = (pos <= 2 || (item + k) % 5) ? '1' : '2';
            const int weight = pos <= 2 ? 1 : 1 + (item + k) % 3;
            inv.key.push_back({pos, item, keyed, weight});
        }
    }
    // The first table index is the sex, 0 read for the male text and 1 for the female, as the
    // conversion rows show. Position 0 gets no table and is never converted.
    for (int sex = 0; sex < 2; ++sex)
        for (int pos = 1; pos < kWorksheetScales; ++pos)
            inv.tables[sex][pos] = linearTable(0, 40, topOf(pos), std::string(scaleAtWorksheetPos(pos).code));
    // Raw scores below 7 on the man's position 4 convert to 6, with the notice "2 = Low score".
    inv.tables[0][4].floor = BrRule{7, 6, "2 = Low score"};
    // 27 bands of X, band i running from 181 + 14i to 194 + 14i with BR 5 + 3i. The last band is
    // stretched to 557. For example, band 0 is 181 to 194 giving 5, and band 26 is 545 to 557
    // giving 83.
    for (int i = 0; i < 27; ++i)
        inv.disclosure.push_back({181 + i * 14, i == 26 ? 557 : 194 + i * 14, 5 + i * 3});
    return inv;
}

// Answer n is the n-th character. A '0', or a position past the end of the string, leaves the item
// unanswered with an empty text.
ScoreSheet sheetWithAnswers(const std::string& answers, const std::string& sex, const std::string& status) {
    ScoreSheet s;
    for (int n = 1; n <= kItems; ++n)
        s.answer(n) = n <= int(answers.size()) && answers[n - 1] != '0' ? std::string(1, answers[n - 1]) : "";
    s.client.sex = sex;
    s.client.admition = status;
    return s;
}

// The rows use the indexes 0 to 4 for not inpatient, under a week, 1 to 4 weeks, over 4 weeks and
// does not know, as their names show.
std::string status(int i) {
    return std::string(kInpatientStatuses[i]);
}

} // namespace

class TestEngine : public QObject {
    Q_OBJECT
private slots:
    // Blanks are skipped before and between digits ("1 2" reads 12), a sign may follow blanks, one
    // decimal point is taken, and reading stops at any other character. Text with no leading
    // number reads 0.
    void leadingNumberRule_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected");
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("letters") << "abc" << 0.0;
        QTest::newRow("leading blank") << " 146" << 146.0;
        QTest::newRow("inner blank") << "1 2" << 12.0;
        QTest::newRow("negative") << "-7" << -7.0;
        QTest::newRow("sign after blank") << " - 5" << -5.0;
        QTest::newRow("decimal then text") << "3.75x" << 3.75;
        QTest::newRow("second point stops") << "1.2.3" << 1.2;
        QTest::newRow("plus") << "+7" << 7.0;
        QTest::newRow("lone point") << ".5" << 0.5;
        QTest::newRow("digits then letters") << "12abc3" << 12.0;
    }
    void leadingNumberRule() {
        QFETCH(QString, text);
        QFETCH(double, expected);
        QCOMPARE(leadingNumber(text.toStdString()), expected);
    }

    // Only exact halves go to the even neighbour (2.5 to 2, 3.5 to 4, 22.5 to 22); other values
    // round to the nearest, 3.75 to 4 and -3.6 to -4.
    void roundingTiesToEven_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("expected");
        for (auto [v, e] : {std::pair{2.5, 2.0},
                            {3.5, 4.0},
                            {-2.5, -2.0},
                            {7.5, 8.0},
                            {22.5, 22.0},
                            {3.75, 4.0},
                            {-3.6, -4.0},
                            {0.4, 0.0}})
            QTest::newRow(QByteArray::number(v).constData()) << v << e;
    }
    void roundingTiesToEven() {
        QFETCH(double, value);
        QFETCH(double, expected);
        QCOMPARE(roundHalfEven(value), expected);
    }

    // Each scale has a place in several orders: worksheet position, chart row and name slot, with
    // -1 for no place. X has no worksheet position, and V has no chart row.
    void catalogueOrders() {
        const Scale* x = scaleByCode("X");
        QVERIFY(x);
        QCOMPARE(x->worksheetPos, -1);
        QCOMPARE(x->chartRow, 0);
        QCOMPARE(x->nameSlot, 22);
        QCOMPARE(scaleByCode("V")->chartRow, -1);
        QCOMPARE(scaleAtWorksheetPos(0).code, std::string_view("V"));
        QCOMPARE(scaleAtWorksheetPos(24).code, std::string_view("PP"));
        QCOMPARE(scaleAtChartRow(1).englishName, std::string_view("DESIRABILITY"));
        QCOMPARE(scaleAtChartRow(2).englishName, std::string_view("DEBASEMENT"));
        QCOMPARE(scaleAtNameSlot(0).code, std::string_view("1"));
        QCOMPARE(scaleAtNameSlot(23).code, std::string_view("Y"));
        // The trailing blank of Z's Persian name is part of the name.
        QVERIFY(scaleByCode("Z")->persianName.ends_with(' '));
        // Every worksheet position and chart row must map back to itself through the scale it
        // returns.
        for (int pos = 0; pos < kWorksheetScales; ++pos) QCOMPARE(scaleAtWorksheetPos(pos).worksheetPos, pos);
        for (int row = 0; row < kChartRows; ++row) QCOMPARE(scaleAtChartRow(row).chartRow, row);
        QCOMPARE(headingGroup(4), ScaleGroup::ClinicalPersonalityPatterns);
        QCOMPARE(headingText(0, Lang::English), std::string_view("MODIFYING INDICES"));
    }

    // fieldByName must invert fieldName for every Field. The helper accessors map onto ordinary
    // fields: finalField(24) is "BRNN(24)", and position 18 gives "brn" for BR and "MN" for raw.
    void fieldNamesRoundTrip() {
        for (int i = 0; i < kFieldCount; ++i) {
            const auto f = static_cast<Field>(i);
            QCOMPARE(fieldByName(fieldName(f)), std::optional<Field>(f));
        }
        QCOMPARE(fieldName(Field::brn), std::string_view("brn"));
        QCOMPARE(fieldName(Field::DA8b), std::string_view("DA8b"));
        QCOMPARE(fieldName(finalField(24)), std::string_view("BRNN(24)"));
        QCOMPARE(fieldName(brField(18)), std::string_view("brn"));
        QCOMPARE(fieldName(rawField(18)), std::string_view("MN"));
    }

    // Every field is first set to "9" so that clear() shows which fields it empties and which it
    // leaves. Answers, the client, the unanswered count and the listed text fields survive; the
    // notice flag is reset.
    void clearLeavesDisclosureAndWorkingFields() {
        ScoreSheet s;
        for (int i = 0; i < kFieldCount; ++i) s[static_cast<Field>(i)] = "9";
        s.answer(5) = "1";
        s.client.code = "12";
        s.unanswered = "3";
        s.invalidNoticeVisible = true;
        s.clear();
        for (Field f :
             {Field::MV, Field::MPP, Field::BRY, Field::BRpp, Field::AF1, Field::AF12xPP, Field::DA2,
              Field::DDD, Field::DCS, Field::DC2D, Field::AIPP, Field::BRNN0, Field::BRNN24})
            QVERIFY2(s[f].empty(), fieldName(f).data());
        for (Field f :
             {Field::Txtx, Field::TxtBRx, Field::TxtDa0, Field::TxtDar2, Field::BRh1_9, Field::TxtNone})
            QCOMPARE(s[f], std::string("9"));
        QCOMPARE(s.answer(5), std::string("1"));
        QCOMPARE(s.client.code, std::string("12"));
        QCOMPARE(s.unanswered, std::string("3"));
        QVERIFY(!s.invalidNoticeVisible);
    }

    // Key entries read as {worksheet position, item, keyed answer, weight}. With no answers, every
    // raw field is "0".
    void rawScoring() {
        Inventory inv;
        inv.key = {{3, 2, '1', 3},  {3, 14, '2', 1}, {21, 22, '1', 2}, {21, 22, '1', 1},
                   {4, 30, '1', 2}, {5, 30, '2', 3}, {0, 40, '1', 1}};
        ScoreSheet s;
        ScoreRaw(s, inv);
        for (int pos = 0; pos < kWorksheetScales; ++pos) QCOMPARE(s[rawField(pos)], std::string("0"));

        s.answer(2) = "1";
        s.answer(14) = "2";
        s.answer(22) = "1";
        // Item 30 is keyed '1' on position 4 and '2' on position 5 with weight 3, so the answer 2
        // gives M3 = 3 and M2 = 0.
        s.answer(30) = "2";  // feeds only the scale keyed "2"
        s.answer(40) = "1 "; // a blank after the digit scores nothing
        ScoreRaw(s, inv);
        // Item 2 adds weight 3 and item 14, keyed '2', adds 1: 3 + 1 = 4.
        QCOMPARE(s[Field::M1], std::string("4"));
        QCOMPARE(s[Field::MT], std::string("3")); // an item listed twice counts twice
        QCOMPARE(s[Field::M2], std::string("0"));
        QCOMPARE(s[Field::M3], std::string("3"));
        QCOMPARE(s[Field::MV], std::string("0"));
        ScoreRaw(s, inv); // counters start from zero on every run
        QCOMPARE(s[Field::M1], std::string("4"));
    }

    // The columns are the sex text, the scale code, the raw text, the BR text before conversion,
    // the BR expected after it, and the expected notice, empty for none.
    void conversion_data() {
        QTest::addColumn<QString>("sex");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("br");
        QTest::addColumn<QString>("notice");
        const QString man = QString::fromUtf8(kSexMale.data()), woman = QString::fromUtf8(kSexFemale.data());
        // The floor set in conversion() gives BR 0 with an empty notice text, so raw 0 converts
        // silently.
        QTest::newRow("man 1 below silent floor") << man << "1"
                                                  << "0"
                                                  << ""
                                                  << "0"
                                                  << "";
        // Raw 5 is below the floor of 7 set by syntheticInventory, giving 6 with its notice.
        QTest::newRow("man 2 below floor with notice") << man << "2"
                                                       << "5"
                                                       << ""
                                                       << "6"
                                                       << "2 = Low score";
        // Raw 7 meets the replaced table's first entry {7, 7, 20}.
        QTest::newRow("man 2 first entry") << man << "2"
                                           << "7"
                                           << ""
                                           << "20"
                                           << "";
        // Raw 40 equals the ceiling bound, so the table's last entry gives 121 and no notice is
        // sent.
        QTest::newRow("man 1 at ceiling bound") << man << "1"
                                                << "40"
                                                << ""
                                                << "121"
                                                << "";
        // Raw 41 is above the bound of 40, so the ceiling's BR and notice apply.
        QTest::newRow("man 1 above ceiling") << man << "1"
                                             << "41"
                                             << ""
                                             << "121"
                                             << "1 = High score";
        // Y's single entry ends at 21, and the ceiling bound is 21, so raw 23 gives 100 and the
        // lower-case notice.
        QTest::newRow("woman Y above ceiling") << woman << "Y"
                                               << "23"
                                               << ""
                                               << "100"
                                               << "y = High score";
        // Raw 56 is covered by the entry {56, 56, 121}, but it lies above the ceiling bound of 55,
        // and the ceiling notice is still sent.
        QTest::newRow("woman 6A entry above ceiling") << woman << "6A"
                                                      << "56"
                                                      << ""
                                                      << "121"
                                                      << "6A = High score";
        // The entry {0, 2, 7} inserted before the linear table's own entries wins for raw 2, so
        // the first matching entry is the one used.
        QTest::newRow("woman first entry run") << woman << "P"
                                               << "2"
                                               << ""
                                               << "7"
                                               << "";
        // Raw 23 falls in the gap between 22 and 24, so the BR field keeps the text it had before
        // conversion.
        QTest::newRow("woman gap keeps start") << woman << "Z"
                                               << "23"
                                               << "keep"
                                               << "keep"
                                               << "";
        // An empty raw reads as 0, which meets the inserted entry {0, 2, 7}.
        QTest::newRow("empty raw reads 0") << woman << "P"
                                           << ""
                                           << ""
                                           << "7"
                                           << "";
    }
    // The table edits below are the ones the rows rely on: position 3 is scale 1, position 4 scale
    // 2, and for women position 1 is Y, 2 is Z, 8 is 6A and 15 is P.
    void conversion() {
        QFETCH(QString, sex);
        QFETCH(QString, code);
        QFETCH(QString, raw);
        QFETCH(QString, start);
        QFETCH(QString, br);
        QFETCH(QString, notice);
        Inventory inv = syntheticInventory();
        auto& m1 = inv.tables[0][3];
        m1.floor = BrRule{7, 0, ""};
        auto& m2 = inv.tables[0][4];
        m2.entries = {{7, 7, 20}, {8, 46, 60}};
        m2.ceiling = {46, 121, "2 = High score"};
        auto& fy = inv.tables[1][1];
        fy.entries = {{0, 21, 50}};
        fy.ceiling = {21, 100, "y = High score"};
        auto& f6a = inv.tables[1][8];
        f6a.entries = {{0, 55, 60}, {56, 56, 121}};
        f6a.ceiling = {55, 121, "6A = High score"};
        auto& fz = inv.tables[1][2];
        fz.entries = {{0, 22, 30}, {24, 35, 90}};
        fz.ceiling = {35, 100, "Z = High score"};
        inv.tables[1][15].entries.insert(inv.tables[1][15].entries.begin(), BrEntry{0, 2, 7});

        ScoreSheet s;
        s.client.sex = sex.toStdString();
        // Every other scale gets raw 20, below every ceiling, so only the scale under test can
        // send a notice.
        for (int pos = 1; pos < kWorksheetScales; ++pos) s[rawField(pos)] = "20";
        const int pos = worksheetPosOf(code.toStdString());
        s[rawField(pos)] = raw.toStdString();
        s[brField(pos)] = start.toStdString();
        MessageList sink;
        ConvertBR(s, inv, sink);
        QCOMPARE(u8(s[brField(pos)]), br);
        QStringList notices;
        for (const auto& m : sink.messages) {
            QCOMPARE(m.kind, MessageKind::AutoNotice);
            QCOMPARE(u8(m.title), QString::fromUtf8(kMessageTitle));
            notices << u8(m.text);
        }
        // At most one notice is expected, and every message must be an AutoNotice under
        // kMessageTitle.
        QCOMPARE(notices, notice.isEmpty() ? QStringList() : QStringList{notice});
    }

    // An empty sex sends one notice and converts nothing. Any other text that is neither sex
    // constant converts nothing and sends nothing, so the sink still holds one message.
    void conversionBySexText() {
        const Inventory inv = syntheticInventory();
        ScoreSheet s;
        s[Field::M1] = "10";
        s[Field::BR1] = "";
        MessageList sink;
        ConvertBR(s, inv, sink); // empty sex: one notice, nothing converted
        QCOMPARE(sink.messages.size(), std::size_t(1));
        QCOMPARE(u8(sink.messages[0].text), QString::fromUtf8(text::kSexMissing));
        QVERIFY(s[Field::BR1].empty());
        s.client.sex = "male"; // any other text: silent, nothing converted
        ConvertBR(s, inv, sink);
        QCOMPARE(sink.messages.size(), std::size_t(1));
        QVERIFY(s[Field::BR1].empty());
    }

    // The notices come in worksheet order (Y at 1, 6A at 8, PP at 24), not in the order the raw
    // fields were set. Each of these scales takes its ceiling BR from topOf.
    void severalCeilingsInScaleOrder() {
        const Inventory inv = syntheticInventory();
        ScoreSheet s;
        s.client.sex = std::string(kSexMale);
        for (int pos = 1; pos < kWorksheetScales; ++pos) s[rawField(pos)] = "10";
        s[Field::MPP] = "99";
        s[Field::MY] = "99";
        s[Field::M6A] = "99";
        MessageList sink;
        ConvertBR(s, inv, sink);
        QStringList texts;
        for (const auto& m : sink.messages) texts << u8(m.text);
        QCOMPARE(texts, (QStringList{"y = High score", "6A = High score", "PP = High score"}));
        QCOMPARE(s[Field::BRY], std::string("100"));
        QCOMPARE(s[Field::BRpp], std::string("115"));
    }

    // g1 goes to M4, g2 to M1, g3 to M5 and v to MV. The rows fit total = MV + 1.5 * M4 + 1.6 * M1
    // + M5; for example, 1.5 + 143 = 144.5, which rounds to even 144.
    void disclosureScore_data() {
        QTest::addColumn<int>("g1"); // raw 4
        QTest::addColumn<int>("g2"); // raw 1
        QTest::addColumn<int>("g3"); // raw 5
        QTest::addColumn<int>("v");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("txtx");
        QTest::newRow("144.5 -> 144") << 1 << 0 << 143 << 0 << "144.5"
                                      << " 144";
        QTest::newRow("145.5 -> 146") << 1 << 0 << 144 << 0 << "145.5"
                                      << " 146";
        QTest::newRow("200.5 -> 200") << 1 << 0 << 199 << 0 << "200.5"
                                      << " 200";
        // 1.6 x 7 = 11.2 exactly; a float product would be 11.200000000000001.
        QTest::newRow("1.6 exact") << 0 << 7 << 0 << 3 << "14.2"
                                   << " 14";
        // All zero still writes " 0", with the leading blank.
        QTest::newRow("all zero") << 0 << 0 << 0 << 0 << "0"
                                  << " 0";
    }
    // Every raw is set to "0" first, so only the four row values feed the groups. Txtx gets the
    // rounded X after a blank, while panel cell 7 holds the unrounded total and cell 8 the rounded
    // value without the blank.
    void disclosureScore() {
        QFETCH(int, g1);
        QFETCH(int, g2);
        QFETCH(int, g3);
        QFETCH(int, v);
        QFETCH(QString, total);
        QFETCH(QString, txtx);
        ScoreSheet s;
        for (int pos = 0; pos < kWorksheetScales; ++pos) s[rawField(pos)] = "0";
        s[Field::M4] = std::to_string(g1);
        s[Field::M1] = std::to_string(g2);
        s[Field::M5] = std::to_string(g3);
        s[Field::MV] = std::to_string(v);
        ComputeDisclosure(s, syntheticInventory());
        QCOMPARE(u8(s[Field::Txtx]), txtx);
        QCOMPARE(u8(s.disclosurePanel[7]), total);
        QCOMPARE(u8(s.disclosurePanel[8]), txtx.trimmed());
        // computeDisplayCells must give the same texts as the panel written by ComputeDisclosure.
        const DisplayCells cells = computeDisplayCells(s);
        QCOMPARE(u8(cells.total), total);
        QCOMPARE(u8(cells.rounded), txtx.trimmed());
    }

    void disclosureWorksheet() {
        ScoreSheet s;
        for (int pos = 0; pos < kWorksheetScales; ++pos) s[rawField(pos)] = "1";
        s[Field::M8A] = "4"; // group one = 1 + 4
        ComputeDisclosure(s, syntheticInventory());
        const auto& p = s.disclosurePanel;
        QCOMPARE(u8(p[0]), QString("1"));
        QCOMPARE(u8(p[1]), QString("5"));
        QCOMPARE(u8(p[2]), QString("4"));
        QCOMPARE(u8(p[3]), QString("4"));
        // 5 * 1.5 = 7.5 and 4 * 1.6 = 6.4, so the total is 1 + 7.5 + 6.4 + 4 = 18.9, which rounds
        // to 19.
        QCOMPARE(u8(p[4]), QString("7.5"));
        QCOMPARE(u8(p[5]), QString("6.4"));
        QCOMPARE(u8(p[6]), QString("4"));
        QCOMPARE(u8(p[7]), QString("18.9"));
        QCOMPARE(u8(p[8]), QString("19"));
    }

    // These values follow the bands built by syntheticInventory: X below 181 gives 0, and X above
    // 557 gives 100.
    void disclosureBR_data() {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("br");
        QTest::newRow("below table") << 100 << 0;
        QTest::newRow("180") << 180 << 0;
        QTest::newRow("first band") << 181 << 5;
        QTest::newRow("first band end") << 194 << 5;
        QTest::newRow("second band") << 195 << 8;
        QTest::newRow("last band end") << 557 << 83;
        QTest::newRow("above table") << 558 << 100;
        QTest::newRow("600") << 600 << 100;
    }
    void disclosureBR() {
        QFETCH(int, x);
        QFETCH(int, br);
        QCOMPARE(DisclosureBR(syntheticInventory(), x), br);
    }

    // Every BR is 50, so the expected texts are 50 plus the full amount for the AF fields and 50
    // plus the half amount for the AF12x fields. For example, X 145 adds 11 and 5, and X 577
    // subtracts 12 and 6.
    void disclosureCorrections_data() {
        QTest::addColumn<int>("x");
        QTest::addColumn<QString>("full"); // AF1 from BR1 = 50
        QTest::addColumn<QString>("half"); // AF12xS from BRs = 50
        QTest::newRow("145") << 145 << "61"
                             << "55";
        QTest::newRow("149") << 149 << "61"
                             << "55";
        QTest::newRow("150") << 150 << "60"
                             << "55";
        QTest::newRow("239") << 239 << "52"
                             << "51";
        QTest::newRow("240") << 240 << "51"
                             << "50";
        QTest::newRow("249") << 249 << "51"
                             << "50";
        QTest::newRow("250") << 250 << "50"
                             << "50";
        QTest::newRow("400") << 400 << "50"
                             << "50";
        QTest::newRow("401") << 401 << "49"
                             << "50";
        QTest::newRow("416") << 416 << "49"
                             << "50";
        QTest::newRow("417") << 417 << "48"
                             << "49";
        QTest::newRow("577") << 577 << "38"
                             << "44";
        QTest::newRow("590") << 590 << "38"
                             << "44";
    }
    void disclosureCorrections() {
        QFETCH(int, x);
        QFETCH(QString, full);
        QFETCH(QString, half);
        ScoreSheet s;
        s[Field::Txtx] = " " + std::to_string(x);
        for (Field f : {Field::BR1,  Field::BR2,  Field::BR3,  Field::BR4,  Field::BR5, Field::BR6A,
                        Field::BR6B, Field::BR7,  Field::BR8A, Field::BR8B, Field::BRa, Field::BRh,
                        Field::brn,  Field::BRd,  Field::BRb,  Field::BRt,  Field::BRs, Field::BRc,
                        Field::BRp,  Field::BRss, Field::BRcc, Field::BRpp})
            s[f] = "50";
        MessageList sink;
        // Any X from 145 to 590 is a valid profile, and neither correction sends a message.
        QCOMPARE(ApplyDisclosureAdjustment(s, sink), Verdict::Valid);
        ApplyHalfDisclosureAdjustment(s, sink);
        QVERIFY(sink.messages.empty());
        for (Field f : {Field::AF1, Field::AF8B, Field::AFN, Field::AFT}) QCOMPARE(u8(s[f]), full);
        for (Field f : {Field::AF12xS, Field::AF12xC, Field::AF12xPP}) QCOMPARE(u8(s[f]), half);
    }

    // Both sides of every band's upper bound, for the full and the half correction.
    void correctionBandEdges_data() {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("full");
        QTest::addColumn<int>("half");
        // Rows are {X, full, half}. The full amount falls by 1 for each 10 of X up to 250, is 0
        // from 250 to 400, then falls by 1 for each 16. In every row, half is full divided by two
        // with the fraction dropped toward zero: 11 gives 5, and -11 gives -5.
        const int rows[][3] = {
            {145, 11, 5},   {149, 11, 5},   {150, 10, 5},   {159, 10, 5},   {160, 9, 4},    {169, 9, 4},
            {170, 8, 4},    {179, 8, 4},    {180, 7, 3},    {189, 7, 3},    {190, 6, 3},    {199, 6, 3},
            {200, 5, 2},    {209, 5, 2},    {210, 4, 2},    {219, 4, 2},    {220, 3, 1},    {229, 3, 1},
            {230, 2, 1},    {239, 2, 1},    {240, 1, 0},    {249, 1, 0},    {250, 0, 0},    {400, 0, 0},
            {401, -1, 0},   {416, -1, 0},   {417, -2, -1},  {432, -2, -1},  {433, -3, -1},  {448, -3, -1},
            {449, -4, -2},  {464, -4, -2},  {465, -5, -2},  {480, -5, -2},  {481, -6, -3},  {496, -6, -3},
            {497, -7, -3},  {512, -7, -3},  {513, -8, -4},  {528, -8, -4},  {529, -9, -4},  {544, -9, -4},
            {545, -10, -5}, {560, -10, -5}, {561, -11, -5}, {576, -11, -5}, {577, -12, -6}, {590, -12, -6},
        };
        for (const auto& r : rows) QTest::addRow("X %d", r[0]) << r[0] << r[1] << r[2];
    }
    // Starting values other than 50 show that the amount is added to each field. At X 577, BRpp 3
    // becomes 3 - 6 = -3, so results are not held at 0.
    void correctionBandEdges() {
        QFETCH(int, x);
        QFETCH(int, full);
        QFETCH(int, half);
        ScoreSheet s;
        s[Field::Txtx] = " " + std::to_string(x);
        s[Field::BR1] = "50";
        s[Field::BRt] = "7";
        s[Field::BRs] = "50";
        s[Field::BRpp] = "3";
        MessageList sink;
        QCOMPARE(ApplyDisclosureAdjustment(s, sink), Verdict::Valid);
        ApplyHalfDisclosureAdjustment(s, sink);
        QCOMPARE(s[Field::AF1], std::to_string(50 + full));
        QCOMPARE(s[Field::AFT], std::to_string(7 + full));
        QCOMPARE(s[Field::AF12xS], std::to_string(50 + half));
        QCOMPARE(s[Field::AF12xPP], std::to_string(3 + half));
        QVERIFY(sink.messages.empty());
    }

    // The X panel when a hand-edited raw score holds decimals or a negative number.
    void displayCellsWithDecimals_data() {
        QTest::addColumn<QString>("raws");  // MV, M4, M1, M5
        QTest::addColumn<QString>("cells"); // v|a|b|c|a15|b16|c1|total|rounded
        QTest::addColumn<QString>("txtx");
        // 1.25 + 0.75 + 4 + 0.5 = 6.5 rounds to even 6, and the next row's 7.5 rounds to 8.
        QTest::newRow("quarters") << "0.5,0.5,2.5,1"
                                  << "0.5|0.5|2.5|1|0.75|4|1|6.25|6"
                                  << " 6";
        QTest::newRow("tie to even below") << "1.25,0.5,2.5,0.5"
                                           << "1.25|0.5|2.5|0.5|0.75|4|0.5|6.5|6"
                                           << " 6";
        QTest::newRow("tie to even above") << "2.25,0.5,2.5,0.5"
                                           << "2.25|0.5|2.5|0.5|0.75|4|0.5|7.5|8"
                                           << " 8";
        // " 3" reads as 3 and -1 * 1.5 = -1.5, so the total is 3 - 1.5 + 0 + 1 = 2.5, which rounds
        // to 2.
        QTest::newRow("blank and sign") << " 3,-1,0,1"
                                        << "3|-1|0|1|-1.5|0|1|2.5|2"
                                        << " 2";
        QTest::newRow("negative half tenth") << "0,-1,0,1"
                                             << "0|-1|0|1|-1.5|0|1|-0.5|0"
                                             << " 0";
        // A negative X is written with its minus sign where a positive X has its leading blank.
        QTest::newRow("negative total") << "0,-2,0,1"
                                        << "0|-2|0|1|-3|0|1|-2|-2"
                                        << "-2";
    }
    // The nine cells from computeDisplayCells and from the panel written by ComputeDisclosure must
    // match text for text.
    void displayCellsWithDecimals() {
        QFETCH(QString, raws);
        QFETCH(QString, cells);
        QFETCH(QString, txtx);
        ScoreSheet s;
        const QStringList r = raws.split(',');
        s[Field::MV] = r[0].toStdString();
        s[Field::M4] = r[1].toStdString();
        s[Field::M1] = r[2].toStdString();
        s[Field::M5] = r[3].toStdString();
        const DisplayCells c = computeDisplayCells(s);
        const QStringList got{u8(c.v),   u8(c.a),  u8(c.b),     u8(c.c),      u8(c.a15),
                              u8(c.b16), u8(c.c1), u8(c.total), u8(c.rounded)};
        QCOMPARE(got.join('|'), cells);
        ComputeDisclosure(s, syntheticInventory());
        QCOMPARE(u8(s[Field::Txtx]), txtx);
        QStringList panel;
        for (int i = 0; i < 9; ++i) panel << u8(s.disclosurePanel[i]);
        QCOMPARE(panel.join('|'), cells);
    }

    // At X 300 the amount is 0 and AF1 copies the empty BR1 unchanged. At X 577 the amount is -12:
    // BR2 "0" gives -12, and the empty BR1 reads as 0, also giving -12.
    void correctionCopiesTextAndHasNoBound() {
        ScoreSheet s;
        MessageList sink;
        s[Field::BR1] = ""; // copied unchanged when the amount is 0
        s[Field::BR2] = "0";
        s[Field::Txtx] = " 300";
        ApplyDisclosureAdjustment(s, sink);
        QCOMPARE(u8(s[Field::AF1]), QString(""));
        s[Field::Txtx] = " 577";
        ApplyDisclosureAdjustment(s, sink);
        QCOMPARE(u8(s[Field::AF2]), QString("-12")); // not raised to 0
        QCOMPARE(u8(s[Field::AF1]), QString("-12")); // empty reads as 0
    }

    // X below 145 takes the low title and notice; X above 590 takes the high ones.
    void invalidProfile_data() {
        QTest::addColumn<int>("x");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("notice");
        QTest::newRow("144") << 144 << text::kInvalidLowTitle << QString::fromUtf8(text::kInvalidLowNotice);
        QTest::newRow("100") << 100 << text::kInvalidLowTitle << QString::fromUtf8(text::kInvalidLowNotice);
        QTest::newRow("591") << 591 << text::kInvalidHighTitle << QString::fromUtf8(text::kInvalidHighNotice);
    }
    // For an invalid profile AF1 stays empty and the notice is shown. The half correction then
    // writes "0" into every AF12x field, and exactly two messages follow: an Information message
    // under the row's title, then a Plain one.
    void invalidProfile() {
        QFETCH(int, x);
        QFETCH(QString, title);
        QFETCH(QString, notice);
        ScoreSheet s;
        s[Field::Txtx] = " " + std::to_string(x);
        s[Field::BR1] = "50";
        s[Field::BRs] = "50";
        MessageList sink;
        const Verdict v = ApplyDisclosureAdjustment(s, sink);
        QCOMPARE(v, x < 145 ? Verdict::InvalidLow : Verdict::InvalidHigh);
        QVERIFY(s[Field::AF1].empty());
        QVERIFY(s.invalidNoticeVisible);
        QCOMPARE(u8(s.invalidNotice), notice);
        ApplyHalfDisclosureAdjustment(s, sink);
        for (Field f :
             {Field::AF12xS, Field::AF12xC, Field::AF12xP, Field::AF12xSS, Field::AF12xCC, Field::AF12xPP})
            QCOMPARE(u8(s[f]), QString("0"));
        QCOMPARE(sink.messages.size(), std::size_t(2));
        QCOMPARE(sink.messages[0],
                 (Message{MessageKind::Information, title.toStdString(), " Report Invalid "}));
        QCOMPARE(sink.messages[1], (Message{MessageKind::Plain, "ZEMTAL-II", " Report Invalid "}));
    }

    // d goes to AFD and a to AFA. lose28 is what AF2 and AF8B are expected to lose, and loseC what
    // AF12xC loses. shares is the expected text of the four share fields; empty means they keep
    // "old".
    void anxietyDysthymia_data() {
        QTest::addColumn<int>("statusIndex");
        QTest::addColumn<int>("d");
        QTest::addColumn<int>("a");
        QTest::addColumn<int>("lose28");
        QTest::addColumn<int>("loseC");
        QTest::addColumn<QString>("shares"); // TxtDa(2)|TxtDa(0)|TxtDar|TxtDar2, or empty
        QTest::newRow("D 84") << 0 << 84 << 110 << 0 << 0 << "";
        // From this row on, the two rounded shares are written after a blank and round half to
        // even: 7.5 gives " 8", 2.5 gives " 2", and 22.5 gives " 22".
        QTest::newRow("D 85 A 70") << 0 << 85 << 70 << 0 << 0 << "0|0| 0| 0";
        QTest::newRow("not inpatient E15") << 0 << 95 << 90 << 4 << 8 << "3.75|7.5| 4| 8";
        QTest::newRow("not inpatient E10") << 0 << 95 << 85 << 2 << 5 << "2.5|5| 2| 5";
        QTest::newRow("over 4 weeks E60") << 3 << 115 << 115 << 15 << 10 << "15|30| 15| 30";
        QTest::newRow("under a week E15") << 1 << 100 << 80 << 15 << 15 << "";
        QTest::newRow("under a week E60") << 1 << 115 << 115 << 25 << 20 << "";
        QTest::newRow("does not know E30") << 4 << 100 << 100 << 15 << 15 << "15|22.5| 15| 22";
        QTest::newRow("1-4 weeks E30") << 2 << 100 << 100 << 15 << 15 << "15|22.5| 15| 22";
    }
    // The share fields start as "old", so a row with empty shares shows that they were left
    // untouched.
    void anxietyDysthymia() {
        QFETCH(int, statusIndex);
        QFETCH(int, d);
        QFETCH(int, a);
        QFETCH(int, lose28);
        QFETCH(int, loseC);
        QFETCH(QString, shares);
        ScoreSheet s;
        s.client.admition = status(statusIndex);
        s[Field::AFD] = std::to_string(d);
        s[Field::AFA] = std::to_string(a);
        s[Field::AF2] = "70";
        s[Field::AF8B] = "10";
        s[Field::AF12xC] = "80";
        for (Field f : {Field::TxtDa0, Field::TxtDa2, Field::TxtDar, Field::TxtDar2}) s[f] = "old";
        ApplyAnxietyDysthymiaAdjustment(s);
        QCOMPARE(u8(s[Field::DA2]), QString::number(70 - lose28));
        QCOMPARE(u8(s[Field::DA8b]), QString::number(10 - lose28)); // may go below zero
        QCOMPARE(u8(s[Field::DAC]), QString::number(80 - loseC));
        const QString got = u8(s[Field::TxtDa2]) + "|" + u8(s[Field::TxtDa0]) + "|" + u8(s[Field::TxtDar]) +
                            "|" + u8(s[Field::TxtDar2]);
        QCOMPARE(got, shares.isEmpty() ? QString("old|old|old|old") : shares);
    }

    // AFD 60 takes nothing away, so the DA fields are copies: the empty AF2 stays empty. An
    // unknown status text still writes TxtDa1 as "15", while DA2 and DAC stay empty because their
    // inputs are empty.
    void anxietyDysthymiaCopiesAndUnknownStatus() {
        ScoreSheet s;
        s[Field::AFD] = "60";
        s[Field::AF2] = "";
        s[Field::AF8B] = "12";
        s[Field::AF12xC] = "33";
        ApplyAnxietyDysthymiaAdjustment(s);
        QCOMPARE(u8(s[Field::DA2]), QString(""));
        QCOMPARE(u8(s[Field::DA8b]), QString("12"));
        QCOMPARE(u8(s[Field::DAC]), QString("33"));
        ScoreSheet u;
        u.client.admition = "something else";
        u[Field::AFD] = "100";
        ApplyAnxietyDysthymiaAdjustment(u);
        QCOMPARE(u8(u[Field::TxtDa1]), QString("15"));
        QVERIFY(u[Field::DA2].empty() && u[Field::DAC].empty());
    }

    // The rows fit a shift d of (BRY - BRZ) / 10 rounded half to even: 75 - 50 gives 2.5, which
    // becomes 2; 50 - 85 gives -3.5, which becomes -4.
    void desirabilityDebasement_data() {
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("z");
        QTest::addColumn<int>("d");
        QTest::newRow("2.5 -> 2") << 75 << 50 << 2;
        QTest::newRow("3.5 -> 4") << 85 << 50 << 4;
        QTest::newRow("-2.5 -> -2") << 50 << 75 << -2;
        QTest::newRow("-4") << 60 << 100 << -4;
        QTest::newRow("-3.5 -> -4") << 50 << 85 << -4;
        QTest::newRow("0") << 0 << 0 << 0;
    }
    void desirabilityDebasement() {
        QFETCH(int, y);
        QFETCH(int, z);
        QFETCH(int, d);
        ScoreSheet s;
        s[Field::BRY] = std::to_string(y);
        s[Field::BRZ] = std::to_string(z);
        // DDS comes from AF12xS, DDC from DAC, DDA from AFA and DDD from AFD. AFA 3 shows the
        // floor: 3 + (-4) gives 0, not -1.
        for (Field f : {Field::AF12xS, Field::DAC, Field::AFA, Field::AFH, Field::AFD}) s[f] = "50";
        s[Field::AFA] = "3";
        ApplyDesirabilityDebasementAdjustment(s);
        QCOMPARE(u8(s[Field::DDS]), QString::number(50 + d));
        QCOMPARE(u8(s[Field::DDC]), QString::number(50 + d));
        QCOMPARE(u8(s[Field::DDA]), QString::number(std::max(0, 3 + d))); // floored at 0
        QCOMPARE(u8(s[Field::DDD]), QString::number(50 + d));
    }

    // Each row gives BR1 to BR8B in the order of the personality array below, and the expected
    // outcome.
    void denialComplaint_data() {
        QTest::addColumn<QList<int>>("br");   // BR1 ... BR8B
        QTest::addColumn<QString>("outcome"); // denial, complaint, none
        QTest::newRow("4 highest") << QList<int>{60, 70, 60, 92, 60, 60, 60, 60, 60, 60} << "denial";
        QTest::newRow("4 and 2 share top") << QList<int>{60, 90, 60, 90, 60, 60, 60, 60, 60, 60} << "denial";
        QTest::newRow("8B highest") << QList<int>{60, 70, 60, 60, 60, 60, 60, 60, 60, 95} << "complaint";
        QTest::newRow("7 highest") << QList<int>{60, 70, 60, 60, 60, 60, 60, 99, 60, 60} << "complaint";
        QTest::newRow("7 second") << QList<int>{60, 95, 60, 60, 60, 60, 60, 90, 60, 60} << "complaint";
        QTest::newRow("top twice, 7 third") << QList<int>{90, 90, 60, 60, 60, 60, 60, 80, 60, 60} << "none";
        QTest::newRow("5 top 7 second") << QList<int>{60, 60, 60, 60, 99, 60, 60, 90, 60, 60} << "complaint";
        QTest::newRow("3 highest") << QList<int>{60, 61, 99, 62, 63, 64, 65, 50, 66, 67} << "none";
        // Ranked by value: 100 is above 55, not before it as text would be.
        QTest::newRow("numeric order") << QList<int>{55, 60, 100, 60, 60, 60, 60, 60, 60, 99} << "none";
    }
    void denialComplaint() {
        QFETCH(QList<int>, br);
        QFETCH(QString, outcome);
        ScoreSheet s;
        // Fixed order of the ten scales, which the rows use and the ranking keeps for equal
        // values.
        const Field personality[] = {Field::BR1,  Field::BR2,  Field::BR3, Field::BR4,  Field::BR5,
                                     Field::BR6A, Field::BR6B, Field::BR7, Field::BR8A, Field::BR8B};
        for (int i = 0; i < 10; ++i) s[personality[i]] = std::to_string(br[i]);
        s[Field::DDS] = "50";
        s[Field::DDC] = "5";
        s[Field::AF12xP] = "40";
        s[Field::DDA] = "60";
        s[Field::DDH] = "70";
        s[Field::DDD] = "3";
        ApplyDenialComplaintAdjustment(s);
        QStringList part1, part2;
        for (Field f : {Field::DCS, Field::DCC, Field::DCP, Field::DCA, Field::DCH, Field::DCD})
            part1 << u8(s[f]);
        for (Field f : {Field::DC2S, Field::DC2C, Field::DC2P, Field::DC2A, Field::DC2H, Field::DC2D})
            part2 << u8(s[f]);
        const QStringList inputs{"50", "5", "40", "60", "70", "3"};
        if (outcome == "denial") {
            // A denial raises the inputs: DDS 50 becomes 54, DDA 60 becomes 75, DDD 3 becomes 18.
            // Both parts get the same values.
            QCOMPARE(part1, (QStringList{"54", "9", "42", "75", "83", "18"}));
            QCOMPARE(part2, part1);
        } else if (outcome == "complaint") {
            QCOMPARE(part1, inputs);
            // A complaint leaves part one as the inputs and lowers part two; the inputs 5 and 3
            // both come out 0.
            QCOMPARE(part2, (QStringList{"48", "0", "34", "53", "65", "0"}));
        } else {
            QCOMPARE(part1, inputs);
            QCOMPARE(part2, inputs);
        }
        // TxtNone is "2" when neither rule applies and "1" otherwise.
        QCOMPARE(u8(s[Field::TxtNone]), outcome == "none" ? QString("2") : QString("1"));
        QList<int> sorted = br;
        std::sort(sorted.begin(), sorted.end());
        // The rank fields hold the ten BR values in rising numeric order, rankField(0) being the
        // smallest.
        for (int i = 0; i < 10; ++i) QCOMPARE(u8(s[rankField(i)]), QString::number(sorted[i]));
        // finalField(13) and finalField(19) mirror DC2S and DC2D.
        QCOMPARE(s[finalField(13)], s[Field::DC2S]);
        QCOMPARE(s[finalField(19)], s[Field::DC2D]);
    }

    // Equal values keep field order in the ranking, and a tie with the top or the second
    // place counts as that place.
    void denialComplaintTies_data() {
        QTest::addColumn<QStringList>("br"); // BR1 ... BR8B as texts
        QTest::addColumn<QStringList>("ranked");
        QTest::addColumn<QString>("dc2s"); // from DDS = 50: denial 54, complaint 48, none 50
        // "" and "0" both read as 0, so they keep field order, and each rank field keeps its
        // original text.
        QTest::newRow("empty before zero")
            << QStringList{"", "0", "60", "61", "62", "63", "64", "65", "66", "95"}
            << QStringList{"", "0", "60", "61", "62", "63", "64", "65", "66", "95"} << "48";
        QTest::newRow("zero before empty")
            << QStringList{"0", "", "60", "61", "62", "63", "64", "65", "66", "95"}
            << QStringList{"0", "", "60", "61", "62", "63", "64", "65", "66", "95"} << "48";
        // " 90" and "90" are equal in value; they are ranked in field order, and the blank stays
        // in the ranked text.
        QTest::newRow("equal top in field order")
            << QStringList{"60", "60", " 90", "60", "90", "60", "60", "50", "60", "60"}
            << QStringList{"50", "60", "60", "60", "60", "60", "60", "60", " 90", "90"} << "54";
        QTest::newRow("7 ties the top")
            << QStringList{"60", "90", "60", "60", "60", "60", "60", "90", "60", "60"}
            << QStringList{"60", "60", "60", "60", "60", "60", "60", "60", "90", "90"} << "48";
        QTest::newRow("7 ties the second")
            << QStringList{"99", "80", "60", "60", "60", "60", "60", "80", "60", "60"}
            << QStringList{"60", "60", "60", "60", "60", "60", "60", "80", "80", "99"} << "48";
        QTest::newRow("7 third under a shared top")
            << QStringList{"95", "95", "60", "60", "60", "60", "60", "80", "60", "60"}
            << QStringList{"60", "60", "60", "60", "60", "60", "60", "80", "95", "95"} << "50";
    }
    // Only DDS is set, so DC2S alone tells the outcome: 54, 48 or 50.
    void denialComplaintTies() {
        QFETCH(QStringList, br);
        QFETCH(QStringList, ranked);
        QFETCH(QString, dc2s);
        ScoreSheet s;
        const Field personality[] = {Field::BR1,  Field::BR2,  Field::BR3, Field::BR4,  Field::BR5,
                                     Field::BR6A, Field::BR6B, Field::BR7, Field::BR8A, Field::BR8B};
        for (int i = 0; i < 10; ++i) s[personality[i]] = br[i].toStdString();
        s[Field::DDS] = "50";
        ApplyDenialComplaintAdjustment(s);
        QStringList got;
        for (int i = 0; i < 10; ++i) got << u8(s[rankField(i)]);
        QCOMPARE(got, ranked);
        QCOMPARE(u8(s[Field::DC2S]), dc2s);
        QCOMPARE(u8(s[Field::TxtNone]), dc2s == "50" ? QString("2") : QString("1"));
    }

    // Under a week adds 8, 10 and 4; 1 to 4 weeks adds 5, 7 and 2; the other statuses copy the
    // values. Empty inputs read 0 and are written as "0".
    void inpatient_data() {
        QTest::addColumn<int>("statusIndex");
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::newRow("under a week") << 1 << "70,80,60"
                                      << "78,90,64";
        QTest::newRow("1-4 weeks") << 2 << "70,80,60"
                                   << "75,87,62";
        QTest::newRow("not inpatient") << 0 << "70,80,60"
                                       << "70,80,60";
        QTest::newRow("over 4 weeks") << 3 << "70,80,60"
                                      << "70,80,60";
        QTest::newRow("does not know") << 4 << "70,80,60"
                                       << "70,80,60";
        QTest::newRow("invalid profile zeros") << 1 << "0,0,0"
                                               << "8,10,4";
        QTest::newRow("empty inputs become 0") << 0 << ",,"
                                               << "0,0,0";
    }
    // finalField 22 to 24 must mirror AISS, AICC and AIPP.
    void inpatient() {
        QFETCH(int, statusIndex);
        QFETCH(QString, in);
        QFETCH(QString, out);
        ScoreSheet s;
        s.client.admition = status(statusIndex);
        const QStringList ins = in.split(',');
        s[Field::AF12xSS] = ins[0].toStdString();
        s[Field::AF12xCC] = ins[1].toStdString();
        s[Field::AF12xPP] = ins[2].toStdString();
        ApplyInpatientAdjustment(s);
        QCOMPARE(u8(s[Field::AISS]) + "," + u8(s[Field::AICC]) + "," + u8(s[Field::AIPP]), out);
        QCOMPARE(u8(s[finalField(22)]) + "," + u8(s[finalField(23)]) + "," + u8(s[finalField(24)]), out);
    }

    // The status is checked before anything else, so a refused run sends one Warning and leaves
    // every field as it was, M1 included.
    void quickScoringRefusesEmptyStatus() {
        ScoreSheet s = sheetWithAnswers(std::string(175, '1'), std::string(kSexMale), "");
        s[Field::M1] = "kept";
        MessageList sink;
        QVERIFY(quickScore(s, syntheticInventory(), sink).refused);
        QCOMPARE(sink.messages.size(), std::size_t(1));
        QCOMPARE(sink.messages[0], (Message{MessageKind::Warning, kMessageTitle, text::kInpatientMissing}));
        QCOMPARE(s[Field::M1], std::string("kept")); // nothing cleared, nothing scored
    }

    void quickScoringEqualsSteps_data() {
        QTest::addColumn<QString>("answers");
        QTest::addColumn<QString>("sex");
        QTest::addColumn<int>("statusIndex");
        QString mixed;
        // Every third item is '2', and otherwise every seventh is '0' (unanswered): item 21 is
        // '2', items 7 and 14 are unanswered.
        for (int i = 1; i <= 175; ++i) mixed += QChar(i % 3 == 0 ? '2' : (i % 7 == 0 ? '0' : '1'));
        QTest::newRow("all true man") << QString(175, '1') << QString::fromUtf8(kSexMale.data()) << 1;
        QTest::newRow("all false woman") << QString(175, '2') << QString::fromUtf8(kSexFemale.data()) << 0;
        QTest::newRow("mixed with gaps") << mixed << QString::fromUtf8(kSexFemale.data()) << 2;
        QTest::newRow("no answers") << QString(175, '0') << QString::fromUtf8(kSexMale.data()) << 3;
        QTest::newRow("no sex") << mixed << QString() << 4;
    }
    // The steps below are the order quickScore must match, starting with clear(). Running
    // quickScore twice on one sheet must give the same fields, and the second run must add the
    // same messages again.
    void quickScoringEqualsSteps() {
        QFETCH(QString, answers);
        QFETCH(QString, sex);
        QFETCH(int, statusIndex);
        const Inventory inv = syntheticInventory();
        ScoreSheet quick = sheetWithAnswers(answers.toStdString(), sex.toStdString(), status(statusIndex));
        ScoreSheet steps = quick;
        MessageList quickSink, stepSink;
        quickScore(quick, inv, quickSink);
        quickScore(quick, inv, quickSink); // twice in a row: the same sheet

        steps.clear();
        ReportUnanswered(steps, stepSink);
        ScoreRaw(steps, inv);
        ConvertBR(steps, inv, stepSink);
        ComputeDisclosure(steps, inv);
        ApplyDisclosureAdjustment(steps, stepSink);
        ApplyHalfDisclosureAdjustment(steps, stepSink);
        ApplyAnxietyDysthymiaAdjustment(steps);
        ApplyDesirabilityDebasementAdjustment(steps);
        ApplyDenialComplaintAdjustment(steps);
        ApplyInpatientAdjustment(steps);
        for (int i = 0; i < kFieldCount; ++i)
            QCOMPARE(u8(quick[static_cast<Field>(i)]), u8(steps[static_cast<Field>(i)]));
        QCOMPARE(quick.unanswered, steps.unanswered);
        // Two quick runs against one step run, so each run sends the same messages.
        QCOMPARE(quickSink.messages.size(), 2 * stepSink.messages.size());
        // With no answers, all 175 items are counted as unanswered and every raw score is "0".
        if (answers == QString(175, '0')) {
            QCOMPARE(quick.unanswered, std::string("175"));
            for (int pos = 0; pos < kWorksheetScales; ++pos) QCOMPARE(quick[rawField(pos)], std::string("0"));
        }
    }

    // The prepared look-up tables give exactly what searching the key and tables gives:
    // every field and every notice, for odd answers, odd sexes and hand-edited raw scores.
    void preparedTablesMatchTheSearch_data() {
        QTest::addColumn<QString>("which");
        QTest::newRow("synthetic with irregular tables") << "synthetic";
        QTest::newRow("demo inventory") << "demo";
    }
    // The demo case loads a real inventory from the directory named by ZEMTAL2_DEMO_INVENTORY and
    // is skipped when that variable is unset.
    void preparedTablesMatchTheSearch() {
        QFETCH(QString, which);
        Inventory searched;
        if (which == "demo") {
            const QByteArray dir = qgetenv("ZEMTAL2_DEMO_INVENTORY");
            if (dir.isEmpty()) QSKIP("ZEMTAL2_DEMO_INVENTORY not set");
            auto load = loadInventory(dir.toStdString());
            QVERIFY2(load.inventory, load.error.c_str());
            QVERIFY(load.inventory->prepared); // the loader prepares what it loads
            searched = *load.inventory;
        } else {
            searched = syntheticInventory();
            // The synthetic case adds irregularities the prepared tables must also handle: an item
            // listed twice, an entry above the ceiling, an overlapping first entry, a gap at raw
            // 23, and a floor with a notice.
            searched.key.push_back({21, 22, '1', 2}); // an item twice under one scale
            auto& t = searched.tables[1][8];
            t.entries.push_back({56, 56, 121}); // an entry above the ceiling
            searched.tables[1][1].entries.insert(searched.tables[1][1].entries.begin(), BrEntry{0, 3, 9});
            searched.tables[1][2].entries.erase(searched.tables[1][2].entries.begin() + 23); // a gap
            searched.tables[0][5].floor = BrRule{17, 0, "3 = Low score"};
        }
        // Clearing the prepared tables makes searched use the search. Its copy is then prepared,
        // so both copies start from the same data.
        searched.prepared.reset();
        Inventory prepared = searched;
        prepareInventory(prepared);
        QVERIFY(prepared.prepared);

        // The fixed seed makes every run draw the same clients, so a failure repeats.
        std::mt19937 rng(2024);
        // " 1" and "x" are odd answers that score nothing; each of the seven texts is equally
        // likely.
        const std::string answers[] = {"1", "2", "", "1", "2", " 1", "x"};
        const std::string sexes[] = {std::string(kSexMale), std::string(kSexFemale), "", "?"};
        // The hand-edited raws cover empty, negative, decimal, exponent and leading-blank texts,
        // raws far above a ceiling, and 4095 and 4096, around the end of a long prepared table.
        const std::string raws[] = {"", "-3", "0", "7.5", "500", "23", "56", "1e3", " 12", "4095", "4096"};
        for (int client = 0; client < 3000; ++client) {
            ScoreSheet a;
            for (int n = 1; n <= kItems; ++n) a.answer(n) = answers[rng() % 7];
            a.client.sex = sexes[rng() % 4];
            a.client.admition = status(static_cast<int>(rng() % 5));
            ScoreSheet b = a;
            MessageList sinkA, sinkB;
            quickScore(a, searched, sinkA);
            quickScore(b, prepared, sinkB);
            // Every third client gets the same random raw text on both sheets, then a second
            // conversion, whose notices add to both sinks.
            if (client % 3 == 0) { // hand-edited raw scores, converted again
                for (int pos = 1; pos < kWorksheetScales; ++pos)
                    a[rawField(pos)] = b[rawField(pos)] = raws[rng() % 11];
                ConvertBR(a, searched, sinkA);
                ConvertBR(b, prepared, sinkB);
            }
            for (int i = 0; i < kFieldCount; ++i)
                QCOMPARE(u8(b[static_cast<Field>(i)]), u8(a[static_cast<Field>(i)]));
            // The two message lists must match whole, order included.
            QCOMPARE(sinkB.messages, sinkA.messages);
        }
    }

    // Raw scores at both ends of the look-up tables and beyond them convert as the tables
    // say: the tables stop one past the ceiling bound, or at raw 4095 for a long table.
    void preparedTableEnds_data() {
        QTest::addColumn<bool>("longTable");
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("br");
        QTest::addColumn<bool>("notice");
        // Raw 0 gives 5 because the test sets the first entry's BR to 5.
        QTest::newRow("raw 0") << false << "0"
                               << "5" << false;
        QTest::newRow("at the ceiling bound") << false << "40"
                                              << "121" << false;
        // 41 is one past the ceiling bound, the last raw the short tables look up; 42 is the first
        // raw beyond them, and both must match the search.
        QTest::newRow("last looked-up raw") << false << "41"
                                            << "121" << true;
        QTest::newRow("first raw past the tables") << false << "42"
                                                   << "121" << true;
        // In the long table, raws 4094, 4095 and 4096 fall in different entries, so a wrong end to
        // the prepared table shows as a wrong BR.
        QTest::newRow("long table 4094") << true << "4094"
                                         << "10" << false;
        QTest::newRow("long table 4095") << true << "4095"
                                         << "20" << false;
        QTest::newRow("long table 4096") << true << "4096"
                                         << "30" << false;
        QTest::newRow("long table above ceiling") << true << "5001"
                                                  << "121" << true;
    }
    void preparedTableEnds() {
        QFETCH(bool, longTable);
        QFETCH(QString, raw);
        QFETCH(QString, br);
        QFETCH(bool, notice);
        Inventory inv = syntheticInventory();
        BrTable& t = inv.tables[0][3]; // man, scale 1
        t.entries.front().br = 5;
        if (longTable) {
            t.entries = {{0, 4094, 10}, {4095, 4095, 20}, {4096, 4096, 30}, {4097, 5000, 40}};
            t.ceiling = {5000, 121, "1 = High score"};
        }
        // Each case runs on an unprepared and a prepared copy, and both must give the row's BR and
        // notice.
        for (const bool prepared : {false, true}) {
            Inventory used = inv;
            if (prepared) prepareInventory(used);
            QCOMPARE(bool(used.prepared), prepared);
            ScoreSheet s;
            s.client.sex = std::string(kSexMale);
            s[Field::M1] = raw.toStdString();
            MessageList sink;
            ConvertBR(s, used, sink);
            QCOMPARE(u8(s[Field::BR1]), br);
            QStringList texts;
            for (const auto& m : sink.messages) texts << u8(m.text);
            QVERIFY(texts.contains("1 = High score") == notice);
        }
    }

    // The largest raw scores a key allows: every item on one scale at the largest weight,
    // on the first and the last worksheet scale.
    void largestRawScores_data() {
        QTest::addColumn<char>("answer");
        QTest::addColumn<QString>("v");
        QTest::addColumn<QString>("pp");
        QTest::addColumn<QString>("one");
        // With 175 items at weight 3, V reaches 175 * 3 = 525; PP at weight 2 reaches 350. Scale
        // 1, keyed '2', only scores when every answer is false.
        QTest::newRow("all true") << '1' << "525"
                                  << "350"
                                  << "0";
        QTest::newRow("all false") << '2' << "0"
                                   << "0"
                                   << "525";
    }
    void largestRawScores() {
        QFETCH(char, answer);
        QFETCH(QString, v);
        QFETCH(QString, pp);
        QFETCH(QString, one);
        Inventory inv = syntheticInventory();
        inv.key.clear();
        for (int item = 1; item <= kItems; ++item) {
            inv.key.push_back({0, item, '1', 3});
            inv.key.push_back({24, item, '1', 2});
            inv.key.push_back({3, item, '2', 3});
        }
        for (const bool prepared : {false, true}) {
            Inventory used = inv;
            if (prepared) prepareInventory(used);
            QCOMPARE(bool(used.prepared), prepared);
            ScoreSheet s = sheetWithAnswers(std::string(kItems, answer), std::string(kSexFemale), status(0));
            MessageList sink;
            quickScore(s, used, sink);
            QCOMPARE(u8(s[Field::MV]), v);
            QCOMPARE(u8(s[Field::MPP]), pp);
            QCOMPARE(u8(s[Field::M1]), one);
            // A PP raw of 350 is far above the ceiling of 40, so its BR is the ceiling's 115; raw
            // 0 gives 0.
            QCOMPARE(u8(s[Field::BRpp]), pp == "0" ? QString("0") : QString("115"));
        }
    }

    // Quick scoring equals the steps run one at a time as the scoring window runs them, with
    // every field read back as text between the steps: every field, the X panel, Lblbi, the
    // notice and every message, for random clients on reused sheets. Quick scoring with the
    // messages dropped fills the same fields.
    void quickScoringEqualsWindowSteps_data() {
        QTest::addColumn<QString>("which");
        QTest::newRow("synthetic, prepared") << "prepared";
        QTest::newRow("synthetic, searched") << "searched";
        QTest::newRow("demo inventory") << "demo";
    }
    // Three sheets get the same client each time: quick keeps its messages, dropped sends them to
    // a NullSink, and steps runs the chain one call at a time.
    void quickScoringEqualsWindowSteps() {
        QFETCH(QString, which);
        Inventory inv;
        if (which == "demo") {
            const QByteArray dir = qgetenv("ZEMTAL2_DEMO_INVENTORY");
            if (dir.isEmpty()) QSKIP("ZEMTAL2_DEMO_INVENTORY not set");
            auto load = loadInventory(dir.toStdString());
            QVERIFY2(load.inventory, load.error.c_str());
            inv = *load.inventory;
        } else {
            inv = syntheticInventory();
            if (which == "prepared") prepareInventory(inv);
        }
        // Only the searched case runs without prepared tables; the loader prepares the demo
        // inventory.
        QCOMPARE(bool(inv.prepared), which != "searched");

        // Rebuilds every field and the nine panel cells as std::string from their own text, as the
        // window's read-back does between steps.
        auto readAll = [](ScoreSheet& s) { // what the window shows after each step
            for (int i = 0; i < kFieldCount; ++i)
                s[static_cast<Field>(i)] = std::string(s[static_cast<Field>(i)]);
            for (std::size_t i = 0; i < 9; ++i) s.disclosurePanel[i] = std::string(s.disclosurePanel[i]);
        };
        std::mt19937 rng(1717);
        const std::string odd[] = {"", "", " 1", "x"};
        const std::string sexes[] = {std::string(kSexMale), std::string(kSexFemale), "", "?"};
        // The sheets are reused, so anything left over from the previous client that clear() or
        // quickScore does not reset shows up as a mismatch.
        ScoreSheet quick, dropped, steps; // reused from client to client
        // Indexed by the verdict's integer value; index 0 is the valid verdict, as the final check
        // reads it.
        int verdicts[3] = {0, 0, 0};
        std::set<std::string> xs;
        for (int client = 0; client < 3000; ++client) {
            // A share of "1" answers per client, so that X spreads over the valid range and
            // beyond both of its ends; a few empty and odd answers.
            const unsigned shareOfTrue = rng() % 101;
            for (int n = 1; n <= kItems; ++n) {
                const unsigned r = rng() % 100;
                // About 4 percent of answers come from odd: two empty texts, " 1" and "x". The
                // rest are "1" with probability shareOfTrue percent, and "2" otherwise.
                quick.answer(n) = r < 4 ? odd[r] : (rng() % 100 < shareOfTrue ? "1" : "2");
            }
            quick.client.sex = sexes[rng() % 4];
            quick.client.admition = status(static_cast<int>(rng() % 5));
            // Only the client and the answers are copied to the other two sheets; their other
            // fields still hold the previous client's results.
            dropped.client = steps.client = quick.client;
            for (int n = 1; n <= kItems; ++n) dropped.answer(n) = steps.answer(n) = quick.answer(n);

            MessageList quickSink, stepSink;
            // The dropped sheet must fill the same fields, so no field may depend on whether
            // messages are kept.
            NullSink nullSink;
            const QuickScoreResult result = quickScore(quick, inv, quickSink);
            quickScore(dropped, inv, nullSink);

            steps.clear();
            ReportUnanswered(steps, stepSink);
            readAll(steps);
            // RequireInpatientStatus must pass, since every client's status is one of the five.
            QVERIFY(RequireInpatientStatus(steps, stepSink));
            ScoreRaw(steps, inv);
            readAll(steps);
            ConvertBR(steps, inv, stepSink);
            readAll(steps);
            ComputeDisclosure(steps, inv);
            readAll(steps);
            const Verdict verdict = ApplyDisclosureAdjustment(steps, stepSink);
            readAll(steps);
            ApplyHalfDisclosureAdjustment(steps, stepSink);
            readAll(steps);
            ApplyAnxietyDysthymiaAdjustment(steps);
            readAll(steps);
            ApplyDesirabilityDebasementAdjustment(steps);
            readAll(steps);
            ApplyDenialComplaintAdjustment(steps);
            readAll(steps);
            ApplyInpatientAdjustment(steps);

            QCOMPARE(result.verdict, verdict);
            ++verdicts[static_cast<int>(verdict)];
            xs.insert(steps[Field::Txtx]);
            for (int i = 0; i < kFieldCount; ++i) {
                const Field f = static_cast<Field>(i);
                QVERIFY2(quick[f] == steps[f] && dropped[f] == steps[f],
                         qPrintable(QString("client %1, %2: quick \"%3\", dropped \"%4\", steps \"%5\"")
                                        .arg(client)
                                        .arg(u8(std::string(fieldName(f))), u8(quick[f]), u8(dropped[f]),
                                             u8(steps[f]))));
            }
            for (std::size_t i = 0; i < 9; ++i) {
                QCOMPARE(quick.disclosurePanel[i], steps.disclosurePanel[i]);
                QCOMPARE(dropped.disclosurePanel[i], steps.disclosurePanel[i]);
            }
            QCOMPARE(quick.unanswered, steps.unanswered);
            QCOMPARE(dropped.unanswered, steps.unanswered);
            QCOMPARE(quick.invalidNoticeVisible, steps.invalidNoticeVisible);
            QCOMPARE(dropped.invalidNoticeVisible, steps.invalidNoticeVisible);
            // The notice text is compared only while it is shown.
            if (steps.invalidNoticeVisible) QCOMPARE(quick.invalidNotice, steps.invalidNotice);
            QCOMPARE(quickSink.messages, stepSink.messages);
        }
        // The clients reach valid and invalid profiles and hundreds of X values.
        QVERIFY(verdicts[0] > 1000 && verdicts[1] + verdicts[2] > 100);
        QVERIFY(xs.size() > 300);
    }

    // With every item answered there is no message, and the count is "0".
    void unansweredReport() {
        ScoreSheet s = sheetWithAnswers(std::string(175, '1'), std::string(kSexMale), status(0));
        MessageList sink;
        ReportUnanswered(s, sink);
        QVERIFY(sink.messages.empty());
        QCOMPARE(s.unanswered, std::string("0"));
        s.answer(3) = "";
        s.answer(150) = "";
        // A lone blank counts as an answer; only items 3 and 150 are listed, with the exact
        // spacing the expected text fixes.
        s.answer(7) = " "; // not empty
        ReportUnanswered(s, sink);
        QCOMPARE(sink.messages.size(), std::size_t(1));
        QCOMPARE(sink.messages[0].kind, MessageKind::Warning);
        QCOMPARE(sink.messages[0].text, std::string(text::kUnansweredHead) + "\r\n\r\n 3   150  ");
        QCOMPARE(s.unanswered, std::string("2"));
    }

    void messagesOfAnInvalidRunInOrder() {
        // Every answer false: all raw scores but the keyed-"2" ones are low, X far below 145.
        const Inventory inv = syntheticInventory();
        // 174 answers leave item 175 empty, so the first message is the unanswered Warning.
        ScoreSheet s = sheetWithAnswers(std::string(174, '2'), std::string(kSexMale), status(1));
        MessageList sink;
        const auto result = quickScore(s, inv, sink);
        QCOMPARE(result.verdict, Verdict::InvalidLow);
        QVERIFY(sink.messages.size() >= 3);
        QCOMPARE(sink.messages.front().kind, MessageKind::Warning); // item 175 unanswered
        const auto n = sink.messages.size();
        // The last two messages are the low-invalid one and the one under the application title.
        QCOMPARE(sink.messages[n - 2].title, std::string(text::kInvalidLowTitle));
        QCOMPARE(sink.messages[n - 1].title, std::string(kAppTitle));
        // Status 1 is under a week, so the half correction's zeros plus 8 give 8, while AF1 and
        // finalField(3) stay empty.
        QCOMPARE(s[Field::AISS], std::string("8")); // zeros from the half correction + 8
        QVERIFY(s[Field::AF1].empty());
        QVERIFY(s[finalField(3)].empty());
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestEngine)
#include "test_engine.moc"
