#pragma once
// The one facade through which every message box, Yes/No question, input box and file
// chooser of the application goes. In tests it records each message (kind, title, text)
// and answers from a script, so no test ever blocks on a modal dialog.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <deque>
#include <vector>

#include "scoring/messages.h" // zemtal::MessageKind, zemtal::MessageSink, kMessageTitle, kAppTitle

class QFileDialog;
class QWidget;

namespace zemtal::ui {

// One recorded interaction (tests).
struct Recorded {
    QString what; // "message", "notice", "question", "input", "open-file", "save-file"
    MessageKind kind = MessageKind::Plain;
    QString title;
    QString text;
    int delayMs = 0;        // the self-closing box's delay; 0 for every other interaction
    bool defaultYes = true; // a question: whether Enter answers Yes
};

// The answer Enter gives to a question. A question whose Yes destroys or replaces data
// (deleting a client, overwriting a file, restoring over the live data) defaults to No.
enum class DefaultAnswer { Yes, No };

class Dialogs {
public:
    // A modal box with the kind's icon and an OK button; returns when closed.
    static void message(QWidget* parent, MessageKind kind, const QString& title, const QString& text);
    // The self-closing box: a plain box titled "پيام" (unless told otherwise) closed by its
    // own single-shot timer after `ms`; returns when it has closed. Closes only that box.
    static void notice(QWidget* parent, const QString& text, int ms = 1000,
                       const QString& title = QString::fromUtf8(kMessageTitle));
    // Yes/No question; true for Yes. The icon is the question mark, or the icon of
    // `icon` when it is Information or Warning.
    static bool question(QWidget* parent, const QString& title, const QString& text,
                         MessageKind icon = MessageKind::Plain, DefaultAnswer byDefault = DefaultAnswer::Yes);
    // Input box; cancelling returns the empty text.
    static QString input(QWidget* parent, const QString& title, const QString& prompt,
                         const QString& defaultText = QString());
    // File choosers; cancelling returns the empty text. The save chooser does not ask about
    // an existing file: the caller asks its own question.
    static QString openFile(QWidget* parent, const QString& title, const QString& dir, const QString& filter);
    static QString saveFile(QWidget* parent, const QString& title, const QString& dir, const QString& filter);
    // A modal box with the error icon and an OK button (failures of copies and writes).
    static void error(QWidget* parent, const QString& title, const QString& text);

    // ---- test hooks ----
    // While scripted, nothing is shown: every call is recorded, questions, inputs and file
    // choosers take the next scripted answer (bool for questions, QString otherwise;
    // when the script is empty: No / empty text).
    static void setScripted(bool on);
    static bool scripted();
    static void pushAnswer(const QVariant& answer);
    static const std::vector<Recorded>& recorded();
    static void clearRecorded();
    // The texts of the recorded interactions, in order (handy in test failure output).
    static QStringList recordedTexts();
};

// Qt's own file chooser made ready for this application: right to left, its path and file
// name fields left to right, icons its own size. (Used by the file choosers above.)
void prepareFileChooser(QFileDialog& dialog);

// Shows engine messages through the facade.
class DialogSink : public MessageSink {
public:
    explicit DialogSink(QWidget* parent) : parent_(parent) {}
    void show(const Message& message) override;

private:
    QWidget* parent_;
};

} // namespace zemtal::ui
