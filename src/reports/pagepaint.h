#pragma once
// Painting in a twips design space: the fonts, pens, the fit of a design rectangle into a
// device rectangle and the text helper the profile pages and the printed report share.
#include <QColor>
#include <QFont>
#include <QPen>
#include <QRectF>
#include <QString>
#include <QTransform>

class QPainter;

namespace zemtal::profile {

// The interface families: Persian first, or Latin first for English labels and numbers
// (tighter line spacing).
enum class Script { Persian, Latin };

// The application's Persian-capable font with a Latin sans face (Noto Sans or DejaVu
// Sans). `points` is the size in points; with `twips` the pixel size is set in twips
// (20 per point) for painting in the design space.
QFont profileFont(double points, bool bold = false, bool twips = true, Script script = Script::Persian);

// A pen of `width` device pixels whatever the scale.
QPen cosmeticPen(const QColor& c, double width = 1, Qt::PenStyle style = Qt::SolidLine);

// Uniform scale of the `design` rectangle into `target`, centred.
QTransform fitTransform(const QRectF& design, const QRectF& target);

// Draws one line (or several, split at line breaks) in a rectangle. Alignment is taken
// as absolute (Left is left), the direction decides the bidi base direction.
void drawText(QPainter& p, const QRectF& r, const QString& s, Qt::Alignment align,
              Qt::LayoutDirection dir = Qt::RightToLeft, bool wrap = false);

} // namespace zemtal::profile
