#pragma once
// Small pieces shared by the windows: Enter moving on to the next input, fixed-list
// choices, a section caption, the user's word for a failed write.
#include <QComboBox>
#include <QLabel>
#include <QObject>
#include <QString>

#include "data/result.h"
#include "gui/common/commontexts.h"

class QPlainTextEdit;
class QPushButton;

namespace zemtal::ui {

// Enter or Return in a line edit or a closed choice list moves the focus on, as Tab
// does; the given widgets (or all watched ones) get it installed.
class EnterMovesOn : public QObject {
public:
    explicit EnterMovesOn(QObject* parent) : QObject(parent) {}
    void watch(QWidget* w);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// A push button with the given caption and objectName; Enter presses it when it has focus.
QPushButton* makeButton(const QString& objectName, const QString& caption, QWidget* parent = nullptr);

// A fixed list: exactly one entry or nothing (placeholder shown, reads as empty).
template <typename List>
QComboBox* makeChoice(const QString& objectName, const List& entries, QWidget* parent = nullptr) {
    auto* box = new QComboBox(parent);
    box->setObjectName(objectName);
    for (const auto& e : entries) box->addItem(QString::fromUtf8(e.data(), static_cast<qsizetype>(e.size())));
    box->setCurrentIndex(-1);
    box->setPlaceholderText(QString::fromUtf8(text::kChoose));
    return box;
}

// The picked entry's text; empty when nothing is picked.
QString choiceText(const QComboBox* box);

// A name (or any user text) for display inside right-to-left text: wrapped in Unicode
// first-strong isolates, so a Latin name such as O'Brien "Jr" keeps its own order and its
// quotes where they belong. Only for showing: never stored, never compared.
QString isolated(const QString& text);

// Shows `text` in `label` cut with "…" to the label's width, the whole text as its tooltip
// when it had to be cut.
void setElidedText(QLabel* label, const QString& text, int width);

// Moves `window` so that it stands centred on `over` (a window), or on the screen's
// available area when `over` is null, kept inside that screen. Call before showing it:
// without a window manager nothing else would place it.
void placeCentred(QWidget* window, const QWidget* over = nullptr);

// A text editor for Persian paragraphs: each line laid out right to left from the right
// edge, also when it starts with a digit, a bracket or a Latin word.
void setRightToLeftText(QPlainTextEdit* editor);

// A caption over a group of inputs.
QLabel* makeTitle(const QString& objectName, const QString& text, QWidget* parent = nullptr);

// The failure of a write, as shown to the user: a Persian headline naming what was not
// saved, a blank line, and the store's own explanation.
void reportFailure(QWidget* parent, const char* headline, const data::Result& result);

} // namespace zemtal::ui
