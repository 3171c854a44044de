#pragma once
// The drawing geometry of the two profile windows, in twips (1/1440 inch), x to the right
// and y downwards. The windows scale this design space to their size as a whole.
#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "scoring/catalogue.h"

namespace zemtal::profile::geom {

// ---- profile worksheet ----

// Design space of the whole worksheet page (it starts above y = 0 to leave room for the
// title over the letters).
inline constexpr double kWorksheetTop = -340;
inline constexpr double kWorksheetWidth = 13380;
inline constexpr double kWorksheetHeight = 8700 - kWorksheetTop;

// The chart frame, filled with the window colour.
inline constexpr double kFrameLeft = 765;
inline constexpr double kFrameRight = 12510;
inline constexpr double kFrameTop = 540;
inline constexpr double kFrameBottom = 7005;

// Column x positions by chart row (X, Y, Z, 1 ... PP).
inline constexpr std::array<double, kChartRows> kColumnX = {
    975,   1455,  1980,                                               // X Y Z
    2490,  2970,  3435,  3915,  4455,  4875,  5340, 5805, 6255, 6720, // 1 ... 8B
    7110,  7605,  8100,                                               // S C P
    8535,  9075,  9555,  10005, 10440, 10890,                         // A H N D B T
    11295, 11790, 12285,                                              // SS CC PP
};

// Horizontal reference lines across the chart (BR 35, 60, 75, 85, 100).
inline constexpr std::array<double, 5> kReferenceY = {6630, 4875, 3825, 3120, 2070};
// Vertical separators between the five scale groups.
inline constexpr std::array<double, 4> kSeparatorX = {2250, 6930, 8340, 11130};
inline constexpr double kSeparatorTop = 525;
inline constexpr double kSeparatorBottom = 7650;
// The four ticks between the 35 line and the 0 line.
inline constexpr std::array<double, 4> kLowTicksY = {6690, 6765, 6840, 6900};
// The letter row and the value row under the chart.
inline constexpr double kLetterRuleY = 7230;
inline constexpr double kValueRuleY = 7635;

// y of a worksheet point: below 35 the values 0..35 share 345 twips, from 35 up each BR
// is 70 twips (120 lies at 680); a negative value sits on the 0 line. Values above 120
// are not clamped.
double worksheetPointY(double v);

// The axis labels: 0 and 35 to 120 in steps of 5.
std::vector<int> axisLabelValues();

// The profile lines: pairs of chart rows joined by a straight line, consecutive columns of
// one scale group only (twenty in all; none across groups).
const std::vector<std::pair<int, int>>& profileSegments();

// ---- profile chart ----

inline constexpr double kChartWidth = 12600;
inline constexpr double kChartHeight = 11520;

inline constexpr double kBarOrigin = 3465;
inline constexpr double kBarHeight = 135;
inline constexpr double kBarAreaEnd = 9675;                           // solid line under the marker "115"
inline constexpr double kBarMaxEnd = kBarOrigin + 6537;               // values above 115 reach past it
inline constexpr std::array<double, 3> kDottedX = {4995, 6540, 8085}; // under 60, 75, 85
inline constexpr double kGuideTop = 2205;
inline constexpr double kGuideBottom = 9315;
inline constexpr double kRowHeight = (kGuideBottom - kGuideTop) / kChartRows;

// The BR markers over the bar axis.
inline constexpr std::array<int, 5> kMarkers = {0, 60, 75, 85, 115};

// Width of a bar in twips from the origin:
//   v <= 60: 26.25 v;  60 < v <= 75: 1560 + 104 (v - 60);  75 < v <= 85: 3090 + 156 (v - 75);
//   85 < v <= 121: 4665 + 52 (v - 85);  above 121: 6537.
// Negative values leave the bar as it was (nullopt).
std::optional<double> barWidth(double v);

// Top of chart row k's band.
inline constexpr double chartRowTop(int row) {
    return kGuideTop + kRowHeight * row;
}

} // namespace zemtal::profile::geom
