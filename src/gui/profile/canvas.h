#pragma once
// The widget that shows a profile page: the page's twips design space scaled to the
// widget as a whole (the painting helpers are in reports/pagepaint.h).
#include <QRectF>
#include <QWidget>
#include <functional>

#include "reports/pagepaint.h"

class QPainter;
class QWidget;

namespace zemtal::profile {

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
