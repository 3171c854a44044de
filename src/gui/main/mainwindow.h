#pragma once
// The main window: the hub from which every other window opens, with the registration,
// entry-sheet and settings panels, the hover hints and the update notice.
#include <QPointer>
#include <QWidget>
#include <memory>

#include "data/recordset.h"
#include "data/settings.h"

class QLabel;
class QPushButton;
class QStackedWidget;
class QTimer;

namespace zemtal::ui {

struct AppContext;
class RegistrationPanel;
class SettingsPanel;

class MainWindow : public QWidget {
    Q_OBJECT
public:
    enum class Panel { None, Registration, Sheets, Settings };

    explicit MainWindow(AppContext& ctx, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Creates, starts up and shows a main window (deleted when it closes).
    static MainWindow* open(AppContext& ctx);

    // Start-up: version text, record sets, skin, logo, contact lines, one-second timer.
    void startUp();

    Panel currentPanel() const;
    // The clinic details and contact lines kept for the profile chart and the report.
    const data::ClinicSettings& clinicSettings() const { return settings_; }
    const QString& contactLines() const { return contactLines_; }
    RegistrationPanel* registrationPanel() const { return registration_; }
    SettingsPanel* settingsPanel() const { return settingsPanel_; }

public slots:
    void hidePanels();
    void openRegistration();
    void runTest();
    void openScoring();
    void openLookup();
    void openAnswerFile();
    void openSheets();
    void openSheet1();
    void openSheet2();
    void openSettings();
    void openAbout();
    void openUpdate();
    void exitProgram();
    void openChannel();
    void openSoftwareList();
    void openHelp();
    void openMakerSites();
    // Shows the update notice (the automatic update check calls it).
    void showUpdateNotice();
    // Re-reads skin.txt and applies that skin to this window.
    void applyCurrentSkin();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildCommands();
    QWidget* buildSide();
    QWidget* buildHome();
    QWidget* buildSheets();
    QWidget* buildUpdateNotice();
    void showClinicSettings(const data::ClinicSettings& settings);
    void showLogo();
    void onStartupTimer();
    void runAutomaticUpdateCheck();
    void refreshCommandStates();
    void showPanel(Panel panel);
    QPushButton* command(const char* objectName, const char* caption);

    AppContext& ctx_;
    data::ClinicSettings settings_;
    QString contactLines_;
    std::unique_ptr<data::RecordSet> ide_;
    std::unique_ptr<data::RecordSet> answer_;
    bool exiting_ = false;

    QLabel* logo_ = nullptr;
    QLabel* clinicName_ = nullptr;
    QLabel* version_ = nullptr;
    QLabel* hint_ = nullptr;
    QStackedWidget* panels_ = nullptr;
    QWidget* home_ = nullptr;
    QWidget* sheets_ = nullptr;
    QWidget* updateNotice_ = nullptr;
    RegistrationPanel* registration_ = nullptr;
    SettingsPanel* settingsPanel_ = nullptr;
    QTimer* startupTimer_ = nullptr;

    QPushButton* cmdRegister_ = nullptr;
    QPushButton* cmdRunTest_ = nullptr;
    QPushButton* cmdScore_ = nullptr;
    QPushButton* cmdShowCode_ = nullptr;
    QPushButton* cmdAnswerFile_ = nullptr;
    QPushButton* cmdSheets_ = nullptr;
    QPushButton* cmdSheet1_ = nullptr;
    QPushButton* cmdSheet2_ = nullptr;
    QPushButton* cmdSettings_ = nullptr;
    QPushButton* cmdAbout_ = nullptr;
    QPushButton* cmdUpdate_ = nullptr;
    QPushButton* cmdExit_ = nullptr;
};

} // namespace zemtal::ui
