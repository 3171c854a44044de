#include "scoresheet.h"

#include <charconv>
#include <cmath>
#include <string>

namespace zemtal {
namespace {

constexpr std::string_view kFieldNames[] = {
#define ZEMTAL_FIELD_NAME(id, name) name,
    ZEMTAL_SHEET_FIELDS(ZEMTAL_FIELD_NAME)
#undef ZEMTAL_FIELD_NAME
};
static_assert(std::size(kFieldNames) == static_cast<std::size_t>(kFieldCount));

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

} // namespace

std::string_view fieldName(Field f) { return kFieldNames[static_cast<int>(f)]; }

std::optional<Field> fieldByName(std::string_view name) {
    for (int i = 0; i < kFieldCount; ++i)
        if (kFieldNames[i] == name) return static_cast<Field>(i);
    return std::nullopt;
}

void ScoreSheet::clear() {
    auto emptyRange = [this](Field first, Field last) {
        for (int i = static_cast<int>(first); i <= static_cast<int>(last); ++i) fields_[i].clear();
    };
    emptyRange(Field::MV, Field::BRpp);      // raw scores and BR from table
    emptyRange(Field::AF1, Field::BRNN24);   // the seven adjustment stages and the final row
    invalidNoticeVisible = false;
}

double leadingNumber(std::string_view text) {
    std::string number;
    number.reserve(text.size());
    bool signSeen = false, digitSeen = false, pointSeen = false;
    for (char c : text) {
        if (isBlank(c)) continue;
        if ((c == '-' || c == '+') && !signSeen && !digitSeen && !pointSeen) {
            signSeen = true;
            if (c == '-') number.push_back('-');
        } else if (c >= '0' && c <= '9') {
            digitSeen = true;
            number.push_back(c);
        } else if (c == '.' && !pointSeen) {
            pointSeen = true;
            number.push_back('.');
        } else {
            break;
        }
    }
    if (!digitSeen) return 0.0;
    double value = 0.0;
    const char* begin = number.data();
    // from_chars refuses a leading '.', so give it a zero.
    std::string padded;
    if (number.starts_with(".") || number.starts_with("-.")) {
        padded = number;
        padded.insert(number[0] == '-' ? 1 : 0, "0");
        begin = padded.data();
        auto [ptr, ec] = std::from_chars(begin, begin + padded.size(), value);
        (void)ptr;
        return ec == std::errc() ? value : 0.0;
    }
    auto [ptr, ec] = std::from_chars(begin, begin + number.size(), value);
    (void)ptr;
    return ec == std::errc() ? value : 0.0;
}

std::string numberText(double value) {
    if (value == 0.0) return "0";
    if (std::trunc(value) == value && std::fabs(value) < 1e15)
        return std::to_string(static_cast<long long>(value));
    char buffer[64];
    auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec != std::errc()) return "0";
    return std::string(buffer, ptr);
}

std::string blankNumberText(double value) {
    return value >= 0 ? " " + numberText(value) : numberText(value);
}

double roundHalfEven(double value) {
    const double low = std::floor(value);
    const double fraction = value - low;
    if (fraction > 0.5) return low + 1;
    if (fraction < 0.5) return low == 0.0 ? 0.0 : low;
    return std::fmod(low, 2.0) == 0.0 ? low : low + 1;
}

} // namespace zemtal
