#include "gui/answers/answerwindows.h"

#include <QScreen>
#include <QWidget>

namespace zemtal::answers {

void fitToScreen(QWidget* window, QSize preferred) {
    QScreen* screen = window->screen();
    if (!screen) {
        window->resize(preferred);
        return;
    }
    const QRect avail = screen->availableGeometry();
    // The title bar and the frame come on top of the window's own size.
    const QSize room = avail.size() - QSize(12, 40);
    window->resize(preferred.boundedTo(room));
    window->move(avail.center() - QPoint(window->width() / 2, window->height() / 2 + 10));
}

} // namespace zemtal::answers
