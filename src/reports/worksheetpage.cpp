/*
 * Paints the profile worksheet with QPainter in a twips design space. It draws the frame filled
 * with the page's colour, dashed reference lines, ticks and number labels on both vertical axes,
 * and the ruled letter and value rows. It then adds the group separators, the profile's line
 * segments, and the sex, title, unanswered count and demo banner. WorksheetPage holds the texts to
 * show, and redraw() must run after its values change, because paintWorksheet reads the point
 * heights from pointY and never recomputes them.
 */
#include "reports/worksheetpage.h"

#include <QPainter>
#include <QPainterPath>

#include "reports/chartlabels.h"
#include "reports/pagepaint.h"
#include "reports/pagetexts.h"
#include "reports/profilegeometry.h"
#include "scoring/scoresheet.h"

namespace zemtal::profile {

using namespace geom;

// Each point's height comes from the leading number of the value string shown in the value row, so
// the chart and the value row stay in step only if this runs after values change.
void WorksheetPage::redraw() {
    for (int row = 0; row < kChartRows; ++row)
        pointY[row] = worksheetPointY(leadingNumber(values[row].toStdString()));
}

void paintWorksheet(QPainter& p, const WorksheetPage& page) {
    const QColor ink(Qt::black);
    const QColor grid(150, 150, 150);

    // Frame.
    const QRectF frame(QPointF(kFrameLeft, kFrameTop), QPointF(kFrameRight, kFrameBottom));
    // The fill goes down first, so the reference lines and the frame drawn afterwards lie on top
    // of it.
    p.fillRect(frame, page.frameFill);

    // Reference lines: 35, 60, 75, 85, 100; the two clinical thresholds stand out.
    for (double y : kReferenceY) {
        // The two threshold heights in kReferenceY are matched exactly and drawn in dark red,
        // thicker than the other reference lines.
        const bool threshold = (y == 3825 || y == 3120);
        p.setPen(threshold ? cosmeticPen(QColor(170, 40, 40), 1.2, Qt::DashLine)
                           : cosmeticPen(grid, 1, Qt::DashLine));
        p.drawLine(QPointF(kFrameLeft, y), QPointF(kFrameRight, y));
    }

    p.setPen(cosmeticPen(ink));
    p.setBrush(Qt::NoBrush);
    p.drawRect(frame);

    // Ticks on both vertical axes.
    QPainterPath ticks;
    auto tick = [&](double y, double len) {
        ticks.moveTo(kFrameLeft, y);
        ticks.lineTo(kFrameLeft + len, y);
        ticks.moveTo(kFrameRight, y);
        ticks.lineTo(kFrameRight - len, y);
    };
    // There is one tick for each whole value from 35 to 120, twice as long on multiples of five:
    // 120 twips at 40, 60 at 41.
    for (int v = 35; v <= 120; ++v) tick(worksheetPointY(v), v % 5 == 0 ? 120 : 60);
    for (double y : kLowTicksY) tick(y, 60);
    p.drawPath(ticks);

    // Axis labels on both sides.
    p.setFont(profileFont(7, false, true, Script::Latin));
    for (int v : axisLabelValues()) {
        const double y = worksheetPointY(v);
        const QString s = QString::number(v);
        // Each label sits in a 220-twip-high box centred on its value's height. On the left it is
        // right-aligned, ending 60 twips before the frame, and on the right it is left-aligned,
        // starting 60 twips after it.
        drawText(p, QRectF(kFrameLeft - 420, y - 110, 360, 220), s, Qt::AlignRight | Qt::AlignVCenter,
                 Qt::LeftToRight);
        drawText(p, QRectF(kFrameRight + 60, y - 110, 360, 220), s, Qt::AlignLeft | Qt::AlignVCenter,
                 Qt::LeftToRight);
    }

    // Letter row and value row, ruled as a table.
    QPainterPath rules;
    rules.moveTo(kFrameLeft, kLetterRuleY);
    rules.lineTo(kFrameRight, kLetterRuleY);
    rules.moveTo(kFrameLeft, kValueRuleY);
    rules.lineTo(kFrameRight, kValueRuleY);
    rules.moveTo(kFrameLeft, kFrameBottom);
    rules.lineTo(kFrameLeft, kValueRuleY);
    rules.moveTo(kFrameRight, kFrameBottom);
    rules.lineTo(kFrameRight, kValueRuleY);
    // Column rules fall midway between neighbouring columns, so kChartRows columns get
    // kChartRows-1 inner rules besides the two sides of the frame.
    for (int row = 0; row + 1 < kChartRows; ++row) {
        const double x = (kColumnX[row] + kColumnX[row + 1]) / 2;
        rules.moveTo(x, kFrameBottom);
        rules.lineTo(x, kValueRuleY);
    }
    p.drawPath(rules);

    // Group separators.
    p.setPen(cosmeticPen(ink, 1.5));
    for (double x : kSeparatorX) p.drawLine(QPointF(x, kSeparatorTop), QPointF(x, kSeparatorBottom));

    // Letters above and below the chart, values under them.
    p.setPen(ink);
    p.setFont(profileFont(8, true, true, Script::Latin));
    for (int row = 0; row < kChartRows; ++row) {
        const double x = kColumnX[row];
        const QString code = chartRowCode(row);
        // Each code is centred on its column in a 480-twip box, once just above the frame and once
        // in the letter row under it.
        drawText(p, QRectF(x - 240, kFrameTop - 250, 480, 230), code, Qt::AlignHCenter | Qt::AlignBottom,
                 Qt::LeftToRight);
        drawText(p, QRectF(x - 240, kFrameBottom, 480, kLetterRuleY - kFrameBottom), code, Qt::AlignCenter,
                 Qt::LeftToRight);
    }
    p.setFont(profileFont(8, false, true, Script::Latin));
    for (int row = 0; row < kChartRows; ++row) {
        const double x = kColumnX[row];
        drawText(p, QRectF(x - 240, kLetterRuleY, 480, kValueRuleY - kLetterRuleY), page.values[row],
                 Qt::AlignCenter, Qt::LeftToRight);
    }
    p.setFont(profileFont(8));
    // The caption sits in the left margin beside the value row and ends 40 twips before the frame.
    drawText(p, QRectF(0, kLetterRuleY, kFrameLeft - 40, kValueRuleY - kLetterRuleY),
             QString::fromUtf8(text::kFinalValueCaption), Qt::AlignRight | Qt::AlignVCenter);

    // The profile lines: black, three pixels, no markers, never across groups.
    p.setPen(cosmeticPen(ink, 3));
    // Each segment joins two columns given as an index pair, at the heights redraw() left in
    // pointY.
    for (const auto& [a, b] : profileSegments())
        p.drawLine(QPointF(kColumnX[a], page.pointY[a]), QPointF(kColumnX[b], page.pointY[b]));

    // Sex at the top left of the chart.
    p.setPen(ink);
    p.setFont(profileFont(9, true));
    drawText(p, QRectF(kFrameLeft, -320, 2400, 280), page.sex, Qt::AlignLeft | Qt::AlignVCenter);

    if (page.showTitle) {
        p.setFont(profileFont(10, true, true, Script::Latin));
        drawText(p, QRectF(2500, -320, 8400, 280), page.title, Qt::AlignCenter, Qt::LeftToRight);
    }

    // The unanswered caption and count use two 280-twip lines at the lower right. The demo banner
    // uses the same two heights at the left, so both can show together.
    if (page.showUnanswered) {
        p.setFont(profileFont(9));
        const QString caption = QString::fromUtf8(text::kUnansweredCaption);
        drawText(p, QRectF(kFrameRight - 4200, 7760, 4200, 280), caption, Qt::AlignRight | Qt::AlignVCenter);
        p.setFont(profileFont(9, true));
        drawText(p, QRectF(kFrameRight - 4200, 8040, 4200, 280), page.unanswered,
                 Qt::AlignRight | Qt::AlignVCenter, Qt::LeftToRight);
    }

    if (page.demo) {
        p.setPen(QColor(190, 0, 0));
        p.setFont(profileFont(9, true));
        drawText(p, QRectF(kFrameLeft, 7760, 7000, 280), QString::fromUtf8(text::kDemoBannerFa),
                 Qt::AlignLeft | Qt::AlignVCenter);
        drawText(p, QRectF(kFrameLeft, 8040, 7000, 280), QString::fromUtf8(text::kDemoBanner),
                 Qt::AlignLeft | Qt::AlignVCenter, Qt::LeftToRight);
    }
}

} // namespace zemtal::profile
