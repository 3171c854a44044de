#include "gui/answers/typedentry.h"

namespace zemtal::answers {

std::optional<QChar> cellDigitFor(const QString& stored) {
    if (stored.isEmpty()) return QLatin1Char('0');
    if (stored == QLatin1String("1") || stored == QLatin1String("2")) return stored.at(0);
    return std::nullopt;
}

QString storedFor(QChar digit) {
    if (digit == QLatin1Char('1') || digit == QLatin1Char('2')) return QString(digit);
    return QString();
}

QChar entryDigit(QChar typed) {
    const char16_t c = typed.unicode();
    int value = -1;
    if (c >= u'0' && c <= u'9')
        value = c - u'0';
    else if (c >= 0x06F0 && c <= 0x06F9)
        value = c - 0x06F0; // Persian digits
    else if (c >= 0x0660 && c <= 0x0669)
        value = c - 0x0660; // Arabic-Indic digits
    if (value < 0 || value > 2) return QChar();
    return QChar(u'0' + value);
}

CellKey classifyCellKey(int key, Qt::KeyboardModifiers modifiers, const QString& text, bool isPasteShortcut) {
    if (isPasteShortcut) return CellKey::Paste;
    if (key == Qt::Key_Backspace) return CellKey::Backspace;
    // Enter is a key like any other that is no answer: dropped with a beep.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) return CellKey::Refuse;
    // Shortcuts with Ctrl/Alt/Meta type nothing of their own (copy, select all...).
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return CellKey::Pass;
    if (text.isEmpty() || !text.at(0).isPrint()) return CellKey::Pass;
    if (text.size() == 1 && !entryDigit(text.at(0)).isNull()) return CellKey::Digit;
    return CellKey::Refuse;
}

data::AnswerSheet PendingAnswers::forSaving() const {
    data::AnswerSheet out;
    for (int i = 0; i < data::kItemCount; ++i) out[i] = items_[i].trimmed();
    return out;
}

} // namespace zemtal::answers
