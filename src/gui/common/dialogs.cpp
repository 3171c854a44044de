/*
 * Provides the program's modal dialogs behind static Dialogs methods: message boxes, timed
 * notices, yes/no questions, text input and file choosers, all laid out right to left. A single
 * process-wide Script decides on each call whether anything is shown. While scripting is on, each
 * method appends a Recorded entry and, if it returns a value, takes the next queued answer instead
 * of opening a window. Answers are consumed first in, first out, and recorded entries pile up
 * until clearRecorded(); DialogSink hands Message objects to message().
 */
#include "gui/common/dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

namespace zemtal::ui {

namespace {

// on switches every Dialogs method to recording, answers is a first-in-first-out queue of canned
// replies, and recorded keeps each call in order.
struct Script {
    bool on = false;
    std::deque<QVariant> answers;
    std::vector<Recorded> recorded;
};

// A function-local static, so the script exists from first use and is shared by every caller in
// the process.
Script& script() {
    static Script s;
    return s;
}

void record(const QString& what, MessageKind kind, const QString& title, const QString& text, int delayMs = 0,
            bool defaultYes = true) {
    script().recorded.push_back(Recorded{what, kind, title, text, delayMs, defaultYes});
}

// An empty queue yields an invalid QVariant; question() then answers No, and the string methods
// return an empty string.
QVariant nextAnswer() {
    auto& answers = script().answers;
    if (answers.empty()) return {};
    QVariant v = answers.front();
    answers.pop_front();
    return v;
}

// AutoNotice and Plain show no icon.
QMessageBox::Icon iconOf(MessageKind kind) {
    switch (kind) {
    case MessageKind::Information:
        return QMessageBox::Information;
    case MessageKind::Warning:
        return QMessageBox::Warning;
    case MessageKind::AutoNotice:
    case MessageKind::Plain:
        break;
    }
    return QMessageBox::NoIcon;
}

// An empty title falls back to the application title.
QString titleOr(const QString& title) {
    return title.isEmpty() ? QString::fromUtf8(kAppTitle) : title;
}

// Boxes follow the application's direction; the text itself is laid out right to left.
void prepare(QMessageBox& box) {
    box.setLayoutDirection(Qt::RightToLeft);
    // Plain text, so a text containing < or & is shown literally instead of being taken as rich
    // text.
    box.setTextFormat(Qt::PlainText);
}

} // namespace

void Dialogs::message(QWidget* parent, MessageKind kind, const QString& title, const QString& text) {
    // An AutoNotice never opens a lasting box: it becomes a one-second notice titled kMessageTitle
    // when no title is given, and in scripted mode it is recorded as "notice", not "message".
    if (kind == MessageKind::AutoNotice) {
        notice(parent, text, 1000, title.isEmpty() ? QString::fromUtf8(kMessageTitle) : title);
        return;
    }
    if (script().on) {
        record(QStringLiteral("message"), kind, title, text);
        return;
    }
    QMessageBox box(iconOf(kind), titleOr(title), text, QMessageBox::Ok, parent);
    prepare(box);
    box.exec();
}

void Dialogs::notice(QWidget* parent, const QString& text, int ms, const QString& title) {
    if (script().on) {
        record(QStringLiteral("notice"), MessageKind::AutoNotice, title, text, ms);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, titleOr(title), text, QMessageBox::Ok, parent);
    prepare(box);
    // The timer belongs to this box alone: when the box goes, the timer goes with it, so a
    // box the user closed early can never have its late timer close some other window.
    auto* timer = new QTimer(&box);
    timer->setSingleShot(true);
    // The box is the connection's context, so the connection ends with it; if the box is no longer
    // visible, the timeout does nothing.
    QObject::connect(timer, &QTimer::timeout, &box, [timer, &box] {
        timer->stop();
        if (box.isVisible()) {
            box.raise();
            box.activateWindow();
            box.done(QMessageBox::Ok); // the same as pressing OK
        }
    });
    // A negative delay is treated as zero, which closes the box as soon as its event loop runs the
    // timer.
    timer->start(std::max(0, ms));
    // exec() blocks the caller until the timer or the user closes the box.
    box.exec();
}

bool Dialogs::question(QWidget* parent, const QString& title, const QString& text, MessageKind icon,
                       DefaultAnswer byDefault) {
    // With no queued answer, the scripted question returns false, the same as No.
    if (script().on) {
        record(QStringLiteral("question"), icon, title, text, 0, byDefault == DefaultAnswer::Yes);
        const QVariant a = nextAnswer();
        return a.isValid() && a.toBool();
    }
    // Plain and AutoNotice both show the question icon.
    const QMessageBox::Icon shown = icon == MessageKind::Warning       ? QMessageBox::Warning
                                    : icon == MessageKind::Information ? QMessageBox::Information
                                                                       : QMessageBox::Question;
    QMessageBox box(shown, titleOr(title), text, QMessageBox::Yes | QMessageBox::No, parent);
    prepare(box);
    box.setDefaultButton(byDefault == DefaultAnswer::Yes ? QMessageBox::Yes : QMessageBox::No);
    // Escape always counts as No, whichever button is the default.
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

QString Dialogs::input(QWidget* parent, const QString& title, const QString& prompt,
                       const QString& defaultText) {
    if (script().on) {
        record(QStringLiteral("input"), MessageKind::Plain, title, prompt);
        return nextAnswer().toString();
    }
    QInputDialog dlg(parent);
    dlg.setLayoutDirection(Qt::RightToLeft);
    dlg.setWindowTitle(titleOr(title));
    dlg.setLabelText(prompt);
    dlg.setTextValue(defaultText);
    // Cancelling returns a null string, which isEmpty() cannot tell apart from an accepted empty
    // entry.
    if (dlg.exec() != QDialog::Accepted) return {};
    return dlg.textValue();
}

void prepareFileChooser(QFileDialog& dialog) {
    // Qt's own chooser everywhere: translated with the application, and its path fields
    // can be set left to right.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setLayoutDirection(Qt::RightToLeft);
    // Paths, file names and patterns read left to right inside the right-to-left chooser:
    // "/home/user/ZEMTAL-II/" must not come out as "home/user/ZEMTAL-II//".
    for (const char* name : {"fileNameEdit", "lookInCombo", "fileTypeCombo"})
        if (auto* w = dialog.findChild<QWidget*>(QLatin1String(name))) w->setLayoutDirection(Qt::LeftToRight);
    // The window's skin pads its tool buttons for captions; the chooser's are icons only.
    dialog.setStyleSheet(QStringLiteral("QToolButton { padding: 1px; min-width: 22px; min-height: 22px; }"));
}

QString Dialogs::openFile(QWidget* parent, const QString& title, const QString& dir, const QString& filter) {
    if (script().on) {
        record(QStringLiteral("open-file"), MessageKind::Plain, title, dir);
        return nextAnswer().toString();
    }
    QFileDialog dialog(parent, title, dir, filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    prepareFileChooser(dialog);
    if (dialog.exec() != QDialog::Accepted) return {};
    // value(0) gives an empty string when nothing was selected.
    return dialog.selectedFiles().value(0);
}

QString Dialogs::saveFile(QWidget* parent, const QString& title, const QString& dir, const QString& filter) {
    if (script().on) {
        record(QStringLiteral("save-file"), MessageKind::Plain, title, dir);
        return nextAnswer().toString();
    }
    QFileDialog dialog(parent, title, dir, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The caller checks an existing file itself (with its own question).
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    prepareFileChooser(dialog);
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.selectedFiles().value(0);
}

void Dialogs::error(QWidget* parent, const QString& title, const QString& text) {
    // In scripted mode an error is recorded with the Warning kind, although a real box shows the
    // Critical icon.
    if (script().on) {
        record(QStringLiteral("error"), MessageKind::Warning, title, text);
        return;
    }
    QMessageBox box(QMessageBox::Critical, titleOr(title), text, QMessageBox::Ok, parent);
    prepare(box);
    box.exec();
}

void Dialogs::setScripted(bool on) {
    // Turning scripting off drops unused answers but keeps the recorded calls; clearRecorded()
    // empties both.
    script().on = on;
    if (!on) script().answers.clear();
}

bool Dialogs::scripted() {
    return script().on;
}

void Dialogs::pushAnswer(const QVariant& answer) {
    script().answers.push_back(answer);
}

const std::vector<Recorded>& Dialogs::recorded() {
    return script().recorded;
}

void Dialogs::clearRecorded() {
    script().recorded.clear();
    script().answers.clear();
}

QStringList Dialogs::recordedTexts() {
    QStringList out;
    for (const auto& r : script().recorded) out << r.text;
    return out;
}

void DialogSink::show(const Message& message) {
    // fromStdString reads the title and text as UTF-8, and routing through message() means an
    // AutoNotice message becomes a timed notice.
    Dialogs::message(parent_, message.kind, QString::fromStdString(message.title),
                     QString::fromStdString(message.text));
}

} // namespace zemtal::ui
