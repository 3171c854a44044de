#pragma once
// The inventory's data: the scoring key, the 48 BR tables and the disclosure BR table.
// Loaded from CSV files in one inventory folder (item_key.csv, br_tables.csv,
// disclosure_br.csv); a folder holding a file named DEMO is the invented demo set.
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zemtal {

struct KeyEntry {
    int scale;    // worksheet position 0..24
    int item;     // 1..175
    char keyed;   // '1' or '2'
    int weight;   // 1, 2 or 3
};

struct BrEntry {
    int low;
    int high;
    int br;
};

struct BrRule {
    int bound;           // floor: applies below it; ceiling: applies above it
    int br;
    std::string notice;  // empty: nothing shown
};

struct BrTable {
    std::vector<BrEntry> entries;  // tried in order, the first that contains the raw score wins
    std::optional<BrRule> floor;
    BrRule ceiling{};
};

struct DisclosureBand {
    int low;
    int high;
    int br;
};

enum class Sex { Male = 0, Female = 1 };

struct Inventory {
    std::vector<KeyEntry> key;  // loaded in item order (stable); the file's row order is free
    // tables[sex][worksheet position]; position 0 (V) is unused.
    std::array<std::array<BrTable, 25>, 2> tables;
    std::vector<DisclosureBand> disclosure;  // ascending, contiguous
    bool demo = false;

    const BrTable& table(Sex sex, int pos) const { return tables[static_cast<int>(sex)][pos]; }
};

struct InventoryLoad {
    std::optional<Inventory> inventory;
    std::string error;  // "file:line: reason" when refused
};

// Loads and validates the three files; refuses a malformed file with file, line and reason.
InventoryLoad loadInventory(const std::filesystem::path& dir);

// Compares a loaded inventory with the published shape; every deviation is one warning.
std::vector<std::string> checkInventoryShape(const Inventory& inventory);

} // namespace zemtal
