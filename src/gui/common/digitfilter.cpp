/*
 * Keeps a line edit to ASCII digits by two routes: an event filter judges each key press before
 * the edit sees it, and a textEdited handler catches text that arrives without a judged key. The
 * free helpers map Persian and Arabic-Indic digits to ASCII and are shared by both routes.
 * lastGood_ follows every all-digit text the edit holds and is what the edit falls back to when
 * other text gets in. Every refusal beeps and then waits for the self-closing notice to close.
 */
#include "gui/common/digitfilter.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>

#include "gui/common/commontexts.h"
#include "gui/common/dialogs.h"

namespace zemtal::ui {

// Each digit block is mapped by its offset from the block's zero: U+06F5 gives '0' + 5, that is
// '5'.
QChar asciiDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') return c;
    if (u >= 0x06F0 && u <= 0x06F9) // Persian digits
        return QChar(u'0' + (u - 0x06F0));
    if (u >= 0x0660 && u <= 0x0669) // Arabic-Indic digits
        return QChar(u'0' + (u - 0x0660));
    return QChar();
}

// Only ASCII digits count, so a Persian digit makes this false; callers that accept those convert
// first with withAsciiDigits.
bool isDigitsOnly(const QString& text) {
    for (QChar c : text)
        if (c < u'0' || c > u'9') return false;
    return true;
}

// Characters with no digit mapping, surrogate halves included, are left as they are.
QString withAsciiDigits(const QString& text) {
    QString out = text;
    for (QChar& c : out) {
        const QChar d = asciiDigit(c);
        if (!d.isNull()) c = d;
    }
    return out;
}

// The key switch comes before the modifier test, so Backspace, Return and Enter are kept and Tab,
// Escape and Delete pass whatever modifiers are held. Example: a Persian three with no modifier
// has text of size one that maps to '3', so it is Keep.
KeyVerdict classifyKey(int key, Qt::KeyboardModifiers modifiers, const QString& text) {
    switch (key) {
    case Qt::Key_Backspace:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return KeyVerdict::Keep;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
    case Qt::Key_Delete:
        return KeyVerdict::Pass;
    default:
        break;
    }
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return KeyVerdict::Pass;                 // shortcuts type nothing; paste is checked on its own
    if (text.isEmpty()) return KeyVerdict::Pass; // arrows, Home, End, function keys, modifier keys
    // Text of more than one character is refused even when it is all digits.
    if (text.size() == 1 && !asciiDigit(text.at(0)).isNull()) return KeyVerdict::Keep;
    return KeyVerdict::Refuse;
}

DigitsOnlyFilter* DigitsOnlyFilter::install(QLineEdit* edit) {
    return new DigitsOnlyFilter(edit);
}

DigitsOnlyFilter::DigitsOnlyFilter(QLineEdit* edit) : QObject(edit), edit_(edit) {
    // An edit that starts with non-digit text has nothing to fall back to but the empty text.
    lastGood_ = isDigitsOnly(edit->text()) ? edit->text() : QString();
    edit->installEventFilter(this);
    // Adds the digits hint to the edit's existing input method hints.
    edit->setInputMethodHints(edit->inputMethodHints() | Qt::ImhDigitsOnly);
    // textChanged also fires for setText, so text the program sets becomes lastGood_ when it is
    // all digits; non-digit text never replaces it.
    connect(edit, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (isDigitsOnly(t)) lastGood_ = t;
    });
    // textEdited fires only for user edits, not for setText, so the setText calls in onTextEdited
    // do not call it again.
    connect(edit, &QLineEdit::textEdited, this, &DigitsOnlyFilter::onTextEdited);
}

void DigitsOnlyFilter::refuse() {
    QApplication::beep();
    // Dialogs::notice returns only once the box has closed, so the user sees the notice before
    // typing on.
    Dialogs::notice(edit_->window(), QString::fromUtf8(text::kDigitsOnly), 1000);
}

void DigitsOnlyFilter::onTextEdited(const QString& text) {
    // Digits typed on the keyboard normally arrive already ASCII, because eventFilter inserts the
    // ASCII form of a Persian digit itself.
    if (isDigitsOnly(text)) return;
    const QString ascii = withAsciiDigits(text);
    if (isDigitsOnly(ascii)) {
        // The conversion keeps the text's length, so the cursor position taken before setText is
        // still valid after it.
        const int pos = edit_->cursorPosition();
        edit_->setText(ascii);
        edit_->setCursorPosition(pos);
        return;
    }
    // Something other than digits arrived without a key press (pasted or dropped text):
    // the input goes back to what it held and the user is told, as for a typed letter.
    edit_->setText(lastGood_);
    refuse();
}

bool DigitsOnlyFilter::eventFilter(QObject* watched, QEvent* event) {
    // Only key presses on this filter's own edit are judged; everything else goes to the base
    // filter.
    if (watched != edit_ || event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // Paste is tested first because classifyKey would let Ctrl+V pass as a shortcut. An empty
    // clipboard passes, since the empty text counts as digits.
    if (key->matches(QKeySequence::Paste)) {
        const QString clip = QApplication::clipboard()->text();
        if (!isDigitsOnly(withAsciiDigits(clip))) {
            refuse();
            return true;
        }
        return false; // the edit pastes; onTextEdited writes Persian digits as ASCII
    }
    switch (classifyKey(key->key(), key->modifiers(), key->text())) {
    case KeyVerdict::Pass:
        return false;
    case KeyVerdict::Refuse:
        refuse();
        return true;
    case KeyVerdict::Keep:
        break;
    }
    // A kept Persian or Arabic-Indic digit is eaten and its ASCII digit inserted instead; ASCII
    // digits, Backspace and Enter fall through to the edit unchanged.
    if (key->text().size() == 1) {
        const QChar d = asciiDigit(key->text().at(0));
        if (!d.isNull() && d != key->text().at(0)) {
            edit_->insert(QString(d));
            return true;
        }
    }
    return false;
}

} // namespace zemtal::ui
