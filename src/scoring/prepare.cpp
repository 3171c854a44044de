// The look-up tables that spare scoring a search of the key and the BR tables.
#include <algorithm>
#include <limits>
#include <memory>

#include "scoring/catalogue.h"
#include "scoring/inventory.h"

namespace zemtal {
namespace {

constexpr int kLargestLookedUpRaw = 4095; // higher raw scores are rare enough to search for

} // namespace

void prepareInventory(Inventory& inventory) {
    inventory.prepared.reset();
    auto prepared = std::make_shared<PreparedInventory>();

    prepared->weights.assign(kItems + 1, {});
    for (const KeyEntry& entry : inventory.key) {
        if (entry.item < 1 || entry.item > kItems || entry.scale < 0 || entry.scale >= kWorksheetScales ||
            (entry.keyed != '1' && entry.keyed != '2'))
            return; // not a key the loader would accept: scoring searches it instead
        std::uint16_t& slot = prepared->weights[entry.item][entry.keyed - '0'].lanes[entry.scale];
        if (entry.weight < 0 || slot + entry.weight > std::numeric_limits<std::uint16_t>::max()) return;
        slot = static_cast<std::uint16_t>(slot + entry.weight);
    }

    for (int sex = 0; sex < 2; ++sex) {
        for (int pos = 1; pos < kWorksheetScales; ++pos) {
            const BrTable& table = inventory.tables[sex][pos];
            int highest = table.ceiling.bound;
            if (table.floor) highest = std::max(highest, table.floor->bound);
            for (const BrEntry& e : table.entries) highest = std::max(highest, e.high);
            const int size = std::clamp(highest + 2, 1, kLargestLookedUpRaw + 1);
            std::vector<PreparedInventory::Cell> cells(static_cast<std::size_t>(size));
            bool fits = true;
            for (int raw = 0; raw < size && fits; ++raw) {
                const TableOutcome out = applyTable(table, raw);
                fits = !out.applied || (out.br >= 0 && out.br <= std::numeric_limits<std::int16_t>::max());
                cells[static_cast<std::size_t>(raw)] = {
                    static_cast<std::int16_t>(out.applied ? out.br : -1),
                    static_cast<std::uint8_t>((out.floorNotice ? 1 : 0) | (out.ceilingNotice ? 2 : 0))};
            }
            if (fits) prepared->cells[sex][pos] = std::move(cells); // else: searched per client
        }
    }
    inventory.prepared = std::move(prepared);
}

} // namespace zemtal
