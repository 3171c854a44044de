#pragma once
// Painting in a twips design space scaled to the widget as a whole, and the text helpers
// the two profile pages share.
#include <QColor>
#include <QFont>
#include <QPen>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTransform>
#include <QWidget>
#include <functional>

class QPainter;
class QWidget;

namespace zemtal::profile {

// The sheet the profile pages are drawn on, in the window as on paper.
inline const QColor kPaper = Qt::white;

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

// A report command (print, Word export) is offered only while something handles its
// request; until then it stays disabled and says it is not available yet.
void offerOnlyWhenHandled(QWidget* command, bool handled);

// Shows, raises and activates `window` (the scoring window when a profile closes).
void bringBack(QWidget* window);

// A widget that paints the `design` rectangle (twips) through `paint`, scaled to its size.
class ProfileCanvas : public QWidget {
public:
    using PaintFn = std::function<void(QPainter&)>;
    ProfileCanvas(const QRectF& design, PaintFn paint, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // Paints the page into any device rectangle (used by the widget, captures and the
    // benchmark).
    void paintPage(QPainter& p, const QRectF& target) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRectF design_;
    PaintFn paint_;
};

} // namespace zemtal::profile
