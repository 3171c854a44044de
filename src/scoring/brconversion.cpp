// Base-rate conversion, the disclosure score and its corrections.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>

#include "scoring/engine.h"

namespace zemtal {
namespace {

// Whole and below 1e15 in magnitude, so a cast to long long keeps the value exactly.
bool integral(double v) {
    return std::trunc(v) == v && std::fabs(v) < 1e15;
}

// Correction amounts by X: each band runs up to and including its upper bound.
constexpr std::array<std::pair<int, int>, 24> kFullCorrection = {{
    {149, 11}, {159, 10}, {169, 9},  {179, 8},  {189, 7},  {199, 6},   {209, 5},   {219, 4},
    {229, 3},  {239, 2},  {249, 1},  {400, 0},  {416, -1}, {432, -2},  {448, -3},  {464, -4},
    {480, -5}, {496, -6}, {512, -7}, {528, -8}, {544, -9}, {560, -10}, {576, -11}, {590, -12},
}};
// Read like kFullCorrection, with about half the amounts over wider bands: X 150 gets 10 from the
// full table and 5 from this one.
constexpr std::array<std::pair<int, int>, 12> kHalfCorrection = {{
    {159, 5},
    {179, 4},
    {199, 3},
    {219, 2},
    {239, 1},
    {416, 0},
    {448, -1},
    {480, -2},
    {512, -3},
    {544, -4},
    {576, -5},
    {590, -6},
}};
// Both bounds are valid, so X 145 and 590 pass while 144 and 591 do not; the first band of each
// table in effect starts at 145.
constexpr int kValidLow = 145;
constexpr int kValidHigh = 590;

// Takes the first band whose upper bound is at least x, so bands must ascend; a fractional X such
// as 149.5 falls in the band up to 159, and anything past the last bound gets 0.
template <std::size_t N>
int correctionAmount(const std::array<std::pair<int, int>, N>& bands, double x) {
    for (const auto& [upper, amount] : bands)
        if (x <= upper) return amount;
    return 0;
}

// The first entry that contains the raw score, in table order.
const BrEntry* findEntry(const BrTable& table, double raw) {
    // Both loops return the first match in table order, so where entries overlap the earlier one
    // wins; no match gives nullptr.
    if (std::trunc(raw) == raw && std::fabs(raw) < 1e9) {
        const int r = static_cast<int>(raw); // the usual case: compare whole numbers
        for (const BrEntry& entry : table.entries)
            if (r >= entry.low && r <= entry.high) return &entry;
        return nullptr;
    }
    for (const BrEntry& entry : table.entries)
        if (raw >= entry.low && raw <= entry.high) return &entry;
    return nullptr;
}

Verdict verdictOfValue(double x) {
    if (x < kValidLow) return Verdict::InvalidLow;
    if (x > kValidHigh) return Verdict::InvalidHigh;
    return Verdict::Valid;
}

// A corrected BR: the text is copied when the amount is 0, else BR + amount as a number.
void correct(ScoreSheet& sheet, Field from, Field to, int amount) {
    if (amount == 0)
        sheet.copyField(to, from);
    else
        sheet.setNumber(to, sheet.number(from) + amount);
}

constexpr std::array<std::pair<Field, Field>, 16> kFullScales = {{
    {Field::BR1, Field::AF1},
    {Field::BR2, Field::AF2},
    {Field::BR3, Field::AF3},
    {Field::BR4, Field::AF4},
    {Field::BR5, Field::AF5},
    {Field::BR6A, Field::AF6A},
    {Field::BR6B, Field::AF6B},
    {Field::BR7, Field::AF7},
    {Field::BR8A, Field::AF8A},
    {Field::BR8B, Field::AF8B},
    {Field::BRa, Field::AFA},
    {Field::BRh, Field::AFH},
    {Field::brn, Field::AFN},
    {Field::BRd, Field::AFD},
    {Field::BRb, Field::AFB},
    {Field::BRt, Field::AFT},
}};
constexpr std::array<std::pair<Field, Field>, 6> kHalfScales = {{
    {Field::BRs, Field::AF12xS},
    {Field::BRc, Field::AF12xC},
    {Field::BRp, Field::AF12xP},
    {Field::BRss, Field::AF12xSS},
    {Field::BRcc, Field::AF12xCC},
    {Field::BRpp, Field::AF12xPP},
}};

} // namespace

// Floor, entry and ceiling are checked in that order and each overwrites br, so the last that
// applies wins: a raw above the ceiling bound gets the ceiling BR even if an entry covers it, and
// a floor notice stays set when an entry replaces the floor BR.
TableOutcome applyTable(const BrTable& table, double raw) {
    TableOutcome out;
    if (table.floor && raw < table.floor->bound) {
        if (!table.floor->notice.empty()) out.floorNotice = &table.floor->notice;
        out.br = table.floor->br;
        out.applied = true;
    }
    if (const BrEntry* entry = findEntry(table, raw)) {
        out.br = entry->br;
        out.applied = true;
    }
    if (raw > table.ceiling.bound) {
        if (!table.ceiling.notice.empty()) out.ceilingNotice = &table.ceiling.notice;
        out.br = table.ceiling.br;
        out.applied = true;
    }
    return out;
}

// Empty sex text shows a notice when messages are wanted and other unknown text returns silently;
// either way no BR field changes. Position 0, V, is skipped, and a position whose conversion does
// not apply keeps its earlier BR content.
void ConvertBR(ScoreSheet& sheet, const Inventory& inventory, MessageSink& sink) {
    const std::string& sexText = sheet.client.sex;
    Sex sex;
    if (sexText == kSexMale) {
        sex = Sex::Male;
    } else if (sexText == kSexFemale) {
        sex = Sex::Female;
    } else {
        if (sexText.empty() && sink.wantsMessages())
            sink.show({MessageKind::AutoNotice, kMessageTitle, text::kSexMissing});
        return;
    }
    const PreparedInventory* prepared = inventory.prepared.get();
    const bool tell = sink.wantsMessages();
    for (int pos = 1; pos < kWorksheetScales; ++pos) {
        const BrTable& table = inventory.table(sex, pos);
        const double raw = sheet.number(rawField(pos));
        TableOutcome out;
        const auto* cells = prepared ? &prepared->cells[static_cast<int>(sex)][pos] : nullptr;
        // The cells are indexed by raw score, so only a whole, non-negative raw below the cell
        // count uses them; others go to applyTable.
        if (cells && raw >= 0 && raw < static_cast<double>(cells->size()) && std::trunc(raw) == raw) {
            // The same outcome, worked out once for every whole raw score.
            const PreparedInventory::Cell cell = (*cells)[static_cast<std::size_t>(raw)];
            // A negative br means no result applied; notice bit 1 marks the floor notice and bit 2
            // the ceiling notice.
            out.applied = cell.br >= 0;
            out.br = cell.br;
            if (cell.notices & 1) out.floorNotice = &table.floor->notice;
            if (cell.notices & 2) out.ceilingNotice = &table.ceiling.notice;
        } else {
            out = applyTable(table, raw);
        }
        if (tell && out.floorNotice) sink.show({MessageKind::AutoNotice, kMessageTitle, *out.floorNotice});
        if (tell && out.ceilingNotice)
            sink.show({MessageKind::AutoNotice, kMessageTitle, *out.ceilingNotice});
        if (out.applied) sheet.setWhole(brField(pos), out.br);
    }
}

// Bands are taken as ascending: below the first low gives 0, above the last high gives 100, else
// the first band holding x; an empty list or an x in a gap also gives 0.
int DisclosureBR(const Inventory& inventory, long x) {
    const auto& bands = inventory.disclosure;
    if (bands.empty() || x < bands.front().low) return 0;
    if (x > bands.back().high) return 100;
    for (const DisclosureBand& band : bands)
        if (x >= band.low && x <= band.high) return band.br;
    return 0;
}

namespace {

// The disclosure worksheet (V, three group sums, three weighted sums, unrounded total, X)
// from the raw scores on the sheet, into `panel`; returns X.
long long disclosureWork(const ScoreSheet& sheet, TextCells<9>& panel) {
    // V weighs 1, g1 (M4, M8A) 1.5, g2 (M1, M2, M3, M8B) 1.6 and g3 (M5, M6A, M6B, M7) 1.
    const double v = sheet.number(Field::MV);
    const double g1 = sheet.number(Field::M4) + sheet.number(Field::M8A);
    const double g2 = sheet.number(Field::M1) + sheet.number(Field::M2) + sheet.number(Field::M3) +
                      sheet.number(Field::M8B);
    const double g3 = sheet.number(Field::M5) + sheet.number(Field::M6A) + sheet.number(Field::M6B) +
                      sheet.number(Field::M7);
    if (integral(v) && integral(g1) && integral(g2) && integral(g3)) {
        // Exact in tenths: 1.5 and 1.6 are not exact in binary floating point.
        const auto tv = static_cast<long long>(v), t1 = static_cast<long long>(g1),
                   t2 = static_cast<long long>(g2), t3 = static_cast<long long>(g3);
        // Counts tenths: V 5, g1 20, g2 30 and g3 40 give 50 + 300 + 480 + 400 = 1230, a total of
        // 123.0 and X 123.
        const long long total = 10 * tv + 15 * t1 + 16 * t2 + 10 * t3;
        const long long x = roundTenths(total);
        // Values within 32 bits go to panel.hold with their form; larger ones are made text here,
        // tenths cells through tenthsText.
        auto put = [&panel](std::size_t i, long long n, TextForm form) {
            if (n >= INT32_MIN && n <= INT32_MAX)
                panel.hold(i, static_cast<std::int32_t>(n), form);
            else
                panel[i] = form == TextForm::Tenths ? tenthsText(n) : std::to_string(n);
        };
        put(0, tv, TextForm::Whole);
        put(1, t1, TextForm::Whole);
        put(2, t2, TextForm::Whole);
        put(3, t3, TextForm::Whole);
        put(4, 15 * t1, TextForm::Tenths);
        put(5, 16 * t2, TextForm::Tenths);
        put(6, t3, TextForm::Whole);
        put(7, total, TextForm::Tenths);
        put(8, x, TextForm::Whole);
        return x;
    }
    // Only a hand-edited raw score with decimals gets here.
    panel[0] = numberText(v);
    panel[1] = numberText(g1);
    panel[2] = numberText(g2);
    panel[3] = numberText(g3);
    const double total = v + 1.5 * g1 + 1.6 * g2 + g3;
    panel[4] = numberText(1.5 * g1);
    panel[5] = numberText(1.6 * g2);
    panel[6] = numberText(g3);
    panel[7] = numberText(total);
    const auto x = static_cast<long long>(roundHalfEven(total));
    panel[8] = numberText(static_cast<double>(x));
    return x;
}

} // namespace

// Fills the sheet's disclosure panel and writes X to Txtx and its BR to TxtBRx; both disclosure
// adjustments read X back from Txtx, so this runs first.
void ComputeDisclosure(ScoreSheet& sheet, const Inventory& inventory) {
    const long long x = disclosureWork(sheet, sheet.disclosurePanel);
    sheet.setBlankNumber(Field::Txtx, static_cast<double>(x));
    sheet.setWhole(Field::TxtBRx, DisclosureBR(inventory, static_cast<long>(x)));
}

// An X outside 145..590 sets the sheet's low or high invalid notice and returns; otherwise one
// amount corrects all sixteen scales, e.g. X 420 falls in the band up to 432 and lowers each by 2,
// while X 300 gives 0 and copies them.
Verdict ApplyDisclosureAdjustment(ScoreSheet& sheet, MessageSink& sink) {
    const double x = sheet.number(Field::Txtx);
    const Verdict verdict = verdictOfValue(x);
    if (verdict != Verdict::Valid) {
        const bool low = verdict == Verdict::InvalidLow;
        if (sink.wantsMessages())
            sink.show({MessageKind::Information, low ? text::kInvalidLowTitle : text::kInvalidHighTitle,
                       text::kReportInvalid});
        sheet.invalidNotice = low ? text::kInvalidLowNotice : text::kInvalidHighNotice;
        sheet.invalidNoticeVisible = true;
        return verdict; // the sixteen fields keep what they held
    }
    const int amount = correctionAmount(kFullCorrection, x);
    for (const auto& [from, to] : kFullScales) correct(sheet, from, to, amount);
    return verdict;
}

// An invalid X shows only a plain message, sets no notice and zeroes all six destinations; a valid
// X 420 lowers each by 1.
void ApplyHalfDisclosureAdjustment(ScoreSheet& sheet, MessageSink& sink) {
    const double x = sheet.number(Field::Txtx);
    if (verdictOfValue(x) != Verdict::Valid) {
        if (sink.wantsMessages()) sink.show({MessageKind::Plain, kAppTitle, text::kReportInvalid});
        for (const auto& [from, to] : kHalfScales) sheet.setWhole(to, 0);
        return;
    }
    const int amount = correctionAmount(kHalfCorrection, x);
    for (const auto& [from, to] : kHalfScales) correct(sheet, from, to, amount);
}

// Fills a local panel only; the returned X is dropped and the sheet is not changed.
DisplayCells computeDisplayCells(const ScoreSheet& sheet) {
    // The same sums as the disclosure worksheet, recomputed from the raw scores on
    // request; nothing else reads them.
    TextCells<9> p;
    disclosureWork(sheet, p);
    return DisplayCells{p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8]};
}

} // namespace zemtal
