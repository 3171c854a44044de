#pragma once
// The profile chart's page: clinic name, title, the header of client fields, one row per
// scale (code, raw score, value, bar, name, code again), the group headings, the BR
// markers and guide lines, the contact lines and the clinic address.
#include <QString>
#include <array>

#include "reports/chartlabels.h"
#include "reports/profileinput.h"
#include "scoring/catalogue.h"

class QPainter;

namespace zemtal::profile {

struct ChartPage {
    ProfileInput input;
    ClinicDetails clinic;
    QString title;
    ChartLabels labels = chartLabels(Lang::Persian);
    std::array<double, kChartRows> barWidths{}; // every bar starts with width 0

    // Recomputes the bars from the values; a negative value leaves its bar as it was.
    void redraw();
};

void paintChart(QPainter& p, const ChartPage& page);

} // namespace zemtal::profile
