#pragma once
// The interpretation panel of a profile window: an editor with the draft or the saved
// text, and the commands new draft, show saved text, save and close.
#include <QFrame>
#include <QString>

class QPlainTextEdit;
class QPushButton;

namespace zemtal::profile {

class InterpretationStore;

class InterpretationPanel : public QFrame {
    Q_OBJECT
public:
    InterpretationPanel(InterpretationStore& store, const QString& clientCode, QWidget* parent = nullptr);

    QPlainTextEdit* editor() const { return editor_; }
    // The editor's text with CR LF line ends.
    QString text() const;
    void setText(const QString& text);

    // Copies the client's saved text into the editor (a failed read is reported and the
    // editor keeps its text).
    void showSaved();
    // Asks before saving; true when the text was written.
    bool save();

signals:
    void newDraftRequested();
    // The user answered No to the save question.
    void saveDeclined();

private:
    InterpretationStore& store_;
    QString code_;
    QPlainTextEdit* editor_;
};

} // namespace zemtal::profile
