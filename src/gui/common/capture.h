#pragma once
// The page capture: a window's current look as a picture, its frame and caption included
// where the window system lets us read the screen; otherwise the window's own area.
#include <QPixmap>

class QWidget;

namespace zemtal::ui {

QPixmap capturePage(QWidget* window);

} // namespace zemtal::ui
