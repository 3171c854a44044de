#pragma once
// What the test window and the marking window share without a window: a client's answers
// as read and as changed since (the changes are what the next commit writes), and how a
// stored answer shows as the yes/no pair.
#include <QString>

#include "data/clients.h"

namespace zemtal::answers {

enum class Choice { None, Yes, No };

// "1" shows yes, "2" no; anything else (empty, "0", stray text) shows neither.
Choice choiceFor(const QString& stored);
// The stored answer for a choice: "1", "2", or empty for none.
QString answerFor(Choice choice);

class AnswerDraft {
public:
    // Starts from the stored sheet; nothing is pending.
    void load(const data::AnswerSheet& stored);
    void clear() { load({}); }

    // Item n (1..175) as it stands, pending change included.
    const QString& value(int n) const { return current_[n - 1]; }
    Choice choice(int n) const { return choiceFor(value(n)); }
    void set(int n, const QString& value) { current_[n - 1] = value; }

    // Items that differ from what was read (or last saved): exactly what a commit writes,
    // so an item nobody touched keeps its stored text, even one that is no answer.
    data::AnswerChanges changes() const;
    bool hasChanges() const { return current_ != saved_; }
    // The changes have been written.
    void markSaved() { saved_ = current_; }
    // The sheet as read (or last saved): what a save checks the stored items against.
    const data::AnswerSheet& stored() const { return saved_; }

private:
    data::AnswerSheet saved_;
    data::AnswerSheet current_;
};

// ---- the test window ----

// What setting the item-number field to some text does.
struct ItemNumberStep {
    enum class Kind {
        Show,       // show and bind item `number`
        Stay,       // 0: the previous item stays on screen and bound
        Empty,      // emptied: the item text is cleared and the number becomes 1
        PastEnd,    // above 175: "پايان", then the number becomes 175
        BeforeStart // below 0: "شروع", then the number becomes 1
    };
    Kind kind = Kind::Stay;
    int number = 0; // the item shown afterwards (Show, Empty, PastEnd, BeforeStart)
};
ItemNumberStep itemNumberStep(const QString& fieldText);

// The number next and back start from: the field's leading number (0 when it has none).
int itemFieldNumber(const QString& fieldText);

// Keys of the item panel, for a client who answers by keyboard.
enum class TestKey { None, Yes, No, Next, Back };
// "1" yes and "2" no (Latin, Persian or Arabic-Indic digits); Enter, Left and Page Down go
// to the next item (next lies to the left on a right-to-left screen); Right and Page Up
// go back. Keys with Ctrl, Alt or Meta are none of these.
TestKey testKeyFor(int key, Qt::KeyboardModifiers modifiers, const QString& text);

// ---- the marking window ----

inline constexpr int kPageCount = 2;
// Page 1 holds items 1..100, page 2 items 101..175.
inline int pageOf(int item) {
    return item <= 100 ? 1 : 2;
}
// Below 1 gives 1, above 2 gives 2.
int clampPage(int page);
// The columns of a page: (first item, last item) each; 5 x 20 on page 1, 20, 20, 20, 15 on page 2.
QList<std::pair<int, int>> pageColumns(int page);

// Counts the clicks on the options between commits.
class ClickCounter {
public:
    // One click; true when this click commits (the 42nd since the last reset, and every
    // 42nd after it). The counter then starts again at 0.
    bool click();
    // A page change saves when more than one click is pending.
    bool pageChangeSaves() const { return count_ > 1; }
    void reset() { count_ = 0; }
    int count() const { return count_; }

private:
    int count_ = 0;
};

// Keys of the marking sheet, on a row's options.
enum class SheetKey { None, Yes, No, Erase, Up, Down };
// "1" yes and "2" no (then the next row), "0" or Delete erases, Up and Down move between
// rows. Keys with Ctrl, Alt or Meta are none of these.
SheetKey sheetKeyFor(int key, Qt::KeyboardModifiers modifiers, const QString& text);

} // namespace zemtal::answers
