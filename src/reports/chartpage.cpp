/*
 * Paints the profile chart page in twips onto a QPainter from a ChartPage, whose bar widths redraw
 * derives from the value texts. paintChart works in layers: the white page, then the clinic name
 * and title, and an optional demo banner. Next come the boxed client header, the column captions
 * with BR markers, the row rules, the bars, the guide and column lines, and each row's texts. The
 * group headings and the small print with the address at the foot come last. Later layers paint
 * over earlier ones, so the heavy rules are drawn after the bars and sit on top of them.
 */
#include "reports/chartpage.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include "data/utf8.h"
#include "reports/pagepaint.h"
#include "reports/pagetexts.h"
#include "reports/profilegeometry.h"
#include "scoring/scoresheet.h"

namespace zemtal::profile {

using namespace geom;

// Each value text is cut to its leading number and mapped to a width; when barWidth gives no width
// the row keeps whatever width it had, so such a value never clears an earlier bar.
void ChartPage::redraw() {
    for (int row = 0; row < kChartRows; ++row)
        if (const auto w = barWidth(leadingNumber(input.values[row].toStdString()))) barWidths[row] = *w;
}

namespace {

// Columns of a row, left to right (twips).
constexpr double kMarginLeft = 150;
constexpr double kMarginRight = kChartWidth - 150;
// Neighbouring columns share an edge: heading to code at 1700, code to raw at 2130, raw to value
// at 2800, value to bars at kBarOrigin.
constexpr double kHeadingLeft = kMarginLeft, kHeadingRight = 1700;
constexpr double kCodeLeft = 1700, kCodeRight = 2130;
constexpr double kRawLeft = 2130, kRawRight = 2800;
constexpr double kValueLeft = 2800, kValueRight = kBarOrigin;
// Bars of values above 115 run on past the bar area's line, up to kBarMaxEnd.
constexpr double kNameLeft = kBarMaxEnd + 60, kNameRight = 11900;
constexpr double kCode2Left = kNameRight, kCode2Right = kMarginRight;

// The caption band lies just below the header box, which ends at 1700, and the BR marker numbers
// fill from kMarkerTop down to kGuideTop.
constexpr double kCaptionTop = 1760, kCaptionBottom = 1990;
constexpr double kMarkerTop = 1990;

// The caption/value pairs of the header, flowing from the right edge leftwards.
void paintHeader(QPainter& p, const ProfileInput& in, const QRectF& box) {
    using namespace text;
    // Three lines of four caption/value pairs; the empty fourth pair of the last line is skipped
    // by the caption check in the loop.
    const std::array<std::array<std::pair<QString, QString>, 4>, 3> rows = {{
        {{{u8(kHdrCode), in.code},
          {u8(kHdrName), in.firstName + QLatin1Char(' ') + in.lastName},
          {u8(kHdrAge), in.age},
          {u8(kHdrSex), in.sex}}},
        {{{u8(kHdrMarital), in.marital},
          {u8(kHdrEducation), in.education},
          {u8(kHdrGroup), in.group},
          {u8(kHdrInpatient), in.admition}}},
        {{{u8(kHdrV), in.vCount},
          {u8(kHdrDate), in.date},
          {u8(kHdrUnanswered), in.unanswered},
          {QString(), QString()}}},
    }};
    const QFont captionFont = profileFont(9, true);
    const QFont valueFont = profileFont(9);
    const QFontMetricsF cm(captionFont), vm(valueFont);
    // The box splits into three equal lines; each line starts 150 twips in from the right edge and
    // fills leftwards.
    const double lineH = box.height() / 3;
    const double gap = 120, pairGap = 420;
    for (int r = 0; r < 3; ++r) {
        double right = box.right() - 150;
        const double top = box.top() + r * lineH;
        for (const auto& [caption, value] : rows[r]) {
            if (caption.isEmpty()) continue;
            const double cw = cm.horizontalAdvance(caption);
            p.setFont(captionFont);
            // Caption, then value, each right-aligned at the running edge; the edge moves left by
            // the caption width plus 120, then by the value width plus 420. A value takes at least
            // 200 twips even when empty, so blank fields keep their place.
            drawText(p, QRectF(right - cw - 20, top, cw + 20, lineH), caption,
                     Qt::AlignRight | Qt::AlignVCenter);
            right -= cw + gap;
            const double vw = std::max(vm.horizontalAdvance(value), 200.0);
            p.setFont(valueFont);
            drawText(p, QRectF(right - vw - 20, top, vw + 20, lineH), value,
                     Qt::AlignRight | Qt::AlignVCenter);
            right -= vw + pairGap;
        }
    }
}

} // namespace

void paintChart(QPainter& p, const ChartPage& page) {
    const ProfileInput& in = page.input;
    const ChartLabels& l = page.labels;
    const QColor ink(Qt::black);
    const bool persian = l.lang == Lang::Persian;
    // Persian names, captions and headings run right to left; codes, numbers, the BR caption and
    // markers are always laid out left to right.
    const Qt::LayoutDirection nameDir = persian ? Qt::RightToLeft : Qt::LeftToRight;

    p.fillRect(QRectF(0, 0, kChartWidth, kChartHeight), Qt::white);
    p.setPen(ink);

    // Top line: the clinic name; then the title.
    p.setFont(profileFont(14, true));
    drawText(p, QRectF(kMarginLeft, 100, kMarginRight - kMarginLeft, 380), page.clinic.name, Qt::AlignCenter);
    p.setFont(profileFont(10, true, true, Script::Latin));
    drawText(p, QRectF(kMarginLeft, 480, kMarginRight - kMarginLeft, 260), page.title, Qt::AlignCenter,
             Qt::LeftToRight);
    // The demo banner is red, English at the left and Persian at the right, and the pen goes back
    // to black afterwards.
    if (in.demo) {
        p.setPen(QColor(190, 0, 0));
        p.setFont(profileFont(8, true, true, Script::Latin));
        drawText(p, QRectF(kMarginLeft, 740, 6000, 220), QString::fromUtf8(text::kDemoBanner),
                 Qt::AlignLeft | Qt::AlignVCenter, Qt::LeftToRight);
        p.setFont(profileFont(8, true));
        drawText(p, QRectF(6300, 740, kMarginRight - 6300, 220), QString::fromUtf8(text::kDemoBannerFa),
                 Qt::AlignRight | Qt::AlignVCenter);
        p.setPen(ink);
    }

    // Header of client fields.
    const QRectF header(QPointF(kMarginLeft, 980), QPointF(kMarginRight, 1700));
    p.setPen(cosmeticPen(ink));
    p.drawRoundedRect(header, 60, 60);
    p.setPen(ink);
    paintHeader(p, in, header);

    // Column captions and the BR markers.
    const Script labelScript = persian ? Script::Persian : Script::Latin;
    p.setFont(profileFont(7.5, true, true, labelScript));
    // Only the top and height of capRow are used; each caption gets its own column span through
    // the lambda.
    const QRectF capRow(0, kCaptionTop, 0, kCaptionBottom - kCaptionTop);
    auto caption = [&](double left, double right, const QString& s, Qt::Alignment a,
                       Qt::LayoutDirection dir) {
        drawText(p, QRectF(left, capRow.top(), right - left, capRow.height()), s, a | Qt::AlignVCenter, dir);
    };
    caption(kHeadingLeft, kHeadingRight, l.groupsCaption, Qt::AlignHCenter, nameDir);
    caption(kCodeLeft, kCodeRight, l.codeCaption, Qt::AlignHCenter, nameDir);
    caption(kRawLeft, kRawRight, l.rawCaption, Qt::AlignHCenter, nameDir);
    caption(kValueLeft, kValueRight, l.brCaption, Qt::AlignHCenter, Qt::LeftToRight);
    caption(kNameLeft, kNameRight, l.namesCaption, l.nameAlignment, nameDir);
    caption(kCode2Left, kCode2Right, l.codeCaption, Qt::AlignHCenter, nameDir);
    p.setFont(profileFont(8, true, true, Script::Latin));
    // Each marker number is centred in a 600-twip box on the x where a bar of that value ends; the
    // dereference needs barWidth to give a width for every value in kMarkers.
    for (int m : kMarkers) {
        const double x = kBarOrigin + *barWidth(m);
        drawText(p, QRectF(x - 300, kMarkerTop, 600, kGuideTop - kMarkerTop), QString::number(m),
                 Qt::AlignHCenter | Qt::AlignBottom, Qt::LeftToRight);
    }

    // Row rules: dotted across the bar area, solid elsewhere; group boundaries heavier.
    QPainterPath solid, dotted, heavy;
    // Runs to kChartRows inclusive, so the rule under the last row is drawn too; a rule is a
    // boundary at the top, at the bottom and wherever the scale group changes.
    for (int row = 0; row <= kChartRows; ++row) {
        const double y = chartRowTop(row);
        const bool boundary =
            row == 0 || row == kChartRows || scaleAtChartRow(row).group != scaleAtChartRow(row - 1).group;
        // Outside the bar area a rule is heavy or plain solid. The heading column gets rules only
        // at boundaries, so each heading cell spans its whole group. Inside the bar area, rules
        // that are not boundaries are dotted.
        QPainterPath& outer = boundary ? heavy : solid;
        outer.moveTo(kCodeLeft, y);
        outer.lineTo(kBarOrigin, y);
        outer.moveTo(kNameLeft - 60, y);
        outer.lineTo(kMarginRight, y);
        if (boundary) {
            heavy.moveTo(kHeadingLeft, y);
            heavy.lineTo(kCodeLeft, y);
            heavy.moveTo(kBarOrigin, y);
            heavy.lineTo(kNameLeft - 60, y);
        } else {
            dotted.moveTo(kBarOrigin, y);
            dotted.lineTo(kNameLeft - 60, y);
        }
    }
    p.setPen(cosmeticPen(QColor(120, 120, 120), 1, Qt::DotLine));
    p.drawPath(dotted);
    p.setPen(cosmeticPen(QColor(120, 120, 120)));
    p.drawPath(solid);

    // Bars.
    p.setPen(cosmeticPen(ink));
    p.setBrush(QColor(40, 70, 140));
    for (int row = 0; row < kChartRows; ++row) {
        const double w = page.barWidths[row];
        // Rows with a width of zero or less get no bar; each bar is centred in its row, with
        // (kRowHeight - kBarHeight) / 2 above and below.
        if (w <= 0) continue;
        const double top = chartRowTop(row) + (kRowHeight - kBarHeight) / 2;
        p.drawRect(QRectF(kBarOrigin, top, w, kBarHeight));
    }
    p.setBrush(Qt::NoBrush);

    // Guide lines over the bars.
    p.setPen(cosmeticPen(ink, 1, Qt::DotLine));
    for (double x : kDottedX) p.drawLine(QPointF(x, kGuideTop), QPointF(x, kGuideBottom));
    p.setPen(cosmeticPen(ink, 1.2));
    p.drawLine(QPointF(kBarOrigin, kGuideTop), QPointF(kBarOrigin, kGuideBottom));
    p.drawLine(QPointF(kBarAreaEnd, kGuideTop), QPointF(kBarAreaEnd, kGuideBottom));
    // The heavy rules are drawn only now, after the bars and guides, so group boundaries stay
    // visible over the bars.
    p.drawPath(heavy);
    // Column rules.
    QPainterPath cols;
    // Vertical rules at each column edge; the name column's rule stands 60 twips left of its text,
    // as the horizontal rules do.
    for (double x :
         {kHeadingLeft, kCodeLeft, kRawLeft, kValueLeft, kNameLeft - 60, kCode2Left, kMarginRight}) {
        cols.moveTo(x, kGuideTop);
        cols.lineTo(x, kGuideBottom);
    }
    p.setPen(cosmeticPen(QColor(120, 120, 120)));
    p.drawPath(cols);

    // Row texts.
    p.setPen(ink);
    const QFont codeFont = profileFont(8, true, true, Script::Latin);
    const QFont numberFont = profileFont(8, false, true, Script::Latin);
    const QFont nameFont = profileFont(l.nameSize, false, true, labelScript);
    for (int row = 0; row < kChartRows; ++row) {
        const double top = chartRowTop(row);
        auto cell = [&](double left, double right, const QString& s, Qt::Alignment a,
                        Qt::LayoutDirection dir) {
            // Cell text is inset 40 twips from each side of its column.
            drawText(p, QRectF(left + 40, top, right - left - 80, kRowHeight), s, a | Qt::AlignVCenter, dir);
        };
        const QString code = chartRowCode(row);
        p.setFont(codeFont);
        cell(kCodeLeft, kCodeRight, code, Qt::AlignHCenter, Qt::LeftToRight);
        cell(kCode2Left, kCode2Right, code, Qt::AlignHCenter, Qt::LeftToRight);
        p.setFont(numberFont);
        cell(kRawLeft, kRawRight, in.raw[row], Qt::AlignHCenter, Qt::LeftToRight);
        cell(kValueLeft, kValueRight, in.values[row], Qt::AlignHCenter, Qt::LeftToRight);
        p.setFont(nameFont);
        cell(kNameLeft, kNameRight, l.names[row], l.nameAlignment, nameDir);
    }

    // Group headings beside their rows.
    p.setFont(profileFont(l.headingSize, true, true, labelScript));
    for (int slot = 0; slot < 5; ++slot) {
        // Finds the first and last chart row of the heading's group; a group with no rows gets no
        // heading. The heading box runs from the top of first to the top of last + 1, so it covers
        // every row in between.
        int first = -1, last = -1;
        for (int row = 0; row < kChartRows; ++row)
            if (scaleAtChartRow(row).group == l.headingGroups[slot]) {
                if (first < 0) first = row;
                last = row;
            }
        if (first < 0) continue;
        const QRectF r(QPointF(kHeadingLeft + 40, chartRowTop(first)),
                       QPointF(kHeadingRight - 40, chartRowTop(last + 1)));
        drawText(p, r, l.headings[slot], Qt::AlignHCenter | Qt::AlignVCenter, nameDir, true);
    }

    // Small print: the contact lines and the clinic address as the main window keeps them.
    p.setFont(profileFont(7, false, true, Script::Latin));
    QString contacts = page.clinic.contactLines;
    // Windows line ends become single newlines so each contact line breaks once; the kept address
    // beside it is drawn right to left, unlike the Latin contact lines.
    contacts.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    drawText(p, QRectF(kMarginLeft, 9480, 5200, 1500), contacts.trimmed(), Qt::AlignLeft | Qt::AlignTop,
             Qt::LeftToRight);
    p.setFont(profileFont(7));
    drawText(p, QRectF(6000, 9480, kMarginRight - 6000, 1500), page.clinic.keptAddress,
             Qt::AlignRight | Qt::AlignTop, Qt::RightToLeft, true);

    // Bottom line: the clinic address.
    p.setFont(profileFont(9));
    p.setPen(cosmeticPen(ink));
    p.drawLine(QPointF(kMarginLeft, 11020), QPointF(kMarginRight, 11020));
    p.setPen(ink);
    drawText(p, QRectF(kMarginLeft, 11060, kMarginRight - kMarginLeft, 360), page.clinic.address,
             Qt::AlignCenter);
}

} // namespace zemtal::profile
