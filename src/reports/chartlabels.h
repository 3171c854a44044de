#pragma once
// The profile chart's labels in one language: the scale names by row, the column
// captions and the five group headings, with their alignment and size. The chart switches
// between the Persian and the English set.
#include <QString>
#include <Qt>
#include <array>

#include "scoring/catalogue.h"

namespace zemtal::profile {

struct ChartLabels {
    Lang lang = Lang::Persian;
    std::array<QString, kChartRows> names; // by chart row
    Qt::Alignment nameAlignment = Qt::AlignRight;
    int nameSize = 8; // points
    QString namesCaption;
    QString codeCaption;
    QString rawCaption;
    QString groupsCaption;
    QString brCaption;
    std::array<QString, 5> headings;         // by heading slot
    std::array<ScaleGroup, 5> headingGroups; // the group each heading slot stands beside
    int headingSize = 10;                    // points (English: 8)
};

ChartLabels chartLabels(Lang lang);

// The scale code of a chart row ("X", "Y", "Z", "1" ... "PP").
QString chartRowCode(int row);

} // namespace zemtal::profile
