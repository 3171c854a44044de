// Raw scores: the item key applied to the answer sheet.
#include <array>
#include <cstdint>
#include <cstring>
#include <string>

#include "scoring/engine.h"

namespace zemtal {
namespace {

// Eight lanes of a prepared weight row: a row is four of them. Sixteen bytes is the vector
// width every target has, so the four sums stay in registers.
typedef std::uint16_t EightLanes __attribute__((vector_size(16)));
static_assert(4 * sizeof(EightLanes) == sizeof(PreparedInventory::WeightRow));

inline EightLanes load(const char* bytes) {
    EightLanes lanes;
    std::memcpy(&lanes, bytes, sizeof lanes);
    return lanes;
}

// 1 for "1", 2 for "2", 0 otherwise.
inline unsigned answerCode(const std::string& text) {
    return (text.size() == 1 && (text[0] == '1' || text[0] == '2')) ? static_cast<unsigned>(text[0] - '0')
                                                                    : 0u;
}

} // namespace

void ScoreRaw(ScoreSheet& sheet, const Inventory& inventory) {
    // An answer scores only when its text is exactly "1" or "2"; anything else
    // (empty, " 1", a letter) scores nothing on any scale.
    std::array<std::int16_t, kWorksheetScales> counter{};
    if (const PreparedInventory* prepared = inventory.prepared.get()) {
        // Each item adds its whole row of weights at once, in four named sums so that
        // they stay in registers.
        EightLanes s0 = {}, s1 = {}, s2 = {}, s3 = {};
        const auto* rows = prepared->weights.data();
        for (int n = 1; n <= kItems; ++n) {
            const auto* row =
                reinterpret_cast<const char*>(rows[n][answerCode(sheet.answer(n))].lanes.data());
            s0 += load(row);
            s1 += load(row + 16);
            s2 += load(row + 32);
            s3 += load(row + 48);
        }
        const EightLanes sums[4] = {s0, s1, s2, s3};
        for (int pos = 0; pos < kWorksheetScales; ++pos)
            counter[pos] = static_cast<std::int16_t>(sums[pos / 8][pos % 8]);
    } else {
        std::array<std::uint8_t, kItems + 1> code{};
        for (int n = 1; n <= kItems; ++n) code[n] = static_cast<std::uint8_t>(answerCode(sheet.answer(n)));
        // Branch-free: answers are unpredictable, so a comparison that only selects the
        // weight keeps the loop fast.
        for (const KeyEntry& entry : inventory.key)
            counter[entry.scale] = static_cast<std::int16_t>(
                counter[entry.scale] + entry.weight * (code[entry.item] == entry.keyed - '0'));
    }
    for (int pos = 0; pos < kWorksheetScales; ++pos) sheet.setWhole(rawField(pos), counter[pos]);
}

} // namespace zemtal
