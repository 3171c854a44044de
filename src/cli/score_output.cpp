/*
 * Builds the JSON text that scoring commands print, by string concatenation with every string
 * value escaped through appendJsonString. scoredJson writes every named field of the sheet in
 * field order, then Lblbi and the answers Txt(1)..Txt(kItems), then the messages and the verdict.
 * refusedJson and errorJson write the other two shapes. scoreAndPrint runs quickScore on a sheet,
 * picks the scored or refused shape from the result, writes it as one line to the given stream,
 * and returns the matching exit status.
 */
#include "cli/score_output.h"

#include "cli/commands.h"

#include <cstdio>
#include <string>

namespace zemtal::cli {

std::string_view verdictText(Verdict verdict) {
    switch (verdict) {
    case Verdict::Valid:
        return "valid";
    case Verdict::InvalidLow:
        return "invalid-low";
    case Verdict::InvalidHigh:
        return "invalid-high";
    }
    // Reached only for a value outside the three enumerators, which then prints as "valid".
    return "valid";
}

void appendJsonString(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    // Bytes at or above 0x20 are copied unchanged, so multibyte UTF-8 text passes through as it
    // is. Only the quote, the backslash and control bytes are escaped.
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out += kHex[c >> 4];
                out += kHex[c & 0xF];
            } else {
                out += ch;
            }
        }
    }
    out += '"';
}

namespace {

void appendMessages(std::string& out, const std::vector<Message>& messages, JsonStyle style) {
    const bool indented = style == JsonStyle::Indented;
    out += '[';
    for (std::size_t i = 0; i < messages.size(); ++i) {
        // Before the first message nothing is written (one-line) or a newline and four spaces
        // (indented); before each later message a comma comes first. An empty list prints [] in
        // both styles.
        out += i ? (indented ? ",\n    " : ", ") : (indented ? "\n    " : "");
        out += "{\"title\": ";
        appendJsonString(out, messages[i].title);
        out += ", \"text\": ";
        appendJsonString(out, messages[i].text);
        out += '}';
    }
    if (indented && !messages.empty()) out += "\n  ";
    out += ']';
}

} // namespace

std::string scoredJson(const ScoreSheet& sheet, const std::vector<Message>& messages, Verdict verdict,
                       JsonStyle style) {
    const bool indented = style == JsonStyle::Indented;
    const char* sep = indented ? ",\n    " : ", ";
    std::string out;
    // Reserving up front avoids repeated reallocation while every field and each answer entry is
    // appended.
    out.reserve(8192);
    out += indented ? "{\n  \"fields\": {\n    " : "{\"fields\": {";
    for (int i = 0; i < kFieldCount; ++i) {
        if (i) out += sep;
        const auto f = static_cast<Field>(i);
        appendJsonString(out, fieldName(f));
        out += ": ";
        appendJsonString(out, sheet[f]);
    }
    out += sep;
    out += "\"Lblbi\": ";
    appendJsonString(out, sheet.unanswered);
    // The answer sheet as the sheet holds it.
    for (int n = 1; n <= kItems; ++n) {
        out += sep;
        appendJsonString(out, "Txt(" + std::to_string(n) + ")");
        out += ": ";
        appendJsonString(out, sheet.answer(n));
    }
    out += indented ? "\n  },\n  \"messages\": " : "}, \"messages\": ";
    appendMessages(out, messages, style);
    out += indented ? ",\n  \"verdict\": " : ", \"verdict\": ";
    appendJsonString(out, verdictText(verdict));
    out += indented ? "\n}" : "}";
    return out;
}

std::string refusedJson(const std::vector<Message>& messages, JsonStyle style) {
    std::string out = style == JsonStyle::Indented ? "{\n  \"refused\": true,\n  \"messages\": "
                                                   : "{\"refused\": true, \"messages\": ";
    appendMessages(out, messages, style);
    out += style == JsonStyle::Indented ? "\n}" : "}";
    return out;
}

std::string errorJson(std::string_view reason) {
    std::string out = "{\"error\": ";
    appendJsonString(out, reason);
    out += '}';
    return out;
}

int scoreAndPrint(ScoreSheet& sheet, const Inventory& inventory, JsonStyle style, std::FILE* out) {
    MessageList messages;
    const QuickScoreResult result = quickScore(sheet, inventory, messages);
    const std::string json = result.refused ? refusedJson(messages.messages, style)
                                            : scoredJson(sheet, messages.messages, result.verdict, style);
    std::fwrite(json.data(), 1, json.size(), out);
    std::fputc('\n', out);
    // Only a refusal changes the status (to kExitRefused). A scored sheet gives kExitOk whatever
    // its verdict, invalid-low and invalid-high included.
    return result.refused ? kExitRefused : kExitOk;
}

} // namespace zemtal::cli
