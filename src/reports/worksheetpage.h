#pragma once
// The profile worksheet's page: the line chart of the final values with its axes,
// reference lines, group separators, ticks, the letters above and below, the value row,
// the sex, the unanswered count and the title.
#include <QColor>
#include <QString>
#include <array>

#include "scoring/catalogue.h"

class QPainter;

namespace zemtal::profile {

struct WorksheetPage {
    std::array<QString, kChartRows> values;  // as shown in the value row
    std::array<double, kChartRows> pointY{}; // from redraw()
    QString sex;
    QString unanswered;
    QString title;
    bool demo = false;
    bool showTitle = true; // hidden while the page is captured for printing
    bool showUnanswered = true;
    QColor frameFill = Qt::white; // the system window colour

    // Recomputes the point heights from the values (leading-number rule, empty is 0).
    void redraw();
};

// Paints the page in its twips design space.
void paintWorksheet(QPainter& p, const WorksheetPage& page);

} // namespace zemtal::profile
