#pragma once
// The typed-entry window: the 175 answers of a paper sheet typed as digits, one cell per
// item, the cursor moving on by itself; saved in one go.
#include <QDialog>
#include <QString>
#include <array>

#include "data/clients.h"
#include "gui/answers/typedentry.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QFrame;

namespace zemtal::data {
class Store;
}

namespace zemtal::answers {

class TypedAnswerDialog : public QDialog {
    Q_OBJECT
public:
    explicit TypedAnswerDialog(const data::Store& store, QWidget* parent = nullptr);

    // The user's commands (also what the buttons and Enter in the code input do).
    void selectClient();
    // Writes the sheet; false when nothing was written (refused or failed).
    bool save();
    // Leaving (the exit command, Escape, the frame's close): typed answers that are not
    // saved yet are offered for saving first.
    void reject() override;

    // Cell of item n (1..175) and the answer it will save.
    QLineEdit* cell(int n) const { return cells_[n - 1]; }
    const QString& pending(int n) const { return pending_.item(n); }
    // The client whose sheet is shown; empty before one is selected.
    const QString& selectedCode() const { return selectedCode_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildSheet();
    QFrame* buildHelp();
    int itemOf(QObject* cell) const;
    void accept(int n, QChar digit);
    void edited(int n, const QString& text);
    void refusePaste(int n);
    void showDigit(int n);
    // Asks whether to save typed, unsaved answers; false when they should be kept on
    // screen (the save failed).
    bool offerToSave();
    // Writes the sheet of the client shown; reports a failure.
    bool writeSheet();

    const data::Store& store_;
    data::Clients clients_;
    PendingAnswers pending_;
    QString selectedCode_;

    QLineEdit* code_ = nullptr;
    QLabel* name_ = nullptr;
    QGroupBox* sheet_ = nullptr;
    QFrame* help_ = nullptr;
    std::array<QLineEdit*, data::kItemCount> cells_{};
};

// Makes the main window's "پاسخنامه 2" command open the typed entry (modal).
void installTypedEntryOpener();

} // namespace zemtal::answers
