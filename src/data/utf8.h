#pragma once
// UTF-8 text (a text constant, or a std::string of the engine) as a QString.
#include <QString>
#include <string_view>

namespace zemtal {

inline QString u8(const char* text) {
    return QString::fromUtf8(text);
}
inline QString u8(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

} // namespace zemtal
