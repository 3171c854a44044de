// Loads the inventory folder: item_key.csv, br_tables.csv and disclosure_br.csv.
// Files are UTF-8 (an optional BOM is skipped), CSV as scoring/csv.h reads it.
// Every malformed input is refused with "file:line: reason"; nothing here throws.
#include "scoring/inventory.h"

#include "scoring/catalogue.h"
#include "scoring/csv.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <string_view>
#include <system_error>

namespace zemtal {
namespace {

// Larger files are refused from their size alone, before any byte is read, since each file is held
// whole in memory.
constexpr std::size_t kMaxFileBytes = 16u * 1024u * 1024u;
constexpr int kMaxRaw = 32767; // raw scores are 16-bit counters

bool validUtf8(std::string_view s) {
    std::size_t i = 0;
    const std::size_t n = s.size();
    while (i < n) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        int len = 0;
        unsigned min = 0;
        unsigned cp = 0;
        // The lead byte sets the sequence length and the smallest code point that length may
        // carry. Stray continuation bytes and lead bytes from 0xF8 up match no branch and are
        // refused.
        if ((c & 0xE0) == 0xC0) {
            len = 2;
            cp = c & 0x1F;
            min = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            cp = c & 0x0F;
            min = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            cp = c & 0x07;
            min = 0x10000;
        } else
            return false;
        if (i + len > n) return false;
        for (int k = 1; k < len; ++k) {
            const auto d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        // Refuses overlong forms, surrogates and values past the Unicode range. Example: C0 80
        // decodes to 0, below the minimum 0x80, so it fails.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += len;
    }
    return true;
}

enum class IntResult { Ok, Empty, NotNumber, TooLarge };

IntResult parseInt(std::string_view s, int& value) {
    if (s.empty()) return IntResult::Empty;
    const char* first = s.data();
    const char* last = s.data() + s.size();
    if (*first == '+') ++first; // from_chars takes '-' but not '+'
    // After one plus is stripped, "+", "++5" and "+-5" are refused; a lone leading minus is left
    // to from_chars.
    if (first == last || *first == '+' || (first != s.data() && *first == '-')) return IntResult::NotNumber;
    const auto [ptr, ec] = std::from_chars(first, last, value);
    if (ec == std::errc::result_out_of_range) return IntResult::TooLarge;
    // Anything from_chars cannot take, such as a leading space, or text left after the digits,
    // such as "12a", is not a number.
    if (ec != std::errc() || ptr != last) return IntResult::NotNumber;
    return IntResult::Ok;
}

// A number column: refuses empty, non-numeric and out-of-range values.
std::optional<std::string> readNumber(std::string_view column, std::string_view text, int lo, int hi,
                                      int& value) {
    switch (parseInt(text, value)) {
    case IntResult::Empty:
        return std::string(column) + " is empty";
    case IntResult::NotNumber:
        return std::string(column) + " \"" + std::string(text) + "\" is not a whole number";
    case IntResult::TooLarge:
        // value holds nothing usable here, so the message quotes the column text instead of a
        // number.
        return std::string(column) + " " + std::string(text) + " is out of range " + std::to_string(lo) +
               ".." + std::to_string(hi);
    case IntResult::Ok:
        break;
    }
    // In range for int but outside lo..hi: for example, an item of 176 is refused against 1..175.
    if (value < lo || value > hi)
        return std::string(column) + " " + std::to_string(value) + " is out of range " + std::to_string(lo) +
               ".." + std::to_string(hi);
    return std::nullopt;
}

// Holds one inventory file's records and a single error message in the form path:line: reason,
// used by every loader below.
class CsvFile {
public:
    CsvFile(const std::filesystem::path& dir, const char* name) : path_((dir / name).string()) {}

    // Reads and splits the file and checks its header; false with error() set on refusal.
    bool load(const std::vector<std::string_view>& header) {
        std::error_code ec;
        const std::filesystem::path p(path_);
        if (!std::filesystem::is_regular_file(p, ec)) return fail(0, "missing file");
        const auto size = std::filesystem::file_size(p, ec);
        if (ec) return fail(0, "cannot read the file");
        if (size > kMaxFileBytes) return fail(0, "file is too large");
        std::ifstream in(p, std::ios::binary);
        if (!in) return fail(0, "cannot open the file");
        std::string text(static_cast<std::size_t>(size), '\0');
        in.read(text.data(), static_cast<std::streamsize>(size));
        // A read that returns fewer bytes than the size reported is refused rather than parsed
        // short.
        if (static_cast<std::uintmax_t>(in.gcount()) != size) return fail(0, "cannot read the file");
        std::string_view body(text);
        if (body.substr(0, 3) == "\xEF\xBB\xBF") body.remove_prefix(3);
        // The mark is removed first because its bytes are not text; it holds no line end, so line
        // numbers stay the same.
        if (!validUtf8(body)) return fail(firstBadUtf8Line(body), "not valid UTF-8 text");
        if (auto bad = readCsv(body, records_)) return fail(bad->line, bad->reason);
        std::string expected;
        for (std::size_t k = 0; k < header.size(); ++k) {
            if (k) expected += ',';
            expected += header[k];
        }
        // readCsv leaves out blank lines, so a file holding only blank lines is also reported as
        // empty.
        if (records_.empty()) return fail(1, "empty file, expected the header " + expected);
        const CsvRecord& h = records_.front();
        bool same = h.fields.size() == header.size();
        // Header fields must match exactly, case and spaces included; a missing or extra column
        // fails the size test.
        for (std::size_t k = 0; same && k < header.size(); ++k) same = h.fields[k] == header[k];
        if (!same) return fail(h.line, "wrong header, expected " + expected);
        // Every data record has the header's columns.
        for (std::size_t k = 1; k < records_.size(); ++k) {
            if (records_[k].fields.size() != header.size())
                return fail(records_[k].line, "expected " + std::to_string(header.size()) +
                                                  " columns, found " +
                                                  std::to_string(records_[k].fields.size()));
        }
        // Loaders report faults about the file as a whole, such as no entries at all, on this last
        // record's line.
        lastLine_ = records_.back().line;
        return true;
    }

    const std::vector<CsvRecord>& records() const { return records_; }
    long long lastLine() const { return lastLine_; }

    // Public so the loaders can report their own record faults in the same form; a line of 0 or
    // less leaves the number out.
    bool fail(long long line, const std::string& reason) {
        error_ = line > 0 ? path_ + ":" + std::to_string(line) + ": " + reason : path_ + ": " + reason;
        return false;
    }
    const std::string& error() const { return error_; }

private:
    static int firstBadUtf8Line(std::string_view body) {
        // Find the line of the first invalid sequence by checking line by line.
        int line = 1;
        std::size_t start = 0;
        // Called only after the whole body failed. LF is never a continuation byte, so no bad
        // sequence spans two lines and some single line fails alone.
        while (start <= body.size()) {
            std::size_t end = body.find('\n', start);
            if (end == std::string_view::npos) end = body.size();
            if (!validUtf8(body.substr(start, end - start))) return line;
            ++line;
            start = end + 1;
        }
        return line;
    }

    std::string path_;
    std::vector<CsvRecord> records_;
    std::string error_;
    long long lastLine_ = 1;
};

bool loadKey(const std::filesystem::path& dir, Inventory& inv, std::string& error) {
    CsvFile file(dir, "item_key.csv");
    if (!file.load({"scale", "item", "keyed", "weight"})) {
        error = file.error();
        return false;
    }
    const auto& recs = file.records();
    // The header is the first record, so data starts at index 1.
    inv.key.reserve(recs.size());
    for (std::size_t k = 1; k < recs.size(); ++k) {
        const CsvRecord& r = recs[k];
        KeyEntry e{};
        // worksheetPosOf gives -1 for X and for unknown codes, so X cannot be keyed; V, at
        // position 0, is accepted.
        e.scale = worksheetPosOf(r.fields[0]);
        if (e.scale < 0) {
            file.fail(r.line, "unknown scale code \"" + r.fields[0] + "\"");
            error = file.error();
            return false;
        }
        if (auto why = readNumber("item", r.fields[1], 1, kItems, e.item)) {
            file.fail(r.line, *why);
            error = file.error();
            return false;
        }
        if (r.fields[2] != "1" && r.fields[2] != "2") {
            file.fail(r.line, "keyed answer \"" + r.fields[2] + "\" is neither 1 nor 2");
            error = file.error();
            return false;
        }
        // keyed keeps the character '1' or '2' itself, not its number value.
        e.keyed = r.fields[2][0];
        if (auto why = readNumber("weight", r.fields[3], 1, 3, e.weight)) {
            file.fail(r.line, *why);
            error = file.error();
            return false;
        }
        inv.key.push_back(e);
    }
    // A file holding only the header reaches this point; the fault is placed on its last line.
    if (inv.key.empty()) {
        file.fail(file.lastLine(), "no key entries");
        error = file.error();
        return false;
    }
    return true;
}

std::string tableName(int sex, int pos) {
    // Sex 0 is the male table and 1 the female one, as loadTables sets them from M and F.
    return std::string(sex == 0 ? "M " : "F ") + std::string(scaleAtWorksheetPos(pos).code);
}

bool loadTables(const std::filesystem::path& dir, Inventory& inv, std::string& error) {
    CsvFile file(dir, "br_tables.csv");
    if (!file.load({"sex", "scale", "kind", "low", "high", "br", "notice"})) {
        error = file.error();
        return false;
    }
    auto refuse = [&](long long line, const std::string& reason) {
        file.fail(line, reason);
        error = file.error();
        return false;
    };

    // firstLine keeps 0 for a table with no row yet, which is safe because record lines start at
    // 1.
    std::array<std::array<bool, 25>, 2> hasCeiling{};
    std::array<std::array<long long, 25>, 2> firstLine{};
    const auto& recs = file.records();
    for (std::size_t k = 1; k < recs.size(); ++k) {
        const CsvRecord& r = recs[k];
        const auto& f = r.fields;
        int sex;
        if (f[0] == "M")
            sex = 0;
        else if (f[0] == "F")
            sex = 1;
        else
            return refuse(r.line, "sex \"" + f[0] + "\" is neither M nor F");
        const int pos = worksheetPosOf(f[1]);
        // Refuses position 0 as well as -1, so only Y through PP (positions 1..24) can have
        // tables.
        if (pos < 1) return refuse(r.line, "unknown scale code \"" + f[1] + "\"");
        BrTable& table = inv.tables[sex][pos];
        if (!firstLine[sex][pos]) firstLine[sex][pos] = r.line;
        int br = 0;
        // br and the notice are checked on every row before its kind is known, so a bad br is
        // refused even on a row of an unknown kind.
        if (auto why = readNumber("br", f[5], 0, 121, br)) return refuse(r.line, *why);
        if (!validUtf8(f[6])) return refuse(r.line, "notice is not valid UTF-8");

        if (f[2] == "entry") {
            BrEntry e{};
            if (auto why = readNumber("low", f[3], 0, kMaxRaw, e.low)) return refuse(r.line, *why);
            if (auto why = readNumber("high", f[4], 0, kMaxRaw, e.high)) return refuse(r.line, *why);
            if (e.low > e.high)
                return refuse(r.line,
                              "low " + std::to_string(e.low) + " is above high " + std::to_string(e.high));
            if (!f[6].empty()) return refuse(r.line, "notice must be empty in an entry");
            e.br = br;
            table.entries.push_back(e);
        } else if (f[2] == "floor") {
            // Only male tables may carry a floor rule; a second one is refused through the
            // optional already being set.
            if (sex == 1) return refuse(r.line, "a female table has no floor rule");
            if (table.floor) return refuse(r.line, "second floor rule for " + tableName(sex, pos));
            if (!f[4].empty()) return refuse(r.line, "high must be empty in a floor rule");
            BrRule rule{};
            if (auto why = readNumber("low", f[3], 0, kMaxRaw, rule.bound)) return refuse(r.line, *why);
            rule.br = br;
            rule.notice = f[6];
            table.floor = std::move(rule);
        } else if (f[2] == "ceiling") {
            // Ceilings are counted in hasCeiling, and the check after the loop uses that same
            // record.
            if (hasCeiling[sex][pos]) return refuse(r.line, "second ceiling rule for " + tableName(sex, pos));
            if (!f[3].empty()) return refuse(r.line, "low must be empty in a ceiling rule");
            BrRule rule{};
            if (auto why = readNumber("high", f[4], 0, kMaxRaw, rule.bound)) return refuse(r.line, *why);
            rule.br = br;
            rule.notice = f[6];
            table.ceiling = std::move(rule);
            hasCeiling[sex][pos] = true;
        } else {
            return refuse(r.line, "kind \"" + f[2] + "\" is not entry, floor or ceiling");
        }
    }
    // A table with no rows at all is reported on the file's last line, other gaps on the table's
    // first row. The order and overlap of entries are not checked here.
    for (int sex = 0; sex < 2; ++sex) {
        for (int pos = 1; pos < kWorksheetScales; ++pos) {
            const BrTable& t = inv.tables[sex][pos];
            if (!firstLine[sex][pos]) return refuse(file.lastLine(), "missing table " + tableName(sex, pos));
            if (!hasCeiling[sex][pos])
                return refuse(firstLine[sex][pos], "table " + tableName(sex, pos) + " has no ceiling rule");
            if (t.entries.empty())
                return refuse(firstLine[sex][pos], "table " + tableName(sex, pos) + " has no entries");
        }
    }
    return true;
}

bool loadDisclosure(const std::filesystem::path& dir, Inventory& inv, std::string& error) {
    CsvFile file(dir, "disclosure_br.csv");
    if (!file.load({"low", "high", "br"})) {
        error = file.error();
        return false;
    }
    auto refuse = [&](long long line, const std::string& reason) {
        file.fail(line, reason);
        error = file.error();
        return false;
    };
    const auto& recs = file.records();
    for (std::size_t k = 1; k < recs.size(); ++k) {
        const CsvRecord& r = recs[k];
        DisclosureBand b{};
        // X is at most a few thousand; the bounds leave room for any sound table.
        if (auto why = readNumber("low", r.fields[0], 0, 100000, b.low)) return refuse(r.line, *why);
        if (auto why = readNumber("high", r.fields[1], 0, 100000, b.high)) return refuse(r.line, *why);
        if (auto why = readNumber("br", r.fields[2], 0, 100, b.br)) return refuse(r.line, *why);
        if (b.low > b.high)
            return refuse(r.line,
                          "low " + std::to_string(b.low) + " is above high " + std::to_string(b.high));
        if (!inv.disclosure.empty()) {
            const DisclosureBand& prev = inv.disclosure.back();
            // Bands must continue the previous one exactly. Example: after 0-10, 11-20 passes,
            // 5-20 overlaps and 12-20 leaves a gap.
            if (b.low <= prev.high && b.high >= prev.low)
                return refuse(r.line, "band " + std::to_string(b.low) + "-" + std::to_string(b.high) +
                                          " overlaps the band before it");
            if (b.low < prev.low)
                return refuse(r.line, "band " + std::to_string(b.low) + "-" + std::to_string(b.high) +
                                          " is out of order (bands must ascend)");
            if (b.low != prev.high + 1)
                return refuse(r.line, "gap between " + std::to_string(prev.high) + " and " +
                                          std::to_string(b.low) + " (bands must be contiguous)");
        }
        inv.disclosure.push_back(b);
    }
    if (inv.disclosure.empty()) return refuse(file.lastLine(), "no bands");
    return true;
}

} // namespace

// The files are loaded in order and the first refusal returns with error set; inventory is
// assigned only after every file loaded.
InventoryLoad loadInventory(const std::filesystem::path& dir) {
    InventoryLoad result;
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) {
        result.error = dir.string() + ": not an inventory folder (missing folder)";
        return result;
    }
    Inventory inv;
    if (!loadKey(dir, inv, result.error)) return result;
    if (!loadTables(dir, inv, result.error)) return result;
    if (!loadDisclosure(dir, inv, result.error)) return result;
    // The key's row order carries no meaning. Held in item order, consecutive entries
    // feed different scales, which keeps raw scoring free of a serial chain of updates to
    // one counter (about twice as fast as the file's usual scale-by-scale order).
    std::stable_sort(inv.key.begin(), inv.key.end(),
                     [](const KeyEntry& a, const KeyEntry& b) { return a.item < b.item; });
    // Only the file's presence counts; an error while checking reads as absent.
    inv.demo = std::filesystem::exists(dir / "DEMO", ec);
    // Runs on the sorted key, after every file has passed its checks.
    prepareInventory(inv);
    result.inventory = std::move(inv);
    return result;
}

} // namespace zemtal
