// Compares a loaded inventory with the published shape of the scoring key, the 48 BR
// tables and the disclosure table. Values are not judged, only the structure: entry
// counts, keyed answers and weights per scale, each table's floor, coverage, ceiling,
// top BR and notices, and the disclosure bands. Every deviation is one warning.
#include "scoring/inventory.h"

#include "scoring/catalogue.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

namespace zemtal {
namespace {

struct KeyShape {
    int entries, keyed2, w1, w2, w3, largest;
};

// Per worksheet position V, Y, Z, 1 ... PP.
constexpr std::array<KeyShape, 25> kKeyShape = {{
    {4, 0, 4, 0, 0, 4},      {23, 0, 23, 0, 0, 23},   {46, 0, 46, 0, 0, 46},    {35, 10, 19, 9, 7, 58},
    {41, 5, 17, 16, 8, 73},  {37, 15, 21, 7, 9, 62},  {40, 8, 21, 9, 10, 69},   {49, 9, 23, 16, 10, 85},
    {45, 5, 14, 21, 10, 86}, {45, 7, 19, 16, 10, 81}, {38, 17, 18, 10, 10, 68}, {41, 3, 14, 17, 10, 78},
    {40, 1, 17, 15, 8, 71},  {44, 4, 17, 19, 8, 79},  {62, 0, 32, 19, 11, 103}, {44, 0, 23, 12, 9, 74},
    {25, 1, 12, 8, 5, 43},   {31, 1, 19, 6, 6, 49},   {37, 4, 21, 12, 4, 57},   {36, 3, 11, 17, 8, 69},
    {46, 3, 31, 11, 4, 65},  {58, 1, 32, 20, 6, 90},  {33, 0, 14, 13, 6, 58},   {31, 0, 14, 10, 7, 55},
    {22, 0, 9, 10, 3, 38},
}};
constexpr int kKeyEntries = 953;
constexpr int kKeyedTwo = 97;
constexpr int kMaxScalesPerItem = 11;

struct TableShape {
    bool hasFloor;
    int floorBound, floorBr;
    const char* floorNotice;
    int maleFirst, maleH;
    int femaleLast, femaleH;
    int top;
};

// Per worksheet position 1..24 (index 0, V, unused).
constexpr std::array<TableShape, 25> kTableShape = {{
    {false, 0, 0, "", 0, 0, 0, 0, 0},
    {false, 0, 0, "", 0, 22, 21, 21, 100},               // Y
    {false, 0, 0, "", 0, 34, 35, 35, 100},               // Z
    {true, 7, 0, "", 7, 40, 44, 44, 121},                // 1
    {true, 7, 6, "2 = Low score", 7, 46, 51, 51, 121},   // 2
    {true, 17, 0, "3 = Low score", 17, 51, 53, 53, 121}, // 3
    {true, 14, 6, "4 = Low score", 14, 58, 52, 52, 121}, // 4
    {true, 16, 0, "", 16, 67, 57, 57, 121},              // 5
    {true, 8, 0, "", 8, 54, 56, 55, 121},                // 6A
    {true, 12, 0, "", 12, 53, 62, 62, 121},              // 6B
    {true, 18, 6, "", 18, 61, 60, 60, 121},              // 7
    {true, 7, 0, "", 7, 55, 53, 53, 121},                // 8A
    {true, 3, 0, "", 3, 43, 48, 48, 121},                // 8B
    {true, 3, 6, "", 3, 48, 48, 48, 121},                // S
    {true, 5, 0, "", 5, 64, 65, 65, 121},                // C
    {true, 6, 0, "", 6, 62, 59, 59, 121},                // P
    {true, 3, 0, "", 3, 36, 39, 39, 115},                // A
    {true, 3, 0, "", 3, 43, 44, 44, 115},                // H
    {true, 6, 0, "", 6, 44, 45, 45, 115},                // N
    {true, 4, 0, "", 4, 56, 57, 57, 115},                // D
    {true, 8, 0, "", 8, 51, 50, 50, 115},                // B
    {true, 7, 0, "", 7, 60, 63, 63, 115},                // T
    {true, 3, 0, "", 3, 39, 47, 47, 115},                // SS
    {false, 0, 0, "", 0, 46, 48, 48, 115},               // CC
    {true, 3, 0, "", 3, 36, 36, 36, 115},                // PP
}};

constexpr int kBands = 28;
constexpr int kBandsLow = 181;
constexpr int kBandsHigh = 557;

std::string code(int pos) {
    return std::string(scaleAtWorksheetPos(pos).code);
}

// Female tables as held carry a few irregular entries: Z has no entry for raw 23, and
// 6B, SS and CC each fall once below the entry before.
bool knownGap(int sex, int pos, int raw) {
    return sex == 1 && code(pos) == "Z" && raw == 23;
}
int knownDips(int sex, int pos) {
    if (sex != 1) return 0;
    const std::string c = code(pos);
    return (c == "6B" || c == "SS" || c == "CC") ? 1 : 0;
}

std::string range(int lo, int hi) {
    return lo == hi ? std::to_string(lo) : std::to_string(lo) + "-" + std::to_string(hi);
}

// Every check below appends one line per deviation and never stops early, so a table that is badly
// off yields many warnings. Entries whose scale is outside 0..kWorksheetScales-1 or whose item is
// outside 1..kItems still count toward the total at the size check. They are left out of every
// per-scale, keyed and per-item tally.
void checkKey(const Inventory& inv, std::vector<std::string>& w) {
    const std::string file = "item_key.csv: ";
    if (static_cast<int>(inv.key.size()) != kKeyEntries)
        w.push_back(file + std::to_string(inv.key.size()) + " entries, published " +
                    std::to_string(kKeyEntries));
    int keyedTwo = 0;
    // Value-initialised, so every counter of every scale starts at zero before the loop adds to
    // it.
    std::array<KeyShape, 25> got{};
    std::set<std::pair<int, int>> seen;         // (scale, item)
    std::map<std::pair<int, int>, int> repeats; // (scale, item) -> extra count
    std::array<std::set<int>, kItems + 1> scalesOfItem{};
    for (const KeyEntry& e : inv.key) {
        // Skipping here also keeps got[e.scale] and scalesOfItem[e.item] inside their arrays.
        if (e.scale < 0 || e.scale >= kWorksheetScales || e.item < 1 || e.item > kItems) continue;
        KeyShape& s = got[e.scale];
        ++s.entries;
        if (e.keyed == '2') {
            ++s.keyed2;
            ++keyedTwo;
        }
        if (e.weight == 1) ++s.w1;
        if (e.weight == 2) ++s.w2;
        if (e.weight == 3) ++s.w3;
        // largest is the sum of weights, i.e. the highest raw score the scale can give. For scale
        // 1, 19 entries of weight 1, 9 of weight 2 and 7 of weight 3 give 19 + 18 + 21 = 58, its
        // published value.
        s.largest += e.weight;
        // The first insert of a (scale, item) pair succeeds; each later one raises repeats, so the
        // map holds occurrences minus one. A repeated entry is still tallied in the counts and
        // weights above.
        if (!seen.insert({e.scale, e.item}).second) ++repeats[{e.scale, e.item}];
        // A set, so an item listed twice under one scale counts as one scale in the per-item check
        // below.
        scalesOfItem[e.item].insert(e.scale);
    }
    if (keyedTwo != kKeyedTwo)
        w.push_back(file + std::to_string(keyedTwo) + " entries keyed \"2\", published " +
                    std::to_string(kKeyedTwo));
    for (int pos = 0; pos < kWorksheetScales; ++pos) {
        const KeyShape& want = kKeyShape[pos];
        const KeyShape& have = got[pos];
        const std::string scale = file + "scale " + code(pos) + ": ";
        // Shared comparer that builds one "<have> <what>, published <want>" warning per
        // mismatching tally of this scale.
        auto cmp = [&](const char* what, int h, int p) {
            if (h != p)
                w.push_back(scale + std::to_string(h) + " " + what + ", published " + std::to_string(p));
        };
        cmp("entries", have.entries, want.entries);
        cmp("entries keyed \"2\"", have.keyed2, want.keyed2);
        cmp("entries of weight 1", have.w1, want.w1);
        cmp("entries of weight 2", have.w2, want.w2);
        cmp("entries of weight 3", have.w3, want.w3);
        cmp("as largest raw score", have.largest, want.largest);
    }
    // The key as published lists item 22 twice under T (weights 2 and 1); no other repeat.
    for (const auto& [where, extra] : repeats) {
        // The only repeat accepted is T's item 22 with exactly one extra listing. Any other pair,
        // or that pair listed three or more times, is reported.
        const bool published = code(where.first) == "T" && where.second == 22 && extra == 1;
        if (!published)
            w.push_back(file + "scale " + code(where.first) + ": item " + std::to_string(where.second) +
                        " listed " + std::to_string(extra + 1) + " times");
    }
    // The reverse check: the expected repeat must be present, or its absence is reported.
    if (!repeats.count({worksheetPosOf("T"), 22}))
        w.push_back(file + "scale T: item 22 listed once, published twice (weights 2 and 1)");
    // Items run 1..kItems, so slot 0 of scalesOfItem is never read. An item under no scale and one
    // under more than kMaxScalesPerItem distinct scales each give a warning.
    for (int item = 1; item <= kItems; ++item) {
        const auto n = scalesOfItem[item].size();
        if (n == 0)
            w.push_back(file + "item " + std::to_string(item) + " is under no scale");
        else if (n > static_cast<std::size_t>(kMaxScalesPerItem))
            w.push_back(file + "item " + std::to_string(item) + " is under " + std::to_string(n) +
                        " scales, at most " + std::to_string(kMaxScalesPerItem) + " published");
    }
}

// The BR the table's entries give for a raw score (the first entry that contains it).
const BrEntry* entryFor(const BrTable& t, int raw) {
    // Scans in stored order and returns the first match, so an overlapping later entry is never
    // used for that raw. Returns nullptr when no entry contains the raw.
    for (const BrEntry& e : t.entries)
        if (e.low <= raw && raw <= e.high) return &e;
    return nullptr;
}

// sex 0 is the male table and 1 the female. Floor rules are expected only on male tables whose
// shape has hasFloor set. A floor rule on any other table is itself a deviation.
void checkTable(const Inventory& inv, int sex, int pos, std::vector<std::string>& w) {
    const TableShape& want = kTableShape[pos];
    const BrTable& t = inv.table(static_cast<Sex>(sex), pos);
    const std::string name = std::string("br_tables.csv: ") + (sex == 0 ? "M " : "F ") + code(pos) + ": ";
    const bool male = sex == 0;

    if (male && want.hasFloor) {
        if (!t.floor) {
            w.push_back(name + "no floor rule, published below " + std::to_string(want.floorBound) + ": " +
                        std::to_string(want.floorBr));
        } else {
            if (t.floor->bound != want.floorBound)
                w.push_back(name + "floor rule below " + std::to_string(t.floor->bound) +
                            ", published below " + std::to_string(want.floorBound));
            if (t.floor->br != want.floorBr)
                w.push_back(name + "floor BR " + std::to_string(t.floor->br) + ", published " +
                            std::to_string(want.floorBr));
            // Compared as strings, so an empty expected notice demands an empty held notice.
            if (t.floor->notice != want.floorNotice)
                w.push_back(name + "floor notice \"" + t.floor->notice + "\", published \"" +
                            want.floorNotice + "\"");
        }
    } else if (t.floor) {
        w.push_back(name + "floor rule below " + std::to_string(t.floor->bound) + ", published none");
    }

    // Expected raw range and ceiling bound: male tables run maleFirst..maleH with the ceiling at
    // maleH, female ones 0..femaleLast with the ceiling at femaleH. For scale 1 that is 7..40 with
    // ceiling 40 (male) and 0..44 with ceiling 44 (female).
    const int first = male ? want.maleFirst : 0;
    const int last = male ? want.maleH : want.femaleLast;
    const int h = male ? want.maleH : want.femaleH;
    if (t.entries.empty()) {
        w.push_back(name + "no entries");
    } else {
        // Extremes are taken over all entries, so the coverage check does not depend on the
        // entries being sorted.
        int lo = t.entries.front().low, hi = t.entries.front().high;
        for (const BrEntry& e : t.entries) {
            lo = std::min(lo, e.low);
            hi = std::max(hi, e.high);
        }
        if (lo != first || hi != last)
            w.push_back(name + "entries cover " + range(lo, hi) + ", published " + range(first, last));
        // Uncovered raw scores inside the published range, as runs.
        int gapStart = -1;
        // The loop runs one past last, where uncovered is forced false, so a run that reaches last
        // is still flushed. For example, if raws 10, 11 and 12 lack entries, one warning reads "no
        // entry for raw 10-12".
        for (int raw = first; raw <= last + 1; ++raw) {
            const bool uncovered = raw <= last && !entryFor(t, raw) && !knownGap(sex, pos, raw);
            if (uncovered && gapStart < 0) gapStart = raw;
            if (!uncovered && gapStart >= 0) {
                w.push_back(name + "no entry for raw " + range(gapStart, raw - 1));
                gapStart = -1;
            }
        }
        // BR may not fall as the raw score rises, apart from the published dips.
        int dips = 0, prev = -1;
        // Walks the held range raw by raw, skipping uncovered raws and comparing each BR with the
        // last covered one. BR 60 at raw 20 followed by 58 at raw 21 counts one dip.
        for (int raw = lo; raw <= hi; ++raw) {
            const BrEntry* e = entryFor(t, raw);
            if (!e) continue;
            if (prev >= 0 && e->br < prev) ++dips;
            prev = e->br;
        }
        if (dips != knownDips(sex, pos))
            w.push_back(name + "BR falls " + std::to_string(dips) +
                        " time(s) as the raw score rises, published " + std::to_string(knownDips(sex, pos)));
        for (const BrEntry& e : t.entries)
            if (e.br > want.top)
                w.push_back(name + "entry " + range(e.low, e.high) + " gives BR " + std::to_string(e.br) +
                            " above the top BR " + std::to_string(want.top));
        // The highest entry reaches the top BR, and so does any entry above the ceiling bound.
        for (int raw = h; raw <= hi; ++raw) {
            const BrEntry* e = entryFor(t, raw);
            if (e && e->br != want.top)
                w.push_back(name + "raw " + std::to_string(raw) + " gives BR " + std::to_string(e->br) +
                            ", published the top BR " + std::to_string(want.top));
        }
    }
    // The ceiling rule is checked even when the table has no entries.
    if (t.ceiling.bound != h)
        w.push_back(name + "ceiling above " + std::to_string(t.ceiling.bound) + ", published above " +
                    std::to_string(h));
    if (t.ceiling.br != want.top)
        w.push_back(name + "ceiling BR " + std::to_string(t.ceiling.br) + ", published " +
                    std::to_string(want.top));
    // Y's notice is spelled with a small "y"; every other scale uses its code as is, e.g. "2 =
    // High score".
    const std::string notice = (code(pos) == "Y" ? std::string("y") : code(pos)) + " = High score";
    if (t.ceiling.notice != notice)
        w.push_back(name + "ceiling notice \"" + t.ceiling.notice + "\", published \"" + notice + "\"");
}

// Checks the band count, the span from the first band's low to the last band's high, that BR never
// falls from one band to the next, and that each band starts one above the previous band's high.
void checkDisclosure(const Inventory& inv, std::vector<std::string>& w) {
    const std::string file = "disclosure_br.csv: ";
    const auto& d = inv.disclosure;
    if (static_cast<int>(d.size()) != kBands)
        w.push_back(file + std::to_string(d.size()) + " bands, published " + std::to_string(kBands));
    // front() and back() need at least one band, so an empty table stops after the count warning.
    if (d.empty()) return;
    if (d.front().low != kBandsLow || d.back().high != kBandsHigh)
        w.push_back(file + "bands cover " + range(d.front().low, d.back().high) + ", published " +
                    range(kBandsLow, kBandsHigh));
    for (std::size_t k = 1; k < d.size(); ++k) {
        if (d[k].br < d[k - 1].br)
            w.push_back(file + "band " + range(d[k].low, d[k].high) + " gives " + std::to_string(d[k].br) +
                        ", lower than the band before it");
        // Contiguity: a band 181-190 must be followed by one starting at 191; a start of 192 or
        // 190 warns.
        if (d[k].low != d[k - 1].high + 1)
            w.push_back(file + "band " + range(d[k].low, d[k].high) + " does not follow the band before it");
    }
}

} // namespace

// Warnings come in a fixed order: key, male tables, female tables, then disclosure. Positions
// start at 1 because position 0 (V) has no BR table; its kTableShape row is a placeholder.
std::vector<std::string> checkInventoryShape(const Inventory& inventory) {
    std::vector<std::string> warnings;
    checkKey(inventory, warnings);
    for (int sex = 0; sex < 2; ++sex)
        for (int pos = 1; pos < kWorksheetScales; ++pos) checkTable(inventory, sex, pos, warnings);
    checkDisclosure(inventory, warnings);
    return warnings;
}

} // namespace zemtal
