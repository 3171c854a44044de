#pragma once
// Pieces the answer windows share.
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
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

// A command that Enter never presses: Enter in the code input selects the client, and in
// an answer cell it moves on.
QPushButton* makeQuietButton(const char* objectName, const char* caption, QWidget* parent);

// The client bar of an answer window: the labelled code input (TxtCode, digits left to right
// and centred), its select command (Command1) and the selected client's name in bold
// (LblName), in one row. The window adds its own commands at the far end.
struct ClientBar {
    QLineEdit* code;
    QPushButton* select;
    QLabel* name;
    QHBoxLayout* layout;
};
ClientBar makeClientBar(const char* codeLabel, const char* selectCaption, const char* nameLabel,
                        QWidget* parent);

} // namespace zemtal::answers
