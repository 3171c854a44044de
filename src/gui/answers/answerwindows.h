#pragma once
// Pieces the answer windows share.
#include <QSize>

class QWidget;

namespace zemtal::answers {

// Sizes the window to `preferred`, or to the screen's free area (less the frame) when that
// is smaller, and centres it there.
void fitToScreen(QWidget* window, QSize preferred);

} // namespace zemtal::answers
