#pragma once
// The inventory's data: the scoring key, the 48 BR tables and the disclosure BR table.
// Loaded from CSV files in one inventory folder (item_key.csv, br_tables.csv,
// disclosure_br.csv); a folder holding a file named DEMO is the invented demo set.
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zemtal {

struct KeyEntry {
    int scale;  // worksheet position 0..24
    int item;   // 1..175
    char keyed; // '1' or '2'
    int weight; // 1, 2 or 3
};

struct BrEntry {
    int low;
    int high;
    int br;
};

struct BrRule {
    int bound; // floor: applies below it; ceiling: applies above it
    int br;
    std::string notice; // empty: nothing shown
};

struct BrTable {
    std::vector<BrEntry> entries; // tried in order, the first that contains the raw score wins
    std::optional<BrRule> floor;
    BrRule ceiling{};
};

struct DisclosureBand {
    int low;
    int high;
    int br;
};

enum class Sex { Male = 0, Female = 1 };

// Look-up tables derived from the key and the BR tables, so that scoring a client does not
// search them. prepareInventory() builds them; the loader prepares what it loads. Whoever
// changes the key or the tables of a prepared inventory prepares it again (or resets
// `prepared`): scoring trusts these tables as they are.
struct PreparedInventory {
    // What one answer adds to each worksheet scale, one lane per scale (lanes 25..31 stay 0),
    // aligned so that a row is added as a whole.
    struct alignas(64) WeightRow {
        std::array<std::uint16_t, 32> lanes;
    };
    // weights[n][c]: the row of item n for answer code c = 1 for "1", 2 for "2", 0 for
    // anything else (adds nothing).
    std::vector<std::array<WeightRow, 3>> weights;
    // The outcome of a BR table for each whole raw score 0 .. size - 1.
    struct Cell {
        std::int16_t br;      // below 0: nothing applies, the field keeps its text
        std::uint8_t notices; // 1: the floor notice, 2: the ceiling notice (both: floor first)
    };
    std::array<std::array<std::vector<Cell>, 25>, 2> cells; // [sex][worksheet position]
};

struct Inventory {
    std::vector<KeyEntry> key; // loaded in item order (stable); the file's row order is free
    // tables[sex][worksheet position]; position 0 (V) is unused.
    std::array<std::array<BrTable, 25>, 2> tables;
    std::vector<DisclosureBand> disclosure; // ascending, contiguous
    bool demo = false;
    std::shared_ptr<const PreparedInventory> prepared; // null: scoring searches the tables

    const BrTable& table(Sex sex, int pos) const { return tables[static_cast<int>(sex)][pos]; }
};

struct InventoryLoad {
    std::optional<Inventory> inventory;
    std::string error; // "file:line: reason" when refused
};

// Loads and validates the three files; refuses a malformed file with file, line and reason.
InventoryLoad loadInventory(const std::filesystem::path& dir);

// Builds `prepared` from the key and the tables (left null when the key's weights do not
// fit the look-up tables, which only a nonsensical key could cause).
void prepareInventory(Inventory& inventory);

// What a BR table gives for a raw score: the BR when anything applies, and the floor and
// ceiling notices to show (null when none), in that order.
struct TableOutcome {
    bool applied = false;
    int br = 0;
    const std::string* floorNotice = nullptr;
    const std::string* ceilingNotice = nullptr;
};
TableOutcome applyTable(const BrTable& table, double raw);

// Compares a loaded inventory with the published shape; every deviation is one warning.
std::vector<std::string> checkInventoryShape(const Inventory& inventory);

} // namespace zemtal
