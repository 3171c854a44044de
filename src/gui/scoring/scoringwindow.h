#pragma once
// The scoring window: one client's answers and score sheet, quick scoring or the chain
// one step at a time, the client's fields with their save, and the two profiles.
#include <QDialog>
#include <QImage>
#include <QPointer>
#include <QWidget>
#include <array>
#include <memory>

#include "gui/common/dialogs.h"
#include "gui/scoring/scoringsession.h"
#include "scoring/engine.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace zemtal::data {
class Store;
}
namespace zemtal::profile {
class InterpretationStore;
}

namespace zemtal::scoringwin {

class ScoringWindow : public QWidget {
    Q_OBJECT
public:
    ScoringWindow(const data::Store& store, Inventory inventory, QWidget* parent = nullptr);
    ~ScoringWindow() override;

    ScoringSession& session() { return session_; }
    const ScoringSession& session() const { return session_; }

    // The user's commands (what the buttons do).
    void selectClient();
    void quickScore();
    void runStep(Command step);
    void saveChanges();
    void recomputeDisplayCells();
    // Profile worksheet (true) or chart (false): summary line now, capture and the
    // profile window after the repaint delay.
    void openProfile(bool worksheet);

    QPushButton* button(Command cmd) const { return buttons_[static_cast<int>(cmd)]; }
    // The client summary line kept for the printed report.
    QString summaryLine() const;
    // The window's picture taken before the last profile opened.
    const QImage& capturedImage() const { return captured_; }
    // The profile window opened last (null once it has closed).
    QDialog* profileWindow() const { return profile_; }

    // Shows the sheet's current values in the fields.
    void render();

    // Delay between hiding the border and the capture.
    static constexpr int kCaptureDelayMs = 700;

signals:
    void profileOpened(QDialog* window);

protected:
    void changeEvent(QEvent* event) override;

private:
    void createButtons();
    QWidget* buildClientBox();
    QWidget* buildCommands();
    QWidget* buildWorksheet();
    QWidget* buildAnswers();
    QWidget* buildDisclosurePanel();
    QWidget* buildDaPanel();
    QWidget* buildRanking();
    QLineEdit* valueField(const QString& name, QWidget* parent, int width = 48);
    QLineEdit* fieldFor(Field f, QWidget* parent, int width = 48);
    void clientFieldEdited();
    void inpatientTextChanged(const QString& text);
    void inpatientChoiceChanged(const QString& text);
    void setBorderless(bool on);
    void captureAndShowProfile();
    void renderButtons();

    const data::Store& store_;
    Inventory inventory_;
    // Shows the sheet as it stands before each message, so the user reads it beside it.
    class RenderingSink : public ui::DialogSink {
    public:
        explicit RenderingSink(ScoringWindow* window) : ui::DialogSink(window), window_(window) {}
        void show(const Message& message) override;

    private:
        ScoringWindow* window_;
    };
    RenderingSink sink_;
    ScoringSession session_;
    std::unique_ptr<profile::InterpretationStore> interpretations_;

    std::array<QPushButton*, kCommandCount> buttons_{};
    std::array<QLineEdit*, kFieldCount> fields_{};
    std::array<QLineEdit*, kItems> answers_{};
    std::array<QLineEdit*, 9> disclosure_{};
    std::array<QLineEdit*, 10> display_{};

    QLineEdit* code_ = nullptr;
    QLineEdit* firstName_ = nullptr;
    QLineEdit* lastName_ = nullptr;
    QComboBox* sex_ = nullptr;
    QLineEdit* age_ = nullptr;
    QComboBox* marital_ = nullptr;
    QLineEdit* education_ = nullptr;
    QLineEdit* group_ = nullptr;
    QLineEdit* date_ = nullptr;
    QLineEdit* inpatientText_ = nullptr;
    QComboBox* inpatientChoice_ = nullptr;
    QLabel* unanswered_ = nullptr;
    QLabel* invalid_ = nullptr;
    QLineEdit* identityText_ = nullptr;

    QTimer* captureTimer_ = nullptr;
    bool profileWorksheet_ = true;
    bool rendering_ = false;
    bool mirroring_ = false;
    QImage captured_;
    QPointer<QDialog> profile_;
};

// Opens the scoring window without blocking (deleted when it closes): loads the inventory
// of the data folder first, refused with a message naming the file, line and reason when
// it cannot be read. Null when refused.
ScoringWindow* openScoringWindow(const data::Store& store, QWidget* mainWindow);

// Makes the main window's "کليد گذاري" command open the scoring window.
void installScoringOpener();

} // namespace zemtal::scoringwin
