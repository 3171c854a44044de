#pragma once
// The test window: the client reads one item at a time on the screen and answers it with
// yes or no, by mouse or by keyboard. Each move to another item commits the answers given
// so far; save and exit (also the window's close button) commits them with the client's
// details and closes.
#include <QDialog>
#include <QString>
#include <optional>

#include "data/clients.h"
#include "data/recordset.h"
#include "gui/answers/answerdraft.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace zemtal::data {
class Store;
}
namespace zemtal::ui {
struct AppContext;
}

namespace zemtal::answers {

class TestWindow : public QDialog {
    Q_OBJECT
public:
    // The client's Answer row must exist (the run-test command checks it).
    TestWindow(const data::Store& store, const QString& code, QWidget* parent = nullptr);

    // The client's commands (also what the buttons and the keys do).
    void start();
    void next();
    void back();
    void answer(Choice choice);
    void saveAndExit();
    // The item-number field set to text, as if typed.
    void setItemNumber(const QString& text);

    // The item the options are bound to (0 before start).
    int boundItem() const { return bound_; }
    const AnswerDraft& draft() const { return draft_; }
    bool started() const { return started_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildIntro();
    QWidget* buildDetails();
    QWidget* buildItemPanel();
    void showDetails();
    data::Client detailsFromInputs() const;
    bool detailsChanged() const;
    void applyItemNumber(const QString& text);
    void bind(int n);
    void showChoice();
    // Writes the pending answers (and the details when asked and changed); a failure is
    // reported and everything stays pending.
    bool commit(bool withDetails);
    void finish();

    const data::Store& store_;
    data::Clients clients_;
    data::RecordSet items_;
    const QString code_;
    std::optional<data::Client> client_;
    AnswerDraft draft_;
    int bound_ = 0;
    bool started_ = false;
    bool closing_ = false;

    QWidget* intro_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* instructions_ = nullptr;
    QPushButton* startCmd_ = nullptr;
    QWidget* details_ = nullptr;
    QLineEdit* codeInput_ = nullptr;
    QLineEdit* firstName_ = nullptr;
    QLineEdit* lastName_ = nullptr;
    QComboBox* sex_ = nullptr;
    QLineEdit* age_ = nullptr;
    QComboBox* marital_ = nullptr;
    QComboBox* education_ = nullptr;
    QComboBox* inpatient_ = nullptr;
    QGroupBox* itemPanel_ = nullptr;
    QLabel* itemText_ = nullptr;
    QRadioButton* yes_ = nullptr;
    QRadioButton* no_ = nullptr;
    QWidget* controls_ = nullptr;
    QLineEdit* itemNumber_ = nullptr;
    QPushButton* nextCmd_ = nullptr;
    QPushButton* backCmd_ = nullptr;
    QPushButton* saveExitCmd_ = nullptr;
};

// The main window's run-test command after its panels are hidden: asks for the code and
// runs the test window for that client (modal).
void runTestCommand(ui::AppContext& ctx, QWidget* mainWindow);

// Makes the main window's "اجراي تست" command run the test.
void installTestOpener();

} // namespace zemtal::answers
