/*
 * Window-free rules of the two answer windows. They map stored answer texts to yes/no choices and
 * back, and keep an AnswerDraft of read and pending answers whose difference is what a commit
 * writes. They also turn the item-number field's text into a step, map keys to actions for each
 * window, lay out the marking pages, and count the clicks between commits.
 */
#include "gui/answers/answerdraft.h"

#include "gui/common/digitfilter.h"
#include "scoring/scoresheet.h"

namespace zemtal::answers {

Choice choiceFor(const QString& stored) {
    if (stored == QLatin1String("1")) return Choice::Yes;
    if (stored == QLatin1String("2")) return Choice::No;
    return Choice::None;
}

QString answerFor(Choice choice) {
    switch (choice) {
    case Choice::Yes:
        return QStringLiteral("1");
    case Choice::No:
        return QStringLiteral("2");
    case Choice::None:
        break;
    }
    return QString();
}

void AnswerDraft::load(const data::AnswerSheet& stored) {
    saved_ = stored;
    current_ = stored;
}

// Compares each of the 175 items (the sheet is indexed from 0, the items from 1). For example, if
// item 5 went from "1" to "", the result is {5: ""}.
data::AnswerChanges AnswerDraft::changes() const {
    data::AnswerChanges out;
    for (int n = 1; n <= data::kItemCount; ++n)
        if (current_[n - 1] != saved_[n - 1]) out.emplace(n, current_[n - 1]);
    return out;
}

int itemFieldNumber(const QString& fieldText) {
    // The clamp to ±1e6 keeps the cast to int in range. The cast truncates toward zero, so a value
    // between -1 and 1 gives 0 (Stay).
    const double v = leadingNumber(fieldText.toStdString());
    // The field holds at most a few digits; anything beyond the items is just "past the end".
    if (v > 1e6) return 1000000;
    if (v < -1e6) return -1000000;
    return static_cast<int>(v);
}

ItemNumberStep itemNumberStep(const QString& fieldText) {
    using Kind = ItemNumberStep::Kind;
    // The order of the checks matters. Empty text never reaches the number parse. "200" gives
    // PastEnd at 175, "-3" gives BeforeStart at 1, and "0" gives Stay with number 0.
    if (fieldText.isEmpty()) return {Kind::Empty, 1};
    const int n = itemFieldNumber(fieldText);
    if (n > data::kItemCount) return {Kind::PastEnd, data::kItemCount};
    if (n < 0) return {Kind::BeforeStart, 1};
    if (n == 0) return {Kind::Stay, 0};
    return {Kind::Show, n};
}

namespace {
// Shift is not checked, so shifted keys still count as plain.
bool plain(Qt::KeyboardModifiers modifiers) {
    return !(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}
// Only text of exactly one character can be a digit. The result is whatever ui::asciiDigit maps
// that character to.
QChar typedDigit(const QString& text) {
    return text.size() == 1 ? ui::asciiDigit(text.at(0)) : QChar();
}
} // namespace

TestKey testKeyFor(int key, Qt::KeyboardModifiers modifiers, const QString& text) {
    if (!plain(modifiers)) return TestKey::None;
    // Named keys are matched before the typed text, so Enter or an arrow key never counts as a
    // digit.
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Left:
    case Qt::Key_PageDown:
        return TestKey::Next;
    case Qt::Key_Right:
    case Qt::Key_PageUp:
        return TestKey::Back;
    default:
        break;
    }
    const QChar d = typedDigit(text);
    if (d == QLatin1Char('1')) return TestKey::Yes;
    if (d == QLatin1Char('2')) return TestKey::No;
    return TestKey::None;
}

// For example, 0 gives 1, and 3 gives 2.
int clampPage(int page) {
    return page < 1 ? 1 : (page > kPageCount ? kPageCount : page);
}

QList<std::pair<int, int>> pageColumns(int page) {
    // Any page other than 1 gets page 2's columns, so callers clamp the page first.
    if (page == 1) return {{1, 20}, {21, 40}, {41, 60}, {61, 80}, {81, 100}};
    return {{101, 120}, {121, 140}, {141, 160}, {161, 175}};
}

bool ClickCounter::click() {
    // The counter climbs from 0 to 41 over 41 clicks that return false. The 42nd click finds 41 >
    // 40, resets the counter to 0 and returns true. The committing click itself is not counted.
    if (count_ > 40) {
        count_ = 0;
        return true;
    }
    ++count_;
    return false;
}

SheetKey sheetKeyFor(int key, Qt::KeyboardModifiers modifiers, const QString& text) {
    if (!plain(modifiers)) return SheetKey::None;
    // Delete and "0" both erase, and Up and Down move between rows.
    switch (key) {
    case Qt::Key_Up:
        return SheetKey::Up;
    case Qt::Key_Down:
        return SheetKey::Down;
    case Qt::Key_Delete:
        return SheetKey::Erase;
    default:
        break;
    }
    const QChar d = typedDigit(text);
    if (d == QLatin1Char('1')) return SheetKey::Yes;
    if (d == QLatin1Char('2')) return SheetKey::No;
    if (d == QLatin1Char('0')) return SheetKey::Erase;
    return SheetKey::None;
}

} // namespace zemtal::answers
