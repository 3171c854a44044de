#pragma once
// The window skins: Qt style sheets skin/1.skn .. skin/48.skn, generated from a palette
// table, and the skin list file skin/skin.txt whose first field is the current number.
#include <QString>

#include "data/datafolder.h"
#include "data/result.h"

namespace zemtal::data {

inline constexpr int kSkinCount = 48;

struct SkinPalette {
    const char* name;       // a short English name ("Teal", "Night blue" ...)
    const char* window;     // window background
    const char* text;       // text on the window background
    const char* base;       // input/list background
    const char* baseText;   // text in inputs and lists
    const char* button;     // button background
    const char* buttonText; // button text
    const char* highlight;  // selection and focus background
    const char* highlightText;
    const char* border;
};

// Palette of skin n (1..48); nullptr outside.
const SkinPalette* skinPalette(int n);
// The Qt style sheet of skin n (empty outside 1..48).
QString skinStyleSheet(int n);

// skin/N.skn of the folder.
QString skinFile(const DataFolder& folder, int n);
// The first field of skin.txt (text up to the first line break or comma), trimmed;
// empty when the file is missing or unreadable.
QString currentSkinField(const DataFolder& folder);
// The style sheet to apply: the contents of skin/<first field>.skn; empty when either
// file is missing or unreadable (no message: windows then keep Qt's own look).
QString currentSkinStyleSheet(const DataFolder& folder);
// Rewrites skin.txt with the number (the skin chooser).
Result writeCurrentSkin(const DataFolder& folder, int n);

// Writes skin/N.skn for every N whose file is missing, empty or unreadable, and skin.txt
// ("1") likewise. Every file is written whole or not at all (a failed write is reported).
Result writeSkinFiles(const DataFolder& folder, QStringList* created = nullptr);

} // namespace zemtal::data
