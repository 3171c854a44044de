#pragma once
// The frame both profile windows share: the page canvas with the interpretation panel
// beside it (hidden until asked for), and a row of commands under them (CommandBar).
#include <QString>

class QDialog;
class QHBoxLayout;
class QPushButton;
class QWidget;

namespace zemtal::profile {

class InterpretationPanel;
class InterpretationStore;
class ProfileCanvas;

class ProfileFrame {
public:
    // Lays out `window` around `canvas`, with a new interpretation panel on the client's
    // interpretation in `store`.
    ProfileFrame(QDialog* window, ProfileCanvas* canvas, InterpretationStore& store, const QString& code);

    // A command at the end of the row.
    QPushButton* addCommand(const char* objectName, const char* caption);
    // Pushes the commands added after it to the far end of the row.
    void addStretch();

    InterpretationPanel* panel() const { return panel_; }
    QWidget* commandBar() const { return commandBar_; }

private:
    InterpretationPanel* panel_;
    QWidget* commandBar_;
    QHBoxLayout* commands_;
};

} // namespace zemtal::profile
