#pragma once
// The scale catalogue: the 26 scores with their codes, names, groups and their
// positions in the three orders (worksheet position, chart row, name slot).
#include <array>
#include <string_view>

namespace zemtal {

enum class Lang { Persian, English };

enum class ScaleGroup {
    None,
    ModifyingIndices,
    ClinicalPersonalityPatterns,
    SeverePersonalityPathology,
    ClinicalSyndromes,
    SevereClinicalSyndromes,
};

struct Scale {
    std::string_view code;
    int worksheetPos;             // 0..24; -1 for X
    int chartRow;                 // 0..24; -1 for V
    int nameSlot;                 // 0..24; -1 for V
    std::string_view persianName; // empty for V
    std::string_view englishName; // empty for V
    ScaleGroup group;
};

inline constexpr int kWorksheetScales = 25; // V, Y, Z, 1 ... PP
inline constexpr int kChartRows = 25;       // X, Y, Z, 1 ... PP
inline constexpr int kItems = 175;

// All 26 entries: V first, then X, then Y, Z, 1 ... PP.
const std::array<Scale, 26>& scaleCatalogue();

const Scale* scaleByCode(std::string_view code); // nullptr when unknown
const Scale& scaleAtWorksheetPos(int pos);       // 0..24
const Scale& scaleAtChartRow(int row);           // 0..24
const Scale& scaleAtNameSlot(int slot);          // 0..24
// Worksheet position of a code, or -1 (X and unknown codes).
int worksheetPosOf(std::string_view code);

std::string_view scaleName(const Scale& scale, Lang lang);

// Group headings in heading-slot order: modifying indices, severe personality pathology,
// clinical syndromes, severe clinical syndromes, clinical personality patterns.
std::string_view headingText(int slot, Lang lang);
ScaleGroup headingGroup(int slot);

// The five inpatient statuses in list order.
inline constexpr std::array<std::string_view, 5> kInpatientStatuses = {
    "غير بستري", "بستري کمتر از يک هفته", "بستري يک تا چهار هفته", "بستري بيشتر از چهار هفته", "نميدانم",
};
inline constexpr std::string_view kSexMale = "مرد";
inline constexpr std::string_view kSexFemale = "زن";

} // namespace zemtal
