#include "gui/common/capture.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace zemtal::ui {

QPixmap capturePage(QWidget* window) {
    if (!window) return {};
    QWidget* top = window->window();
    const QString platform = QGuiApplication::platformName();
    const bool screenReadable = platform != QLatin1String("offscreen") &&
                                platform != QLatin1String("minimal") && platform != QLatin1String("wayland");
    if (screenReadable && top->isVisible() && top->isActiveWindow() && !top->isMinimized()) {
        // The frame is drawn by the window manager: read it from the screen, as shown.
        QScreen* screen = top->screen();
        const QRect frame = top->frameGeometry();
        if (screen && screen->geometry().contains(frame)) {
            const QPoint origin = frame.topLeft() - screen->geometry().topLeft();
            QPixmap shot = screen->grabWindow(0, origin.x(), origin.y(), frame.width(), frame.height());
            if (!shot.isNull() && shot.size() == frame.size() * shot.devicePixelRatio()) return shot;
        }
    }
    // Covered, off screen or no readable screen: the window draws itself.
    return top->grab();
}

} // namespace zemtal::ui
