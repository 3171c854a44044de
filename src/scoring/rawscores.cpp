// Raw scores: the item key applied to the answer sheet.
#include <array>
#include <cstdint>
#include <cstring>
#include <string>

#include "scoring/engine.h"

namespace zemtal {
namespace {

// One prepared weight row as a vector of 32 lanes: the compiler adds it with the widest
// vector instructions the target has.
typedef std::uint16_t WeightLanes __attribute__((vector_size(64)));
static_assert(sizeof(WeightLanes) == sizeof(PreparedInventory::WeightRow));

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
        // Each item adds its whole row of weights at once.
        WeightLanes sum = {};
        const auto* rows = prepared->weights.data();
        for (int n = 1; n <= kItems; ++n) {
            WeightLanes add;
            std::memcpy(&add, &rows[n][answerCode(sheet.answer(n))], sizeof add);
            sum += add;
        }
        for (int pos = 0; pos < kWorksheetScales; ++pos) counter[pos] = static_cast<std::int16_t>(sum[pos]);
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
