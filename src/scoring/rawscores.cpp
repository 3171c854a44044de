// Raw scores: the item key applied to the answer sheet.
#include <array>
#include <cstdint>
#include <string>

#include "scoring/engine.h"

namespace zemtal {

void ScoreRaw(ScoreSheet& sheet, const Inventory& inventory) {
    // An answer scores only when its text is exactly "1" or "2"; anything else
    // (empty, " 1", a letter) scores nothing on any scale.
    std::array<std::uint8_t, kItems + 1> code{}; // 1 for "1", 2 for "2", 0 otherwise
    for (int n = 1; n <= kItems; ++n) {
        const std::string& text = sheet.answer(n);
        code[n] = (text.size() == 1 && (text[0] == '1' || text[0] == '2')) ? text[0] - '0' : 0;
    }
    std::array<std::int16_t, kWorksheetScales> counter{};
    if (const PreparedInventory* prepared = inventory.prepared.get()) {
        // Each item adds its whole row of weights at once.
        std::array<std::uint16_t, 32> sum{};
        for (int n = 1; n <= kItems; ++n) {
            const auto& add = prepared->weights[n][code[n]];
            for (std::size_t pos = 0; pos < sum.size(); ++pos)
                sum[pos] = static_cast<std::uint16_t>(sum[pos] + add[pos]);
        }
        for (int pos = 0; pos < kWorksheetScales; ++pos) counter[pos] = static_cast<std::int16_t>(sum[pos]);
    } else {
        // Branch-free: answers are unpredictable, so a comparison that only selects the
        // weight keeps the loop fast.
        for (const KeyEntry& entry : inventory.key)
            counter[entry.scale] = static_cast<std::int16_t>(
                counter[entry.scale] + entry.weight * (code[entry.item] == entry.keyed - '0'));
    }
    for (int pos = 0; pos < kWorksheetScales; ++pos) sheet[rawField(pos)] = std::to_string(counter[pos]);
}

} // namespace zemtal
