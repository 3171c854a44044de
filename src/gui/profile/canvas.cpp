/*
 * Paints a profile page by mapping its twips design rectangle onto a target rectangle and running
 * the stored paint function there. The widget fills itself with paper and then reuses paintPage,
 * and two free helpers gate report commands and bring a window back.
 */
#include "gui/profile/canvas.h"

#include <QPainter>

#include "gui/common/commontexts.h"

namespace zemtal::profile {

ProfileCanvas::ProfileCanvas(const QRectF& design, PaintFn paint, QWidget* parent)
    : QWidget(parent), design_(design), paint_(std::move(paint)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

QSize ProfileCanvas::sizeHint() const {
    return (design_.size() / 13).toSize(); // about 110 px per inch
}

QSize ProfileCanvas::minimumSizeHint() const {
    // Dividing by 40 lets layouts shrink the page to about 36 px per inch before they stop.
    return (design_.size() / 40).toSize();
}

void ProfileCanvas::paintPage(QPainter& p, const QRectF& target) const {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    // Combining with the painter's current transform keeps any offset a caller already set, and
    // save and restore undo both afterwards.
    p.setTransform(fitTransform(design_, target), true);
    paint_(p);
    p.restore();
}

void ProfileCanvas::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The page is paper whatever the skin: its black ink stays readable on a dark skin too.
    p.fillRect(rect(), kPaper);
    paintPage(p, QRectF(rect()));
}

void offerOnlyWhenHandled(QWidget* command, bool handled) {
    if (!command || handled) return;
    command->setEnabled(false);
    command->setToolTip(QString::fromUtf8(ui::text::kNotAvailableYet));
}

void bringBack(QWidget* window) {
    if (!window) return;
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace zemtal::profile
