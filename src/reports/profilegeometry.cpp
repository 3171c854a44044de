/*
 * Piecewise-linear maps from BR values to twips: the worksheet's vertical position and the chart's
 * bar width. It also builds the axis label list and, from the scale catalogue's groups, the pairs
 * of rows the profile line joins.
 */
#include "reports/profilegeometry.h"

namespace zemtal::profile::geom {

double worksheetPointY(double v) {
    // Negative values sit on the 0 line.
    if (v < 0) return 6975;
    // Example: v = 35 gives 6975 − 345.1 = 6629.9, a tenth of a twip above the 6630 where the
    // upper branch starts. v = 120 gives 6630 − 5950 = 680.
    if (v < 35) return 6975 - 9.86 * v;
    return 6630 - 70 * (v - 35);
}

std::vector<int> axisLabelValues() {
    // 0 first, then 35, 40 … 120: nineteen labels in all.
    std::vector<int> out{0};
    for (int v = 35; v <= 120; v += 5) out.push_back(v);
    return out;
}

const std::vector<std::pair<int, int>>& profileSegments() {
    // Built once and cached. Rows r and r+1 are joined only when both scales belong to the same
    // group, so no line crosses a group separator.
    static const std::vector<std::pair<int, int>> segments = [] {
        std::vector<std::pair<int, int>> s;
        for (int row = 0; row + 1 < kChartRows; ++row)
            if (scaleAtChartRow(row).group == scaleAtChartRow(row + 1).group) s.emplace_back(row, row + 1);
        return s;
    }();
    return segments;
}

std::optional<double> barWidth(double v) {
    // nullopt tells the caller to leave the bar as it was.
    if (v < 0) return std::nullopt;
    if (v <= 60) return 26.25 * v;
    // Example: v = 70 gives 1560 + 104·10 = 2600.
    if (v <= 75) return 1560 + 104 * (v - 60);
    if (v <= 85) return 3090 + 156 * (v - 75);
    // v = 121 gives 4665 + 52·36 = 6537, the same as the cap below, so the width stops growing at
    // 121.
    if (v <= 121) return 4665 + 52 * (v - 85);
    return 6537;
}

} // namespace zemtal::profile::geom
