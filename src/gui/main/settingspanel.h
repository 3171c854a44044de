#pragma once
// The settings panel of the main window: the skin chooser, the clinic details, the
// item-text editor, the logo chooser and the show-logo check box.
#include <QFrame>
#include <QString>
#include <array>

#include "data/datafolder.h"
#include "data/settings.h"
#include "data/store.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;

namespace zemtal::ui {

class SettingsPanel : public QFrame {
    Q_OBJECT
public:
    enum class Sub { None, Skin, Clinic, Items };

    SettingsPanel(const data::Store& store, QWidget* parent = nullptr);

    void showSub(Sub sub);
    Sub currentSub() const;

    // The skin chooser's number (what the field holds, clamped; empty counts as 1).
    int skinNumber() const;
    // The item the editor shows (1..175).
    int itemNumber() const { return item_; }

public slots:
    void openSkinChooser();
    void openClinicDetails();
    void openItemEditor();
    void chooseLogo();
    void saveClinicDetails();
    void cancelClinicDetails();
    void saveItemText();
    void closeItemEditor();

signals:
    // The skin number changed: apply it to the main window.
    void skinChosen(int number);
    // Re-read skin.txt and apply the skin it names (after the clinic details close).
    void skinReapplyRequested();
    // The clinic details were saved (banner, code label and contact lines follow them).
    void clinicSettingsChanged(const zemtal::data::ClinicSettings& settings);
    // A new logo is stored in the data folder.
    void logoChanged();
    // "خروج": the settings close.
    void closeRequested();

private:
    QWidget* buildSkinChooser();
    QWidget* buildClinicDetails();
    QWidget* buildItemEditor();
    void onSkinFieldChanged(const QString& text);
    void stepSkin(int delta);
    void onItemFieldChanged(const QString& text);
    void showItem(int n);
    void leaveItem();
    void loadClinicFields();
    void onShowLogoClicked(bool checked);
    void updateShowLogoCaption();

    const data::Store& store_;
    int item_ = 1;

    QStackedWidget* subs_;
    QWidget* skinPage_;
    QWidget* clinicPage_;
    QWidget* itemsPage_;
    QLineEdit* skinField_;
    QLabel* skinName_;
    std::array<QLineEdit*, 9> clinicFields_{};
    QLineEdit* itemField_;
    QPlainTextEdit* itemText_;
    QCheckBox* showLogo_;
};

} // namespace zemtal::ui
