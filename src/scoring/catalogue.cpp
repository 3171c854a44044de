/*
 * Holds a fixed table of 26 scales with their codes, names in two languages and groups, plus five
 * group headings, and answers lookups over them. Worksheet positions and chart rows are resolved
 * by index into the table, while codes and name slots are found by linear search. Names and
 * headings are returned in Persian or English by the requested language, any language other than
 * Persian giving English.
 */
#include "scoring/catalogue.h"

#include <cassert>

namespace zemtal {
namespace {

// scaleAtWorksheetPos and scaleAtChartRow index this array directly, so entries must keep this
// order: V, then X, then Y through PP; the lookups by code and by name slot search the stored
// fields instead.
const std::array<Scale, 26> kScales = {
    Scale{"V", 0, -1, -1, "", "", ScaleGroup::None},
    Scale{"X", -1, 0, 22, "افشا", "DISCLOSURE", ScaleGroup::ModifyingIndices},
    Scale{"Y", 1, 1, 23, "مطلوبيت", "DESIRABILITY", ScaleGroup::ModifyingIndices},
    Scale{"Z", 2, 2, 24, "بد نمايي ", "DEBASEMENT", ScaleGroup::ModifyingIndices},
    Scale{"1", 3, 3, 0, "اسكيزوئيد", "SCHIZOID", ScaleGroup::ClinicalPersonalityPatterns},
    Scale{"2", 4, 4, 1, "دوري گزين", "AVOIDANT", ScaleGroup::ClinicalPersonalityPatterns},
    Scale{"3", 5, 5, 2, "وابسته", "DEPENDENT", ScaleGroup::ClinicalPersonalityPatterns},
    Scale{"4", 6, 6, 3, "نمايشي", "HISTRIONIC", ScaleGroup::ClinicalPersonalityPatterns},
    Scale{"5", 7, 7, 4, "خود شيفته", "NARCISSISTIC", ScaleGroup::ClinicalPersonalityPatterns},
    Scale{"6A", 8, 8, 5, "ضداجتماعي", "ANTISOCIAL", ScaleGroup::ClinicalPersonalityPatterns},
    Scale{"6B", 9, 9, 6, "ديگر آزار", "AGGRESSIVE/SADISTIC", ScaleGroup::ClinicalPersonalityPatterns},
    Scale{"7", 10, 10, 7, "وسواسي", "COMPULSIVE", ScaleGroup::ClinicalPersonalityPatterns},
    Scale{"8A", 11, 11, 8, "منفي گرا", "PASSIVE/AGGRESSIVE", ScaleGroup::ClinicalPersonalityPatterns},
    Scale{"8B", 12, 12, 9, "خودآزار", "SELF DEFEATING", ScaleGroup::ClinicalPersonalityPatterns},
    Scale{"S", 13, 13, 10, "اسکيزوتايپال", "SCHIZOTYPAL", ScaleGroup::SeverePersonalityPathology},
    Scale{"C", 14, 14, 11, "مرزي", "BORDERLINE", ScaleGroup::SeverePersonalityPathology},
    Scale{"P", 15, 15, 12, "پارانوئيد", "PARANOID", ScaleGroup::SeverePersonalityPathology},
    Scale{"A", 16, 16, 13, "اختلال اضطراب", "ANXIETY", ScaleGroup::ClinicalSyndromes},
    Scale{"H", 17, 17, 14, "شبه جسمي", "SOMATOFORM", ScaleGroup::ClinicalSyndromes},
    Scale{"N", 18, 18, 15, "مانيک", "BIPOLAR: MANIC", ScaleGroup::ClinicalSyndromes},
    Scale{"D", 19, 19, 16, "افسرده خويي", "DYSTHYMIA", ScaleGroup::ClinicalSyndromes},
    Scale{"B", 20, 20, 17, "وابستگي به الکل", "ALCOHOL DEPENDENCE", ScaleGroup::ClinicalSyndromes},
    Scale{"T", 21, 21, 18, "وابستگي به مواد", "DRUG DEPENDENCE", ScaleGroup::ClinicalSyndromes},
    Scale{"SS", 22, 22, 19, "اختلال تفکر", "THOUGHT DISORDER", ScaleGroup::SevereClinicalSyndromes},
    Scale{"CC", 23, 23, 20, "افسردگي اساسي", "MAJOR DEPRESSION", ScaleGroup::SevereClinicalSyndromes},
    Scale{"PP", 24, 24, 21, "اختلال هذياني", "DELUSIONAL DISORDER", ScaleGroup::SevereClinicalSyndromes},
};

// Pairs a heading slot's group with its text in both languages.
struct Heading {
    ScaleGroup group;
    std::string_view persian;
    std::string_view english;
};

// Heading slots 0..4, in the order the language switch assigns them.
const std::array<Heading, 5> kHeadings = {
    Heading{ScaleGroup::ModifyingIndices, "   شاخص هاي اصلاح   ", "MODIFYING INDICES"},
    Heading{ScaleGroup::SeverePersonalityPathology, " آسيبهاي  شديد شخصيتي   ",
            "SEVERE PERSONALITY PATHOLOGY"},
    Heading{ScaleGroup::ClinicalSyndromes, " سندرمهاي  باليني   ", "CLINICAL SYNDROMES"},
    Heading{ScaleGroup::SevereClinicalSyndromes, " سندرمهاي شديد باليني ", "SEVERE CLINICAL SYNDROMES"},
    Heading{ScaleGroup::ClinicalPersonalityPatterns, "الگوهاي  باليني  شخصيت  ",
            "CLINICAL PERSONALITY PATTERNS"},
};

// Returns the first entry, in table order, for which key is true, or nullptr when none is.
template <typename Key>
const Scale* findScale(Key key) {
    for (const Scale& s : kScales)
        if (key(s)) return &s;
    return nullptr;
}

} // namespace

const std::array<Scale, 26>& scaleCatalogue() {
    return kScales;
}

// Exact, case-sensitive match, so "6a" finds nothing and gives nullptr.
const Scale* scaleByCode(std::string_view code) {
    return findScale([code](const Scale& s) { return s.code == code; });
}

// The assert checks only in builds without NDEBUG. Position 1 skips X and returns Y at index 2.
const Scale& scaleAtWorksheetPos(int pos) {
    assert(pos >= 0 && pos < kWorksheetScales);
    // V is entry 0, X entry 1, then Y ... PP in worksheet order.
    return pos == 0 ? kScales[0] : kScales[pos + 1];
}

// Row 0 is X at index 1; V at index 0 is never returned.
const Scale& scaleAtChartRow(int row) {
    assert(row >= 0 && row < kChartRows);
    return kScales[row + 1];
}

// Slots do not follow table order, so this searches: slot 0 is scale 1 and slot 22 is X.
const Scale& scaleAtNameSlot(int slot) {
    assert(slot >= 0 && slot < kChartRows);
    return *findScale([slot](const Scale& s) { return s.nameSlot == slot; });
}

int worksheetPosOf(std::string_view code) {
    const Scale* s = scaleByCode(code);
    return s ? s->worksheetPos : -1;
}

std::string_view scaleName(const Scale& scale, Lang lang) {
    return lang == Lang::Persian ? scale.persianName : scale.englishName;
}

// at throws std::out_of_range for a slot outside 0..4, unlike the scale lookups, which only
// assert.
std::string_view headingText(int slot, Lang lang) {
    const Heading& h = kHeadings.at(slot);
    return lang == Lang::Persian ? h.persian : h.english;
}

ScaleGroup headingGroup(int slot) {
    return kHeadings.at(slot).group;
}

} // namespace zemtal
