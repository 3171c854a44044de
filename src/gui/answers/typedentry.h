#pragma once
// The typed-entry sheet without its window: what a cell shows for a stored answer, which
// keys a cell takes, and the answers pending until the user saves.
#include <QChar>
#include <QString>
#include <Qt>
#include <optional>

#include "data/clients.h"

namespace zemtal::answers {

// The digit a cell shows for a stored answer: "1" and "2" as they are, an unanswered
// (empty) item "0". Any other stored text has no digit (the cell stays empty).
std::optional<QChar> cellDigitFor(const QString& stored);

// The stored answer a typed digit stands for: "1", "2", and "0" for unanswered (empty).
QString storedFor(QChar digit);

// '0', '1' or '2' for that digit typed on a Latin, Persian or Arabic keyboard; a null
// QChar for anything else.
QChar entryDigit(QChar typed);

enum class CellKey {
    Digit,     // "0", "1" or "2": store it and move on
    Backspace, // empties the cell, keeps the stored answer
    Refuse,    // types something else: dropped with a beep
    Pass,      // types nothing (navigation, Tab, copy...): left to the cell
    Paste,     // the paste shortcut: refused with a message
};
CellKey classifyCellKey(int key, Qt::KeyboardModifiers modifiers, const QString& text, bool isPasteShortcut);

// The client's answers as they will be saved: loaded from the stored rows, changed by
// each accepted digit. Item n is 1..175.
class PendingAnswers {
public:
    void load(const data::AnswerSheet& stored) { items_ = saved_ = stored; }
    void clear() { items_ = saved_ = {}; }
    const QString& item(int n) const { return items_[n - 1]; }
    void type(int n, QChar digit) { items_[n - 1] = storedFor(digit); }
    // What is written: every value with the surrounding blanks removed.
    data::AnswerSheet forSaving() const;
    // The answers now are what is stored (after a successful save).
    void markSaved() { saved_ = items_; }
    // Some typed answer differs from what is stored.
    bool hasUnsaved() const { return items_ != saved_; }

private:
    data::AnswerSheet items_;
    data::AnswerSheet saved_; // as loaded or last saved
};

} // namespace zemtal::answers
