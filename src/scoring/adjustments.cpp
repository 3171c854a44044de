// The adjustments that follow the disclosure corrections: anxiety/dysthymia,
// desirability/debasement, denial/complaint and inpatient stay.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>

#include "scoring/engine.h"

namespace zemtal {
namespace {

// Index of the inpatient status in its list, or -1 for any other text.
int statusIndex(const std::string& status) {
    // Returns the first position whose text matches exactly; the Status enumerators below are read
    // as positions in kInpatientStatuses.
    for (std::size_t i = 0; i < kInpatientStatuses.size(); ++i)
        if (status == kInpatientStatuses[i]) return static_cast<int>(i);
    return -1;
}
enum Status { NotInpatient = 0, LessThanWeek = 1, OneToFourWeeks = 2, MoreThanFourWeeks = 3 };

double atLeastZero(double v) {
    return v < 0 ? 0.0 : v;
}

} // namespace

// Lowers 2, 8B and C by a share of the dysthymia excess once D reaches 85. DAC written here feeds
// ApplyDesirabilityDebasementAdjustment, and DA2 and DA8b feed the final row in
// ApplyDenialComplaintAdjustment, so this runs before both.
void ApplyAnxietyDysthymiaAdjustment(ScoreSheet& sheet) {
    const double d = sheet.number(Field::AFD);
    const double a = sheet.number(Field::AFA);
    if (d < 85) {
        sheet.copyField(Field::DA2, Field::AF2);
        sheet.copyField(Field::DA8b, Field::AF8B);
        sheet.copyField(Field::DAC, Field::AF12xC);
        return;
    }
    // A counts only when it also reaches 85: D 95 and A 90 give E = 10 + 5 = 15, while D 95 and A
    // 80 give 10.
    const double excess = a < 85 ? d - 85 : (d - 85) + (a - 85);
    sheet.setNumber(Field::TxtDa1, excess);

    const int status = statusIndex(sheet.client.admition);
    if (status < 0) return; // an unknown status lowers nothing and writes nothing more

    double share, shareC; // what 2 and 8B lose and what C loses, before the caps
    int cap, capC;
    if (status == LessThanWeek) {
        share = shareC = excess; // E itself, no share fields
        cap = 25;
        capC = 20;
    } else {
        // Not inpatient and over four weeks take a quarter of E for 2 and 8B and half for C; one
        // to four weeks take half and three quarters.
        const bool firstRule = status == NotInpatient || status == MoreThanFourWeeks;
        const double raw = excess * (firstRule ? 0.25 : 0.5);
        const double rawC = excess * (firstRule ? 0.5 : 0.75);
        sheet.setNumber(Field::TxtDa2, raw);
        sheet.setNumber(Field::TxtDa0, rawC);
        // Ties round to even: E = 15 outside hospital gives 3.75 → 4 and 7.5 → 8, so with caps 15
        // and 10 the scales lose 4, 4 and 8.
        share = roundHalfEven(raw);
        shareC = roundHalfEven(rawC);
        sheet.setBlankNumber(Field::TxtDar, share);
        sheet.setBlankNumber(Field::TxtDar2, shareC);
        cap = 15;
        capC = firstRule ? 10 : 15;
    }
    const double lower = std::min<double>(share, cap);
    const double lowerC = std::min<double>(shareC, capC);
    sheet.setNumber(Field::DA2, sheet.number(Field::AF2) - lower);
    sheet.setNumber(Field::DA8b, sheet.number(Field::AF8B) - lower);
    sheet.setNumber(Field::DAC, sheet.number(Field::AF12xC) - lowerC);
}

// Adds d, the Y − Z difference in tens, to five scales and floors each at zero: Y 85 and Z 60 give
// 2.5 → 2, so DDS = AF12xS + 2. C starts from DAC, not from AF12xC.
void ApplyDesirabilityDebasementAdjustment(ScoreSheet& sheet) {
    const double difference = sheet.number(Field::BRY) - sheet.number(Field::BRZ);
    // (Y - Z) / 10 rounded, ties to even; exact for whole numbers.
    double d;
    // Whole differences convert to long long exactly, so roundTenths works on integer tenths;
    // other differences are divided in floating point.
    if (std::trunc(difference) == difference && std::fabs(difference) < 1e15) {
        d = static_cast<double>(roundTenths(static_cast<long long>(difference)));
    } else {
        d = roundHalfEven(difference / 10);
    }
    sheet.setNumber(Field::DDS, atLeastZero(sheet.number(Field::AF12xS) + d));
    sheet.setNumber(Field::DDC, atLeastZero(sheet.number(Field::DAC) + d));
    sheet.setNumber(Field::DDA, atLeastZero(sheet.number(Field::AFA) + d));
    sheet.setNumber(Field::DDH, atLeastZero(sheet.number(Field::AFH) + d));
    sheet.setNumber(Field::DDD, atLeastZero(sheet.number(Field::AFD) + d));
}

void ApplyDenialComplaintAdjustment(ScoreSheet& sheet) {
    // Rank the ten personality BR values from the tables, ascending by numeric value.
    constexpr std::array<Field, 10> kPersonality = {Field::BR1,  Field::BR2,  Field::BR3,  Field::BR4,
                                                    Field::BR5,  Field::BR6A, Field::BR6B, Field::BR7,
                                                    Field::BR8A, Field::BR8B};
    std::array<double, 10> value;
    for (int i = 0; i < 10; ++i) value[i] = sheet.number(kPersonality[i]);
    // Stable ranks without branches: a value's place is the count of smaller values plus
    // the count of equal values before it.
    std::array<int, 10> order;
    for (int i = 0; i < 10; ++i) {
        int place = 0;
        // Equal values take places in scale order, so each place 0..9 is filled once: BR1 and BR2
        // both 80 with the rest lower put BR1 at place 8 and BR2 at 9, making top and second both
        // 80.
        for (int j = 0; j < 10; ++j) place += (value[j] < value[i]) | ((j < i) & (value[j] == value[i]));
        order[place] = i;
    }
    for (int i = 0; i < 10; ++i) sheet.copyField(rankField(i), kPersonality[order[i]]);
    const double top = value[order[9]];
    const double second = value[order[8]];
    bool corrected = false; // TxtNone: "1" when a correction applied, else "2"

    // The tests compare values, so a scale tied with the top value counts as top.
    const double br4 = sheet.number(Field::BR4), br5 = sheet.number(Field::BR5),
                 br7 = sheet.number(Field::BR7), br8b = sheet.number(Field::BR8B);

    struct Row {
        Field input, part1, part2;
        int denial, complaint;
    };
    // The P row reads AF12xP because ApplyDesirabilityDebasementAdjustment writes no P field.
    constexpr std::array<Row, 6> kRows = {{
        {Field::DDS, Field::DCS, Field::DC2S, 4, 2},
        {Field::DDC, Field::DCC, Field::DC2C, 4, 6},
        {Field::AF12xP, Field::DCP, Field::DC2P, 2, 6},
        {Field::DDA, Field::DCA, Field::DC2A, 15, 7},
        {Field::DDH, Field::DCH, Field::DC2H, 13, 5},
        {Field::DDD, Field::DCD, Field::DC2D, 15, 5},
    }};

    if (br4 == top || br5 == top || br7 == top || br7 == second) {
        for (const Row& row : kRows) sheet.setNumber(row.part1, sheet.number(row.input) + row.denial);
        for (const Row& row : kRows) sheet.copyField(row.part2, row.part1);
        corrected = true;
    }
    // When BR7 is top or second both tests pass, and this block overwrites the denial results: DDA
    // 60 ends as DCA 60 and DC2A 53, and DDA 5 floors at 0.
    if (br8b == top || br7 == top || br7 == second) {
        // The complaint correction discards any denial addition.
        for (const Row& row : kRows) sheet.copyField(row.part1, row.input);
        for (const Row& row : kRows)
            sheet.setNumber(row.part2, atLeastZero(sheet.number(row.part1) - row.complaint));
        corrected = true;
    }
    sheet.setWhole(Field::TxtNone, corrected ? 1 : 2);
    if (!corrected) {
        for (const Row& row : kRows) sheet.copyField(row.part1, row.input);
        for (const Row& row : kRows) sheet.copyField(row.part2, row.part1);
    }

    // The final row up to T: the last stage each scale reaches.
    constexpr std::array<Field, 22> kFinalSource = {
        Field::MV,   Field::BRY,  Field::BRZ, Field::AF1,  Field::DA2,  Field::AF3,  Field::AF4,  Field::AF5,
        Field::AF6A, Field::AF6B, Field::AF7, Field::AF8A, Field::DA8b, Field::DC2S, Field::DC2C, Field::DC2P,
        Field::DC2A, Field::DC2H, Field::AFN, Field::DC2D, Field::AFB,  Field::AFT,
    };
    // finalField 22..24 are left to ApplyInpatientAdjustment.
    for (int i = 0; i < 22; ++i) sheet.copyField(finalField(i), kFinalSource[i]);
}

// Under a week adds 8, 10 and 4 to SS, CC and PP, one to four weeks 5, 7 and 2, and any other or
// unknown status nothing; AF12xCC 70 under a week gives AICC 80.
void ApplyInpatientAdjustment(ScoreSheet& sheet) {
    std::array<int, 3> amount{0, 0, 0};
    switch (statusIndex(sheet.client.admition)) {
    case LessThanWeek:
        amount = {8, 10, 4};
        break;
    case OneToFourWeeks:
        amount = {5, 7, 2};
        break;
    default:
        break;
    }
    constexpr std::array<std::pair<Field, Field>, 3> kRows = {
        {{Field::AF12xSS, Field::AISS}, {Field::AF12xCC, Field::AICC}, {Field::AF12xPP, Field::AIPP}}};
    for (int i = 0; i < 3; ++i) {
        sheet.setNumber(kRows[i].second, sheet.number(kRows[i].first) + amount[i]);
        sheet.copyField(finalField(22 + i), kRows[i].second);
    }
}

} // namespace zemtal
