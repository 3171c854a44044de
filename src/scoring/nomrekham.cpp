// Raw scores: the item key applied to the answer sheet.
#include <array>
#include <cstdint>
#include <string>

#include "engine.h"

namespace zemtal {

void ScoreRaw(ScoreSheet& sheet, const Inventory& inventory) {
    // An answer scores only when its text is exactly "1" or "2"; anything else
    // (empty, " 1", a letter) scores nothing on any scale.
    std::array<char, kItems + 1> answer{};
    for (int n = 1; n <= kItems; ++n) {
        const std::string& text = sheet.answer(n);
        answer[n] = (text.size() == 1 && (text[0] == '1' || text[0] == '2')) ? text[0] : 0;
    }
    std::array<std::int16_t, kWorksheetScales> counter{};
    // Branch-free: answers are unpredictable, so a comparison that only selects the
    // weight keeps the loop fast.
    for (const KeyEntry& entry : inventory.key)
        counter[entry.scale] = static_cast<std::int16_t>(
            counter[entry.scale] + entry.weight * (answer[entry.item] == entry.keyed));
    for (int pos = 0; pos < kWorksheetScales; ++pos)
        sheet[rawField(pos)] = std::to_string(counter[pos]);
}

} // namespace zemtal
