/*
 * Implements the sheet's field names, its clearing, and the number-text rules the scoring chain
 * shares. TextCells calls formatHeldNumber the first time a held number is read as text, and
 * leadingNumber to read a stored text back as a number. ScoreSheet falls back to setNumberText and
 * setBlankNumberText for values that hold() refuses (fractions or values outside 32 bits).
 * roundHalfEven and roundTenths give the same tie rule for doubles and for exact tenths.
 */
#include "scoring/scoresheet.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace zemtal {
namespace {

// Built from the same macro as Field, so entry i is the name of Field i; the static_assert catches
// a mismatch in count.
constexpr std::string_view kFieldNames[] = {
#define ZEMTAL_FIELD_NAME(id, name) name,
    ZEMTAL_SHEET_FIELDS(ZEMTAL_FIELD_NAME)
#undef ZEMTAL_FIELD_NAME
};
static_assert(std::size(kFieldNames) == static_cast<std::size_t>(kFieldCount));

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

} // namespace

std::string_view fieldName(Field f) {
    return kFieldNames[static_cast<int>(f)];
}

// Exact, case-sensitive match against the sheet names, so the final row is found as "BRNN(0)", not
// "BRNN0".
std::optional<Field> fieldByName(std::string_view name) {
    for (int i = 0; i < kFieldCount; ++i)
        if (kFieldNames[i] == name) return static_cast<Field>(i);
    return std::nullopt;
}

void ScoreSheet::clear() {
    // Both ranges are inclusive and rely on the macro's order; Txtx and TxtBRx lie between BRpp
    // and AF1, and everything after BRNN(24) lies outside both ranges, so all of them survive.
    auto emptyRange = [this](Field first, Field last) {
        for (auto i = static_cast<std::size_t>(first); i <= static_cast<std::size_t>(last); ++i)
            fields_.setEmpty(i);
    };
    emptyRange(Field::MV, Field::BRpp);    // raw scores and BR from table
    emptyRange(Field::AF1, Field::BRNN24); // the seven adjustment stages and the final row
    invalidNoticeVisible = false;
}

void ScoreSheet::setNumberText(Field f, double value) {
    fields_[static_cast<std::size_t>(f)] = numberText(value);
}

void ScoreSheet::setBlankNumberText(Field f, double value) {
    fields_[static_cast<std::size_t>(f)] = blankNumberText(value);
}

void formatHeldNumber(std::string& text, TextForm form, std::int32_t number) {
    // Sixteen bytes cover a blank, a sign and the ten digits of any 32-bit value.
    char buffer[16];
    char* end = buffer;
    switch (form) {
    case TextForm::Text:
        return;
    case TextForm::Empty:
        text.clear();
        return;
    case TextForm::Whole:
        end = std::to_chars(buffer, buffer + sizeof buffer, number).ptr;
        break;
    case TextForm::BlankWhole:
        if (number >= 0) *end++ = ' ';
        end = std::to_chars(end, buffer + sizeof buffer, number).ptr;
        break;
    case TextForm::Tenths:
        text = tenthsText(number);
        return;
    }
    text.assign(buffer, end);
}

double leadingNumber(std::string_view text) {
    // Nearly every field the chain reads is a short plain whole number.
    if (!text.empty() && text.size() <= 9) {
        int whole = 0;
        std::size_t i = 0;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) whole = whole * 10 + (text[i] - '0');
        if (i == text.size()) return whole;
    }
    bool negative = false, signSeen = false, digitSeen = false, pointSeen = false;
    unsigned long long mantissa = 0;
    int digits = 0, decimals = 0;
    std::string longForm; // only for more digits than a 64-bit mantissa holds exactly
    for (char c : text) {
        if (isBlank(c)) continue;
        // A sign counts only before any digit or point, so "-3-4" reads -3.
        if ((c == '-' || c == '+') && !signSeen && !digitSeen && !pointSeen) {
            signSeen = true;
            negative = c == '-';
        } else if (c >= '0' && c <= '9') {
            digitSeen = true;
            if (pointSeen && decimals == 16) {
                // beyond sixteen decimals nothing changes the value noticeably
            } else if (digits < 15) {
                mantissa = mantissa * 10 + static_cast<unsigned>(c - '0');
                // Leading zeros do not use up the fifteen exact digits: "0.000123" holds mantissa
                // 123 with 6 decimals.
                if (mantissa != 0) ++digits;
                if (pointSeen) ++decimals;
            } else if (!pointSeen) {
                longForm.push_back(c); // more integer digits than are held exactly
            }
        } else if (c == '.' && !pointSeen) {
            pointSeen = true;
        } else {
            // Reading stops at the first other character: "12abc" reads 12, "1.2.3" reads 1.2.
            break;
        }
    }
    if (!digitSeen) return 0.0;
    double value = static_cast<double>(mantissa);
    if (!longForm.empty()) {
        double tail = 0.0;
        std::from_chars(longForm.data(), longForm.data() + longForm.size(), tail);
        // A 17-digit integer keeps its first 15 digits in the mantissa and its last 2 in the tail:
        // value = mantissa × 100 + tail.
        value = value * std::pow(10.0, static_cast<double>(longForm.size())) + tail;
    }
    // Both operands are exact, so the quotient is the nearest double to the decimal.
    static constexpr double kPowers[] = {1e0, 1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7, 1e8,
                                         1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16};
    if (decimals > 0) value /= kPowers[decimals];
    return negative ? -value : value;
}

std::string numberText(double value) {
    // Zero is checked first so that -0.0 prints as "0"; values that are not whole, or of 1e15 or
    // more, use to_chars' shortest round-trip form.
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

std::string tenthsText(long long tenths) {
    const long long whole = tenths / 10;
    const long long tenth = std::llabs(tenths % 10);
    // Division truncates toward zero, so -5 gives whole 0 and needs the explicit "-0"; -15 gives
    // "-1.5".
    std::string text = (tenths < 0 && whole == 0) ? "-0" : std::to_string(whole);
    if (tenth != 0) text += "." + std::to_string(tenth);
    return text;
}

double roundHalfEven(double value) {
    const double low = std::floor(value);
    const double fraction = value - low;
    if (fraction > 0.5) return low + 1;
    // Returning 0.0 turns the -0.0 that floor gives for small negative values into 0.
    if (fraction < 0.5) return low == 0.0 ? 0.0 : low;
    // Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4, and -2.5 (floor -3, odd) gives -2.
    return std::fmod(low, 2.0) == 0.0 ? low : low + 1;
}

long long roundTenths(long long tenths) {
    long long q = tenths / 10;
    long long r = tenths % 10;
    // Example: -25 gives q -2, r -5, which becomes r 5, q -3; q is odd, so the result is -2.
    if (r < 0) { // floor division
        r += 10;
        q -= 1;
    }
    if (r > 5 || (r == 5 && (q % 2 != 0))) ++q;
    return q;
}

} // namespace zemtal
