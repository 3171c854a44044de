/*
 * Provides the settings panel shown inside the main window: a row of commands over a stack of
 * sub-pages for choosing the skin number, editing the clinic details and editing the numbered item
 * texts, plus a logo picker and a show-logo check box. Each sub-page is filled from the store when
 * opened and writes changes back through the data functions; a failed write is reported and the
 * entered values stay in place. The panel does not touch the main window but emits signals for the
 * chosen skin, saved clinic details, a changed logo, a skin reapply and closing. Every sub-page
 * switch in this file goes through showSub, and leaving the item page drops unsaved text.
 */
#include "gui/main/settingspanel.h"

#include <QBuffer>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QVBoxLayout>

#include "data/privatefile.h"
#include "data/skins.h"
#include "data/utf8.h"
#include "gui/common/commontexts.h"
#include "gui/common/dialogs.h"
#include "gui/common/digitfilter.h"
#include "gui/common/skin.h"
#include "gui/common/uihelpers.h"
#include "gui/main/maintexts.h"

namespace zemtal::ui {

namespace {
// Highest item number the editor accepts; onItemFieldChanged clamps larger entries to it.
constexpr int kItems = 175;
} // namespace

SettingsPanel::SettingsPanel(const data::Store& store, QWidget* parent) : QFrame(parent), store_(store) {
    setObjectName(QStringLiteral("PanelSettings"));
    setFrameShape(QFrame::StyledPanel);

    auto* title = makeTitle(QStringLiteral("LblSettingsTitle"), u8(text::kSettingsTitle), this);

    auto* cmdSkin = makeButton(QStringLiteral("CmdSkin"), u8(text::kCmdSkin), this);
    auto* cmdClinic = makeButton(QStringLiteral("CmdClinic"), u8(text::kCmdClinic), this);
    auto* cmdItems = makeButton(QStringLiteral("CmdItems"), u8(text::kCmdItems), this);
    auto* cmdLogo = makeButton(QStringLiteral("CmdLogo"), u8(text::kCmdLogo), this);
    auto* cmdExit = makeButton(QStringLiteral("CmdSettingsExit"), u8(text::kCmdExit), this);
    showLogo_ = new QCheckBox(this);
    showLogo_->setObjectName(QStringLiteral("ChkShowLogo"));
    // The check box starts from the stored flag, and its caption follows the check state.
    showLogo_->setChecked(data::showLogo(store_));
    updateShowLogoCaption();

    auto* commands = new QGridLayout;
    commands->setHorizontalSpacing(10);
    commands->setVerticalSpacing(8);
    commands->addWidget(cmdSkin, 0, 0);
    commands->addWidget(cmdClinic, 0, 1);
    commands->addWidget(cmdItems, 0, 2);
    commands->addWidget(cmdLogo, 1, 0);
    commands->addWidget(showLogo_, 1, 1);
    commands->addWidget(cmdExit, 1, 2);

    subs_ = new QStackedWidget(this);
    subs_->setObjectName(QStringLiteral("SettingsPages"));
    // Index 0 is an empty page shown for Sub::None, so closing a sub-page leaves blank space under
    // the commands.
    subs_->addWidget(new QWidget(subs_));
    skinPage_ = buildSkinChooser();
    clinicPage_ = buildClinicDetails();
    itemsPage_ = buildItemEditor();
    subs_->addWidget(skinPage_);
    subs_->addWidget(clinicPage_);
    subs_->addWidget(itemsPage_);

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(24, 18, 24, 18);
    box->setSpacing(14);
    box->addWidget(title);
    box->addLayout(commands);
    box->addWidget(subs_, 1);

    connect(cmdSkin, &QPushButton::clicked, this, &SettingsPanel::openSkinChooser);
    connect(cmdClinic, &QPushButton::clicked, this, &SettingsPanel::openClinicDetails);
    connect(cmdItems, &QPushButton::clicked, this, &SettingsPanel::openItemEditor);
    connect(cmdLogo, &QPushButton::clicked, this, &SettingsPanel::chooseLogo);
    // The exit button's click is forwarded as closeRequested, which the main window connects to
    // hidePanels.
    connect(cmdExit, &QPushButton::clicked, this, &SettingsPanel::closeRequested);
    // Connected to clicked, not toggled, so setChecked calls from code do not run the handler;
    // chooseLogo calls it itself.
    connect(showLogo_, &QCheckBox::clicked, this, &SettingsPanel::onShowLogoClicked);
}

// ---- skin chooser ----------------------------------------------------------------------

QWidget* SettingsPanel::buildSkinChooser() {
    auto* page = new QFrame(this);
    page->setObjectName(QStringLiteral("PanelSkin"));
    skinField_ = new QLineEdit(page);
    skinField_->setObjectName(QStringLiteral("TxtSkin"));
    // At most three characters, digits only.
    skinField_->setMaxLength(3);
    skinField_->setFixedWidth(80);
    skinField_->setAlignment(Qt::AlignCenter);
    DigitsOnlyFilter::install(skinField_);
    // Shows the number of skins given by skin::kLast.
    skinName_ = new QLabel(u8(text::kSkinOf).arg(skin::kLast), page);
    skinName_->setObjectName(QStringLiteral("LblSkinCount"));
    auto* next = makeButton(QStringLiteral("CmdSkinNext"), u8(text::kNext), page);
    auto* prev = makeButton(QStringLiteral("CmdSkinPrev"), u8(text::kPrev), page);

    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(u8(text::kSkinNumber), page));
    row->addWidget(prev);
    row->addWidget(skinField_);
    row->addWidget(next);
    row->addSpacing(12);
    row->addWidget(skinName_);
    row->addStretch();
    // The panel's own "خروج" closes the chooser with the settings: no second one here.
    auto* box = new QVBoxLayout(page);
    box->setContentsMargins(0, 8, 0, 0);
    box->addLayout(row);
    box->addStretch();

    connect(skinField_, &QLineEdit::textChanged, this, &SettingsPanel::onSkinFieldChanged);
    // Stepping only rewrites the field; onSkinFieldChanged then clamps, saves and applies the
    // number.
    connect(next, &QPushButton::clicked, this, [this] { stepSkin(+1); });
    connect(prev, &QPushButton::clicked, this, [this] { stepSkin(-1); });
    return page;
}

int SettingsPanel::skinNumber() const {
    return skin::fromField(skinField_->text());
}

void SettingsPanel::openSkinChooser() {
    // The field starts from the stored current skin; the signal blocker keeps this fill from
    // saving the skin and emitting skinChosen.
    const QString current = data::currentSkinField(store_.folder());
    {
        const QSignalBlocker block(skinField_);
        skinField_->setText(QString::number(skin::fromField(current)));
    }
    showSub(Sub::Skin);
    skinField_->setFocus();
}

void SettingsPanel::onSkinFieldChanged(const QString& text) {
    const int n = skin::fromField(text);
    // 0 becomes 1 and 49 becomes 48 in the field too; an emptied field stays empty while
    // the user types, and counts as 1.
    if (!text.isEmpty() && text != QString::number(n)) {
        const QSignalBlocker block(skinField_);
        skinField_->setText(QString::number(n));
    }
    // Each change is saved at once; a failed save is reported, but the skin is still applied
    // through skinChosen.
    if (const data::Result r = data::writeCurrentSkin(store_.folder(), n); !r)
        reportFailure(window(), text::kSkinNotSaved, r);
    emit skinChosen(n);
}

void SettingsPanel::stepSkin(int delta) {
    // Adds delta to the number the field holds and sets the text, which runs onSkinFieldChanged.
    skinField_->setText(QString::number(skinNumber() + delta));
}

// ---- clinic details --------------------------------------------------------------------

QWidget* SettingsPanel::buildClinicDetails() {
    auto* page = new QFrame(this);
    page->setObjectName(QStringLiteral("PanelClinic"));
    // labels and names pair by index: 0 name, 1 address, 2 to 7 the six contact entries, 8 the
    // code label.
    const char* labels[] = {text::kLblClinicName, text::kLblAddress,   text::kLblEmail,
                            text::kLblTelegram,   text::kLblInstagram, text::kLblSite,
                            text::kLblTwitter,    text::kLblPhone,     text::kLblCode};
    const char* names[] = {"TxtName", "TxtAdress", "TxtT1", "TxtT2", "TxtT3",
                           "TxtT4",   "TxtT5",     "TxtT6", "TxtT7"};
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(8);
    auto* enter = new EnterMovesOn(page);
    // Name and address across the whole width, the contact fields in two columns.
    for (int i = 0; i < 9; ++i) {
        auto* edit = new QLineEdit(page);
        edit->setObjectName(QString::fromLatin1(names[i]));
        auto* label = new QLabel(u8(labels[i]) + QStringLiteral(":"), page);
        label->setBuddy(edit);
        clinicFields_[static_cast<size_t>(i)] = edit;
        enter->watch(edit);
        if (i < 2) {
            grid->addWidget(label, i, 0);
            grid->addWidget(edit, i, 1, 1, 3);
        } else {
            // The seven fields after the first two fill two columns: with k = i - 2, the row is 2
            // + k/2 and the label column is 0 or 2. For i = 5, k = 3 gives row 3, label in column
            // 2, field in column 3; for i = 8, k = 6 gives row 5, column 0.
            const int k = i - 2;
            const int row = 2 + k / 2;
            const int col = (k % 2) * 2;
            grid->addWidget(label, row, col);
            grid->addWidget(edit, row, col + 1);
        }
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    // The address field, index 1, is at least 320 pixels wide.
    if (auto* edit = clinicFields_[1]) edit->setMinimumWidth(320);

    auto* save = makeButton(QStringLiteral("CmdClinicSave"), u8(text::kSaveSettings), page);
    auto* cancel = makeButton(QStringLiteral("CmdClinicCancel"), u8(text::kCancel), page);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    auto* box = new QVBoxLayout(page);
    box->setContentsMargins(0, 8, 0, 0);
    box->addLayout(grid);
    box->addLayout(buttons);
    box->addStretch();
    // Tab goes through the fields in index order, then to save and cancel.
    for (size_t i = 1; i < clinicFields_.size(); ++i) setTabOrder(clinicFields_[i - 1], clinicFields_[i]);
    setTabOrder(clinicFields_.back(), save);
    setTabOrder(save, cancel);

    connect(save, &QPushButton::clicked, this, &SettingsPanel::saveClinicDetails);
    connect(cancel, &QPushButton::clicked, this, &SettingsPanel::cancelClinicDetails);
    return page;
}

void SettingsPanel::loadClinicFields() {
    const data::ClinicSettings s = data::loadClinicSettings(store_);
    clinicFields_[0]->setText(s.name);
    clinicFields_[1]->setText(s.address);
    // Contact entries 0 to 5 fill fields 2 to 7, the same mapping saveClinicDetails reads back.
    for (size_t i = 0; i < 6; ++i) clinicFields_[2 + i]->setText(s.contact[i]);
    clinicFields_[8]->setText(s.codeLabel);
}

void SettingsPanel::openClinicDetails() {
    loadClinicFields();
    showSub(Sub::Clinic);
    clinicFields_[0]->setFocus();
}

void SettingsPanel::saveClinicDetails() {
    data::ClinicSettings s;
    s.name = clinicFields_[0]->text();
    s.address = clinicFields_[1]->text();
    for (size_t i = 0; i < 6; ++i) s.contact[i] = clinicFields_[2 + i]->text();
    s.codeLabel = clinicFields_[8]->text();
    if (const data::Result r = data::saveClinicSettings(store_, s); !r) {
        // The edits stay in the fields so the user can try again.
        reportFailure(window(), text::kSettingsNotSaved, r);
        return;
    }
    // The settings are read back after saving, and that stored copy is what the main window
    // receives.
    const data::ClinicSettings saved = data::loadClinicSettings(store_);
    showSub(Sub::None);
    emit clinicSettingsChanged(saved);
    Dialogs::notice(window(), u8(text::kSettingsSaved), 1000);
    // Emitted last, after the one-second notice; the main window then re-reads and applies the
    // current skin.
    emit skinReapplyRequested();
}

void SettingsPanel::cancelClinicDetails() {
    showSub(Sub::None);
    // Refilling from the store discards the edits, so the page shows the stored values when opened
    // again.
    loadClinicFields();
    emit skinReapplyRequested();
}

// ---- item-text editor ------------------------------------------------------------------

QWidget* SettingsPanel::buildItemEditor() {
    auto* page = new QFrame(this);
    page->setObjectName(QStringLiteral("PanelItems"));
    itemField_ = new QLineEdit(page);
    itemField_->setObjectName(QStringLiteral("TxtItem"));
    // Up to four digits; values above kItems are cut back by onItemFieldChanged.
    itemField_->setMaxLength(4);
    itemField_->setFixedWidth(80);
    itemField_->setAlignment(Qt::AlignCenter);
    DigitsOnlyFilter::install(itemField_);
    itemText_ = new QPlainTextEdit(page);
    itemText_->setObjectName(QStringLiteral("TxtMatn"));
    // Tab moves focus out of the text box instead of inserting a tab character.
    itemText_->setTabChangesFocus(true);
    itemText_->setMinimumHeight(90);
    setRightToLeftText(itemText_);
    auto* next = makeButton(QStringLiteral("CmdItemNext"), u8(text::kItemNext), page);
    auto* prev = makeButton(QStringLiteral("CmdItemPrev"), u8(text::kItemPrev), page);
    auto* save = makeButton(QStringLiteral("CmdItemSave"), u8(text::kSaveSettings), page);
    auto* close = makeButton(QStringLiteral("CmdItemClose"), u8(text::kClose), page);

    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(u8(text::kItemNumber), page));
    row->addWidget(prev);
    row->addWidget(itemField_);
    row->addWidget(next);
    row->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(close);
    auto* box = new QVBoxLayout(page);
    box->setContentsMargins(0, 8, 0, 0);
    box->addLayout(row);
    box->addWidget(new QLabel(u8(text::kItemText), page));
    box->addWidget(itemText_, 1);
    box->addLayout(buttons);

    connect(itemField_, &QLineEdit::textChanged, this, &SettingsPanel::onItemFieldChanged);
    // Both arrows only rewrite the field from item_; at item 1 the previous arrow writes 0, which
    // onItemFieldChanged turns back into 1, leaving the item unchanged.
    connect(next, &QPushButton::clicked, this, [this] { itemField_->setText(QString::number(item_ + 1)); });
    connect(prev, &QPushButton::clicked, this, [this] { itemField_->setText(QString::number(item_ - 1)); });
    connect(save, &QPushButton::clicked, this, &SettingsPanel::saveItemText);
    connect(close, &QPushButton::clicked, this, &SettingsPanel::closeItemEditor);
    return page;
}

void SettingsPanel::openItemEditor() {
    // The page is shown first; the field is then set with signals blocked and showItem called
    // directly.
    showSub(Sub::Items);
    item_ = 0; // force a read even when the field already says 1
    {
        const QSignalBlocker block(itemField_);
        itemField_->setText(QStringLiteral("1"));
    }
    // With item_ at 0, leaveItem inside showItem saves nothing.
    showItem(1);
    itemField_->setFocus();
}

void SettingsPanel::onItemFieldChanged(const QString& text) {
    // Empty or 0 shows item 1, above 175 shows item 175; an emptied field stays empty
    // while the user types the new number.
    int n = 1;
    // The text passes through withAsciiDigits before the digit check; a text holding any non-digit
    // keeps n at 1.
    const QString t = withAsciiDigits(text.trimmed());
    if (!t.isEmpty() && isDigitsOnly(t)) {
        bool ok = false;
        const qlonglong v = t.toLongLong(&ok);
        // A value too large for toLongLong, or above kItems, gives kItems, and one below 1 gives
        // 1: 9999 becomes 175, 0 becomes 1, 12 stays 12.
        n = !ok || v > kItems ? kItems : v < 1 ? 1 : static_cast<int>(v);
        // A clamped value, or one with leading zeros such as 007, replaces the text with signals
        // blocked.
        if (t != QString::number(n)) {
            const QSignalBlocker block(itemField_);
            itemField_->setText(QString::number(n));
        }
    }
    // Reloads only when the number changed, so a corrected text that still names the current item
    // does not reload it.
    if (n != item_) showItem(n);
}

void SettingsPanel::leaveItem() {
    // An edited text is kept when the user moves to another item.
    if (item_ >= 1 && itemText_->document()->isModified()) saveItemText();
}

void SettingsPanel::showItem(int n) {
    leaveItem();
    item_ = n;
    itemText_->setPlainText(data::itemText(store_, n));
    // Cleared after loading so the loaded text itself does not count as an edit.
    itemText_->document()->setModified(false);
}

void SettingsPanel::saveItemText() {
    if (item_ < 1) return;
    const data::Result r = data::saveItemText(store_, item_, itemText_->toPlainText());
    if (!r) {
        // On failure the modified flag stays set, so moving to another item tries to save again.
        reportFailure(window(), text::kItemNotSaved, r);
        return;
    }
    itemText_->document()->setModified(false);
    Dialogs::notice(window(), u8(text::kItemSaved), 1000);
}

void SettingsPanel::closeItemEditor() {
    // Unsaved text is dropped; item_ and the field are reset to 1 without running
    // onItemFieldChanged.
    itemText_->document()->setModified(false);
    showSub(Sub::None);
    item_ = 1;
    const QSignalBlocker block(itemField_);
    itemField_->setText(QStringLiteral("1"));
}

// ---- logo and the show-logo flag --------------------------------------------------------

void SettingsPanel::chooseLogo() {
    QStringList patterns;
    // One pattern per format the image reader supports, such as *.png and *.jpg, joined into a
    // single filter.
    for (const QByteArray& f : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(f);
    const QString filter = QStringLiteral("Images (%1)").arg(patterns.join(QLatin1Char(' ')));
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    const QString path = Dialogs::openFile(window(), u8(text::kCmdLogo), dir, filter);
    // An empty path returns with nothing changed.
    if (path.isEmpty()) return;
    QImageReader reader(path);
    // Orientation stored in the image's metadata is applied while reading.
    reader.setAutoTransform(true);
    QImage picture = reader.read();
    if (picture.isNull()) {
        Dialogs::message(window(), MessageKind::Warning, QString::fromUtf8(kMessageTitle),
                         u8(text::kLogoNotRead) + QStringLiteral("\n\n") + reader.errorString());
        return;
    }
    // JPEG has no transparency: transparent parts become white, not black.
    QImage flat(picture.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    {
        QPainter p(&flat);
        p.drawImage(0, 0, picture);
    }
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    // The image is encoded as JPEG at quality 92 into memory; if the buffer cannot open or
    // encoding fails, a failure result is made here and nothing is stored.
    const data::Result r =
        buffer.open(QIODevice::WriteOnly) && flat.save(&buffer, "JPG", 92)
            ? data::saveLogo(store_, jpeg)
            : data::Result::failure(QStringLiteral("the picture could not be encoded as JPEG"));
    if (!r) {
        reportFailure(window(), text::kLogoNotSaved, r);
        return;
    }
    // A clinic that picks a logo wants to see it: the show-logo box is ticked with it.
    if (!showLogo_->isChecked()) {
        showLogo_->setChecked(true);
        // setChecked does not emit clicked, so the handler is called to store the flag and update
        // the caption.
        onShowLogoClicked(true);
    }
    // Emitted even when the box was already ticked, so the main window reloads the new picture.
    emit logoChanged();
    Dialogs::message(window(), MessageKind::Information, u8(text::kLogoSavedTitle), u8(text::kLogoSaved));
}

void SettingsPanel::updateShowLogoCaption() {
    showLogo_->setText(u8(showLogo_->isChecked() ? text::kShowLogoOn : text::kShowLogoOff));
}

void SettingsPanel::onShowLogoClicked(bool checked) {
    updateShowLogoCaption();
    // On failure the box and its caption go back to the stored flag, with signals blocked.
    if (const data::Result r = data::setShowLogo(store_, checked); !r) {
        reportFailure(window(), text::kFlagNotSaved, r);
        const QSignalBlocker block(showLogo_);
        showLogo_->setChecked(data::showLogo(store_));
        updateShowLogoCaption();
    }
    emit logoChanged(); // the main window shows or hides the logo by the stored flag
}

// ---- sub-panels -------------------------------------------------------------------------

void SettingsPanel::showSub(Sub sub) {
    if (currentSub() == Sub::Items && sub != Sub::Items)
        itemText_->document()->setModified(false); // leaving the editor drops unsaved text
    // Other sub-pages keep their fields as they are; the clinic fields are refilled when that page
    // is opened or cancelled.
    switch (sub) {
    case Sub::None:
        subs_->setCurrentIndex(0);
        break;
    case Sub::Skin:
        subs_->setCurrentWidget(skinPage_);
        break;
    case Sub::Clinic:
        subs_->setCurrentWidget(clinicPage_);
        break;
    case Sub::Items:
        subs_->setCurrentWidget(itemsPage_);
        break;
    }
}

SettingsPanel::Sub SettingsPanel::currentSub() const {
    // The empty page at index 0, or any other widget, reports None.
    QWidget* w = subs_->currentWidget();
    if (w == skinPage_) return Sub::Skin;
    if (w == clinicPage_) return Sub::Clinic;
    if (w == itemsPage_) return Sub::Items;
    return Sub::None;
}

} // namespace zemtal::ui
