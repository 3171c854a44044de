#pragma once
// The exchange window (FrmFaile): brings a client's answers in from an answer file made by
// the client-side program or from an answer spreadsheet, and writes the blank answer form.
// Files from outside are checked before anything changes: an answer file replaces the
// exchange database Logo.skn only when it is one, and only "1", "2" or empty ever reaches
// the client's answers.
#include <QDialog>
#include <QString>

#include "data/clients.h"
#include "reports/answerimport.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace zemtal::ui {
struct AppContext;
}

namespace zemtal::exchange {

class AnswerExchangeWindow : public QDialog {
    Q_OBJECT
public:
    explicit AnswerExchangeWindow(ui::AppContext& ctx, QWidget* parent = nullptr);

    // The user's commands (the buttons call these).
    void selectClient();
    void pickAnswerFile();  // source choice " فايل نرم افزار"
    void pickSpreadsheet(); // source choice "فايل اكسل"
    void loadAnswerFile();
    void loadSpreadsheet();
    void save();
    void writeForm();
    void openSheetDownload();

    const QString& selectedCode() const { return code_; }
    // The 175 answer fields: what save stores.
    const data::AnswerSheet& loaded() const { return loaded_; }

private:
    void showLoaded(const reports::LoadedAnswers& answers);
    void rereadExchangeDatabase();

    ui::AppContext& ctx_;
    data::Clients clients_;
    reports::ExchangeConfig config_;
    QString code_;
    data::AnswerSheet loaded_{};

    QLabel* name_ = nullptr;
    QLabel* status_ = nullptr;
    QFrame* source_ = nullptr;
    QRadioButton* optFile_ = nullptr;
    QRadioButton* optSheet_ = nullptr;
    QPushButton* loadFile_ = nullptr;
    QPushButton* loadSheet_ = nullptr;
    QPushButton* save_ = nullptr;
    QLineEdit* programLink_ = nullptr;
};

// Sets the main window's opener of "فايل آزمودني".
void installAnswerExchangeOpener();

} // namespace zemtal::exchange
