/*
 * Small painting helpers shared by the profile pages and the report. They build a font with an
 * ordered family fallback list, a cosmetic pen, a centring uniform-scale transform and a text call
 * whose alignment is absolute and whose bidi direction is explicit.
 */
#include "reports/pagepaint.h"

#include <QPainter>
#include <QTextOption>

#include "reports/fonts.h"

namespace zemtal::profile {

QFont profileFont(double points, bool bold, bool twips, Script script) {
    // Both lists are built once, on the first call, so fonts installed later are not seen. Either
    // list can hold the Persian family twice when it is also one of the Latin faces.
    static const QStringList persianFirst = QStringList{reports::persianFamily()} + reports::latinFamilies();
    static const QStringList latinFirst = reports::latinFamilies() + QStringList{reports::persianFamily()};
    QFont f;
    f.setFamilies(script == Script::Persian ? persianFirst : latinFirst);
    // In twips mode a 10 pt font gets a pixel size of 200, so under a painter scaled to twips it
    // is 10 points high.
    if (twips)
        f.setPixelSize(qRound(points * 20));
    else
        f.setPointSizeF(points);
    f.setBold(bold);
    // Glyph outlines are not fitted to a pixel grid, which in a scaled design space would not be
    // the device's grid.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QPen cosmeticPen(const QColor& c, double width, Qt::PenStyle style) {
    QPen pen(c, width, style);
    pen.setCosmetic(true);
    return pen;
}

QTransform fitTransform(const QRectF& design, const QRectF& target) {
    // Example: a 100×50 design into a 200×200 target gives s = min(2, 4) = 2. The 200×100 result
    // is then centred vertically 50 below the target top, and both offsets subtract the scaled
    // design origin.
    const double s = std::min(target.width() / design.width(), target.height() / design.height());
    const double dx = target.left() + (target.width() - design.width() * s) / 2 - design.left() * s;
    const double dy = target.top() + (target.height() - design.height() * s) / 2 - design.top() * s;
    return QTransform(s, 0, 0, s, dx, dy);
}

void drawText(QPainter& p, const QRectF& r, const QString& s, Qt::Alignment align, Qt::LayoutDirection dir,
              bool wrap) {
    // Empty text draws nothing and leaves the painter's state untouched.
    if (s.isEmpty()) return;
    // AlignAbsolute keeps Left meaning the left edge even when the direction is right to left.
    QTextOption o(align | Qt::AlignAbsolute);
    o.setTextDirection(dir);
    o.setWrapMode(wrap ? QTextOption::WordWrap : QTextOption::NoWrap);
    p.drawText(r, s, o);
}

} // namespace zemtal::profile
