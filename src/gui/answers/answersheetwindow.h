#pragma once
// The marking window: the 175 items as the rows of a two-page paper answer sheet, each
// with a yes and a no option, for copying a paper sheet by mouse or by keyboard. Answers
// are committed on save, on a page change after more than one click, and silently on
// every 42nd click; nothing pending is dropped without asking.
#include <QDialog>
#include <QString>
#include <array>

#include "data/clients.h"
#include "gui/answers/answerdraft.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QWidget;

namespace zemtal::data {
class Store;
}

namespace zemtal::answers {

class AnswerSheetWindow : public QDialog {
    Q_OBJECT
public:
    explicit AnswerSheetWindow(const data::Store& store, QWidget* parent = nullptr);

    // The user's commands (also what the buttons, the keys and Enter in the code input do).
    void selectClient();
    // A click on row n's yes or no option.
    void mark(int n, Choice choice);
    // A double-click on either option of row n.
    void erase(int n);
    void nextPage();
    void previousPage();
    // True when the answers were written (the success message shown).
    bool save();
    // Exit: asks about pending answers, then closes.
    void exitWindow();

    QRadioButton* yesOption(int n) const { return yes_[n - 1]; }
    QRadioButton* noOption(int n) const { return no_[n - 1]; }
    int page() const { return page_; }
    const ClickCounter& clicks() const { return clicks_; }
    const AnswerDraft& draft() const { return draft_; }
    const QString& selectedCode() const { return selectedCode_; }

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildPage(int page);
    void showPage(int page);
    void changePage(int delta);
    void render(int n);
    void focusRow(int n);
    // Writes the pending answers; a failure is reported and they stay pending.
    bool commit();
    // Pending answers: asks whether to save them. False when the user's choice was to save
    // and the save failed (stay where we are).
    bool settlePending();
    int rowOf(QObject* option) const;

    const data::Store& store_;
    data::Clients clients_;
    AnswerDraft draft_;
    ClickCounter clicks_;
    QString selectedCode_;
    int page_ = 1;
    bool closing_ = false;

    QLineEdit* code_ = nullptr;
    QLabel* name_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    QLabel* pageLabel_ = nullptr;
    std::array<QRadioButton*, data::kItemCount> yes_{};
    std::array<QRadioButton*, data::kItemCount> no_{};
};

// Makes the main window's "پاسخنامه 1" command open the marking window (modal).
void installAnswerSheetOpener();

} // namespace zemtal::answers
