#pragma once
// Applying the current skin to a window. The skin files and the list file belong to the
// data folder (skins.h); a missing or unreadable list or skin file changes nothing and
// shows nothing, so the window keeps the look it has.
#include <QString>

class QWidget;

namespace zemtal::data {
class DataFolder;
}

namespace zemtal::ui::skin {

inline constexpr int kFirst = 1;
inline constexpr int kLast = 48;

// Below 1 gives 1, above 48 gives 48.
int clamp(int number);
// The chooser's field: empty (or anything but a number) is 1, then clamped.
int fromField(const QString& text);

// Applies skin `number`; false (window unchanged) when its file cannot be read.
bool apply(QWidget* window, const data::DataFolder& folder, int number);
// Applies the skin named by the list file; false (window unchanged) when it cannot.
bool applyCurrent(QWidget* window, const data::DataFolder& folder);

} // namespace zemtal::ui::skin
