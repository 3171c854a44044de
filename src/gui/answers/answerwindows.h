#pragma once
// Pieces the answer windows share.
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

class QWidget;

namespace zemtal::answers {

// Sizes the window to `preferred`, or to the screen's free area (less the frame) when that
// is smaller, and centres it there.
void fitToScreen(QWidget* window, QSize preferred);

// One action and the keys that do it, shown as key caps.
struct KeyHint {
    QString action;
    QStringList keys;
};
// A line announcing the keyboard: the title, then each action with its key caps, then the
// note (when given). Each piece is laid out on its own, so the digits, arrows and key names
// keep their order on a right-to-left line.
QWidget* makeKeyLine(const QString& title, const QList<KeyHint>& hints, const QString& note, QWidget* parent);

} // namespace zemtal::answers
