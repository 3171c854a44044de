/*
 * Runs a test session for one client, in three stages. First it shows the inventory's title and
 * instructions. After start it shows the client's details, one item at a time with yes and no
 * options, and the navigation controls. Answers collect in an AnswerDraft loaded from the stored
 * sheet. Each next or back writes the pending answers, and save-and-exit also writes edited
 * details. Every write is refused when the stored answers have changed since they were read. Once
 * started, key presses on the panel, the options and the commands go through eventFilter, which
 * turns them into answers and moves. The window can be left only through saveAndExit.
 */
#include "gui/answers/testwindow.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "data/settings.h"
#include "data/store.h"
#include "data/storetexts.h"
#include "data/testinstructions.h"
#include "data/utf8.h"
#include "gui/answers/answerwindows.h"
#include "gui/answers/testwindowtexts.h"
#include "gui/common/appcontext.h"
#include "gui/common/appearance.h"
#include "gui/common/commontexts.h"
#include "gui/common/dialogs.h"
#include "gui/common/digitfilter.h"
#include "gui/common/skin.h"
#include "gui/common/uihelpers.h"
#include "gui/common/windowopeners.h"

namespace zemtal::answers {

namespace {

// Only the size and the weight change, so the interface font's family stays the same everywhere in
// the window.
QFont sized(double points, bool bold = false) {
    QFont f = ui::interfaceFont();
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

} // namespace

TestWindow::TestWindow(const data::Store& store, const QString& code, QWidget* parent)
    : QDialog(parent), store_(store), clients_(store),
      items_(store, data::DbFile::Main, QStringLiteral("QUS")), code_(code) {
    setObjectName(QStringLiteral("FrmTest"));
    setWindowTitle(u8(testtext::kCaption));
    setLayoutDirection(Qt::RightToLeft);

    // A client whose B2 row is missing gets one, so items 101..175 have a place; a failure
    // here shows again, named, at the first commit.
    clients_.addMissingAnswerRows(code_);
    // client_ stays empty for a code with answer rows but no registered client; buildDetails and
    // commit test for that.
    client_ = clients_.find(code_);
    const std::optional<data::ClientAnswers> stored = clients_.answers(code_);
    // With no stored answers the draft starts from a default-built sheet.
    draft_.load(stored ? stored->items : data::AnswerSheet{});

    intro_ = buildIntro();
    details_ = buildDetails();
    QWidget* item = buildItemPanel();

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(18, 14, 18, 14);
    root->setSpacing(12);
    root->addWidget(intro_, 1);
    root->addWidget(details_);
    root->addWidget(item, 1);
    root->addWidget(controls_);

    // Opening: the instructions and start; the rest comes with start.
    details_->hide();
    itemPanel_->hide();
    controls_->hide();

    ui::skin::applyCurrent(this, store_.folder());
    fitToScreen(this, QSize(1180, 720));
    // The start command holds the focus at first, so the session can begin from the keyboard.
    startCmd_->setFocus(Qt::OtherFocusReason);
}

QWidget* TestWindow::buildIntro() {
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("FrameIntro"));
    title_ = new QLabel(frame);
    title_->setObjectName(QStringLiteral("LblTitle"));
    title_->setFont(sized(22, true));
    title_->setAlignment(Qt::AlignCenter);
    title_->setWordWrap(true);
    // Inventory texts are shown literally and never read as rich text.
    title_->setTextFormat(Qt::PlainText);
    instructions_ = new QLabel(frame);
    instructions_->setObjectName(QStringLiteral("LblInstructions"));
    instructions_->setFont(sized(16));
    instructions_->setWordWrap(true);
    instructions_->setTextFormat(Qt::PlainText);
    instructions_->setAlignment(Qt::AlignTop | Qt::AlignRight);

    // The title and the instructions are the inventory's; without them the clinic sees why.
    data::TestInstructions texts;
    // On failure the title stays blank, and the loader's error text follows the
    // missing-instructions message.
    if (const data::Result r = data::loadTestInstructions(store_.folder(), texts); r) {
        title_->setText(texts.title);
        instructions_->setText(texts.instructions);
    } else {
        instructions_->setText(u8(testtext::kInstructionsMissing) + QStringLiteral("\n") + r.error);
    }

    startCmd_ = ui::makeButton(QStringLiteral("CmdStart"), u8(testtext::kStart), frame);
    startCmd_->setFont(sized(16, true));
    startCmd_->setMinimumSize(220, 56);
    connect(startCmd_, &QPushButton::clicked, this, &TestWindow::start);

    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(40, 30, 40, 30);
    layout->setSpacing(24);
    layout->addWidget(title_);
    layout->addWidget(instructions_, 1);
    layout->addWidget(startCmd_, 0, Qt::AlignHCenter);
    return frame;
}

namespace {
// A fixed list showing a stored value; a value outside the list is kept as an extra entry,
// so saving the details never loses it.
void showListValue(QComboBox* box, const QString& value) {
    // An empty stored value leaves no entry selected, rather than showing the list's first entry
    // as if it had been chosen.
    if (value.isEmpty()) {
        box->setCurrentIndex(-1);
        return;
    }
    int i = box->findText(value);
    // Appending the unknown value and selecting it keeps the shown value equal to the stored one,
    // so opening the window alone never makes the details look edited.
    if (i < 0) {
        box->addItem(value);
        i = box->count() - 1;
    }
    box->setCurrentIndex(i);
}
} // namespace

QWidget* TestWindow::buildDetails() {
    auto* box = new QGroupBox(u8(testtext::kDetails), this);
    box->setObjectName(QStringLiteral("FrameDetails"));
    const data::ClinicSettings settings = data::loadClinicSettings(store_);
    // A blank or whitespace-only label in the clinic settings falls back to the built-in word.
    const QString word = settings.codeLabel.trimmed().isEmpty()
                             ? QString::fromUtf8(data::text::kCodeLabel.data(), data::text::kCodeLabel.size())
                             : settings.codeLabel;
    auto* codeLabel = new QLabel(word + QStringLiteral(":"), box);
    codeLabel->setObjectName(QStringLiteral("LblCode"));
    // The code is the key of the client's three rows: shown, not edited here.
    codeInput_ = new QLineEdit(box);
    codeInput_->setObjectName(QStringLiteral("TxtCode"));
    codeInput_->setReadOnly(true);
    firstName_ = new QLineEdit(box);
    firstName_->setObjectName(QStringLiteral("TxtFName"));
    lastName_ = new QLineEdit(box);
    lastName_->setObjectName(QStringLiteral("TxtLName"));
    sex_ = ui::makeChoice(QStringLiteral("CmbSex"), data::text::kSexes, box);
    age_ = new QLineEdit(box);
    age_->setObjectName(QStringLiteral("TxtAge"));
    age_->setMaxLength(3);
    ui::DigitsOnlyFilter::install(age_);
    marital_ = ui::makeChoice(QStringLiteral("CmbMarital"), data::text::kMaritalStatuses, box);
    education_ = ui::makeChoice(QStringLiteral("CmbBildung"), data::text::kEducations, box);
    inpatient_ = ui::makeChoice(QStringLiteral("CmbAdmition"), data::text::kInpatientStatuses, box);

    auto* grid = new QGridLayout(box);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(6);
    int column = 0, row = 0;
    // Lays the fields out four label-and-input pairs per row. The eight fields make two rows:
    // code, first name, last name and sex, then age, marital status, education and inpatient
    // status. Only the input columns stretch.
    auto place = [&](QLabel* label, QWidget* input) {
        label->setBuddy(input);
        grid->addWidget(label, row, column * 2);
        grid->addWidget(input, row, column * 2 + 1);
        grid->setColumnStretch(column * 2 + 1, 1);
        if (++column == 4) {
            column = 0;
            ++row;
        }
    };
    auto label = [box](const char* text) { return new QLabel(u8(text), box); };
    place(codeLabel, codeInput_);
    place(label(ui::text::kFirstName), firstName_);
    place(label(ui::text::kLastName), lastName_);
    place(label(ui::text::kSex), sex_);
    place(label(ui::text::kAge), age_);
    place(label(ui::text::kMarital), marital_);
    place(label(ui::text::kEducation), education_);
    place(label(ui::text::kInpatient), inpatient_);

    codeInput_->setText(code_);
    if (client_) {
        firstName_->setText(client_->firstName);
        lastName_->setText(client_->lastName);
        showListValue(sex_, client_->sex);
        age_->setText(client_->age);
        showListValue(marital_, client_->marital);
        showListValue(education_, client_->education);
        showListValue(inpatient_, client_->admition);
    } else {
        // Answers without a registered client: nothing to show, nothing to edit.
        for (QWidget* w : std::initializer_list<QWidget*>{firstName_, lastName_, sex_, age_, marital_,
                                                          education_, inpatient_})
            w->setEnabled(false);
    }
    return box;
}

QWidget* TestWindow::buildItemPanel() {
    itemPanel_ = new QGroupBox(this);
    itemPanel_->setObjectName(QStringLiteral("FrameItem"));
    itemPanel_->setFont(sized(15, true));
    // The panel holds the focus while the client answers: its keys are the answer keys.
    itemPanel_->setFocusPolicy(Qt::StrongFocus);
    // The panel's key presses come to eventFilter, where they become answers and moves.
    itemPanel_->installEventFilter(this);

    itemText_ = new QLabel(itemPanel_);
    itemText_->setObjectName(QStringLiteral("LblItem"));
    itemText_->setFont(sized(22));
    itemText_->setWordWrap(true);
    itemText_->setTextFormat(Qt::PlainText);
    itemText_->setAlignment(Qt::AlignCenter);
    itemText_->setMinimumHeight(170);

    yes_ = new QRadioButton(u8(testtext::kYes), itemPanel_);
    yes_->setObjectName(QStringLiteral("OptYes"));
    no_ = new QRadioButton(u8(testtext::kNo), itemPanel_);
    no_->setObjectName(QStringLiteral("OptNo"));
    for (QRadioButton* option : {yes_, no_}) {
        // Both options may be clear (unanswered): the window keeps them apart itself.
        option->setAutoExclusive(false);
        option->setFont(sized(20, true));
        option->setStyleSheet(QStringLiteral("QRadioButton::indicator { width: 28px; height: 28px; }"));
        // The options are filtered too, so the answer keys still work after the mouse has given an
        // option the focus.
        option->installEventFilter(this);
    }
    // A click may toggle an option either way; answer() then redraws both options from the draft,
    // so the options always show what the draft holds.
    connect(yes_, &QRadioButton::clicked, this, [this] { answer(Choice::Yes); });
    connect(no_, &QRadioButton::clicked, this, [this] { answer(Choice::No); });

    auto* options = new QHBoxLayout;
    options->addStretch(1);
    options->addWidget(yes_);
    options->addSpacing(120);
    options->addWidget(no_);
    options->addStretch(1);

    auto* layout = new QVBoxLayout(itemPanel_);
    layout->setContentsMargins(30, 20, 30, 20);
    layout->setSpacing(18);
    layout->addWidget(itemText_, 1);
    layout->addLayout(options);

    // The item number, back, next, save and exit; the keys announced below them.
    controls_ = new QWidget(this);
    controls_->setObjectName(QStringLiteral("FrameControls"));
    auto* numberLabel = new QLabel(u8(testtext::kItemNumber), controls_);
    itemNumber_ = new QLineEdit(controls_);
    itemNumber_->setObjectName(QStringLiteral("TxtItem"));
    itemNumber_->setMaxLength(3);
    itemNumber_->setFixedWidth(70);
    itemNumber_->setAlignment(Qt::AlignCenter);
    numberLabel->setBuddy(itemNumber_);
    ui::DigitsOnlyFilter::install(itemNumber_);
    // textEdited fires only for typing, not for setText, so setItemNumber calls applyItemNumber
    // itself.
    connect(itemNumber_, &QLineEdit::textEdited, this, &TestWindow::applyItemNumber);
    // Enter in the number hands the keys back to the item.
    connect(itemNumber_, &QLineEdit::returnPressed, this,
            [this] { itemPanel_->setFocus(Qt::OtherFocusReason); });

    backCmd_ = ui::makeButton(QStringLiteral("CmdBack"), u8(testtext::kBack), controls_);
    nextCmd_ = ui::makeButton(QStringLiteral("CmdNext"), u8(testtext::kNext), controls_);
    saveExitCmd_ = ui::makeButton(QStringLiteral("CmdSaveExit"), u8(testtext::kSaveExit), controls_);
    for (QPushButton* b : {backCmd_, nextCmd_, saveExitCmd_}) {
        b->setFont(sized(13, true));
        b->setMinimumSize(130, 40);
        b->setAutoDefault(false);
        // The buttons are not auto-default, so a focused button ignores Enter on its own;
        // eventFilter presses it instead.
        b->installEventFilter(this);
    }
    connect(backCmd_, &QPushButton::clicked, this, &TestWindow::back);
    connect(nextCmd_, &QPushButton::clicked, this, &TestWindow::next);
    connect(saveExitCmd_, &QPushButton::clicked, this, &TestWindow::saveAndExit);

    QWidget* keys = makeKeyLine(u8(testtext::kKeys),
                                {{u8(testtext::kYes), {QStringLiteral("1")}},
                                 {u8(testtext::kNo), {QStringLiteral("2")}},
                                 {u8(testtext::kNext), {QStringLiteral("Enter"), QStringLiteral("←")}},
                                 {u8(testtext::kBack), {QStringLiteral("→")}}},
                                QString(), controls_);
    keys->setFont(sized(12));

    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    row->addWidget(numberLabel);
    row->addWidget(itemNumber_);
    row->addSpacing(30);
    row->addWidget(backCmd_);
    row->addWidget(nextCmd_);
    row->addStretch(1);
    row->addWidget(saveExitCmd_);
    auto* column = new QVBoxLayout(controls_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addLayout(row);
    column->addWidget(keys);
    return itemPanel_;
}

void TestWindow::start() {
    intro_->hide();
    details_->show();
    itemPanel_->show();
    controls_->show();
    started_ = true;
    // The keys go to the item from the first moment on (not to an input the client could
    // change without noticing).
    itemPanel_->setFocus(Qt::OtherFocusReason);
    setItemNumber(QStringLiteral("0"));
    setItemNumber(QStringLiteral("1"));
}

void TestWindow::setItemNumber(const QString& text) {
    // setText does not emit textEdited, so the step has to be applied here explicitly.
    itemNumber_->setText(text);
    applyItemNumber(text);
}

void TestWindow::applyItemNumber(const QString& text) {
    using Kind = ItemNumberStep::Kind;
    const ItemNumberStep step = itemNumberStep(text);
    // Stay changes nothing, and Show binds the number as typed. Every other kind writes
    // step.number back into the field, after the end or start notice where there is one, and binds
    // that number.
    switch (step.kind) {
    case Kind::Stay:
        return;
    case Kind::Empty:
        itemText_->clear();
        break;
    case Kind::PastEnd:
        ui::Dialogs::notice(this, u8(testtext::kEnd));
        break;
    case Kind::BeforeStart:
        ui::Dialogs::notice(this, u8(testtext::kBeforeStart));
        break;
    case Kind::Show:
        bind(step.number);
        return;
    }
    itemNumber_->setText(QString::number(step.number));
    bind(step.number);
}

void TestWindow::bind(int n) {
    // bound_ is set before showChoice so that the options show the new item's stored answer. An ID
    // with no item row gives blank text.
    bound_ = n;
    showChoice();
    itemPanel_->setTitle(QString::number(n));
    items_.filter(QStringLiteral("ID"), QString::number(n));
    itemText_->setText(items_.hasCurrent() ? items_.get(QStringLiteral("MATN")) : QString());
}

void TestWindow::showChoice() {
    // When no item is bound, both options show clear.
    const Choice c = bound_ > 0 ? draft_.choice(bound_) : Choice::None;
    yes_->setChecked(c == Choice::Yes);
    no_->setChecked(c == Choice::No);
}

void TestWindow::answer(Choice choice) {
    // Without a bound item a click records nothing, and the redraw clears whatever the click
    // checked.
    if (bound_ > 0) draft_.set(bound_, answerFor(choice));
    showChoice();
    // The focus goes back to the panel, so the next key press is again an answer key.
    itemPanel_->setFocus(Qt::OtherFocusReason);
}

void TestWindow::next() {
    // Only answers are written here; details wait for save-and-exit. A failed write keeps the
    // current item on screen.
    if (!commit(false)) return;
    // The new number goes through applyItemNumber like a typed one, so moving past either end is
    // handled there.
    setItemNumber(QString::number(itemFieldNumber(itemNumber_->text()) + 1));
    itemPanel_->setFocus(Qt::OtherFocusReason);
}

void TestWindow::back() {
    if (!commit(false)) return;
    setItemNumber(QString::number(itemFieldNumber(itemNumber_->text()) - 1));
    itemPanel_->setFocus(Qt::OtherFocusReason);
}

data::Client TestWindow::detailsFromInputs() const {
    // Needs client_ to be set; detailsChanged and commit call this only when it is. The copy keeps
    // the stored client's other fields, and only the seven inputs replace theirs.
    data::Client c = *client_;
    c.firstName = firstName_->text();
    c.lastName = lastName_->text();
    c.sex = ui::choiceText(sex_);
    c.age = age_->text();
    c.marital = ui::choiceText(marital_);
    c.education = ui::choiceText(education_);
    c.admition = ui::choiceText(inpatient_);
    return c;
}

bool TestWindow::detailsChanged() const {
    return client_ && detailsFromInputs() != *client_;
}

bool TestWindow::commit(bool withDetails) {
    const data::AnswerChanges changes = draft_.changes();
    const bool details = withDetails && detailsChanged();
    // Nothing pending: success without touching the store.
    if (changes.empty() && !details) return true;
    const data::Client edited = details ? detailsFromInputs() : data::Client{};
    // Written only where the stored items are still what this window read: another
    // workstation's newer answers are never overwritten unseen.
    bool conflict = false;
    data::AnswerSheet current;
    // draft_.stored() is the sheet this window read, and the save is checked against it. On a
    // conflict, current receives the sheet now in the store.
    const data::Result r = clients_.saveChangesIfUnchanged(code_, changes, draft_.stored(), &conflict,
                                                           &current, details ? &edited : nullptr);
    if (conflict) {
        // The draft is reloaded from the store's current sheet and the options are redrawn, so the
        // client sees the newer answers.
        draft_.load(current);
        showChoice();
        ui::Dialogs::message(this, MessageKind::Warning, u8(kMessageTitle),
                             u8(testtext::kChangedElsewhere) + QStringLiteral("\n\n") + r.error);
        return false;
    }
    if (!r) {
        // The headline names the code, and the store's error text follows when there is one.
        const char* headline = details ? testtext::kDetailsNotSaved : testtext::kNotSaved;
        QString text = u8(headline).arg(code_);
        if (!r.error.isEmpty()) text += QStringLiteral("\n\n") + r.error;
        ui::Dialogs::message(this, MessageKind::Warning, u8(kMessageTitle), text);
        return false;
    }
    draft_.markSaved();
    // client_ takes the written details, so later calls to detailsChanged compare against what is
    // now stored.
    if (details) client_ = edited;
    return true;
}

void TestWindow::saveAndExit() {
    // What could not be written is never dropped without the user's word.
    if (!commit(true) &&
        !ui::Dialogs::question(this, u8(kMessageTitle), u8(testtext::kLeaveUnsaved), MessageKind::Warning))
        return;
    finish();
}

void TestWindow::finish() {
    details_->hide();
    // closing_ lets any close event from here on go to QDialog instead of coming back into
    // saveAndExit.
    closing_ = true;
    done(QDialog::Accepted);
}

void TestWindow::closeEvent(QCloseEvent* event) {
    if (closing_) {
        QDialog::closeEvent(event);
        return;
    }
    // The close button saves and exits like the command.
    event->ignore();
    saveAndExit();
}

void TestWindow::keyPressEvent(QKeyEvent* event) {
    // Escape would close without saving: the client leaves only through save and exit.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TestWindow::eventFilter(QObject* watched, QEvent* event) {
    // Before start, keys are left alone, so Enter reaches the start command normally.
    if (event->type() != QEvent::KeyPress || !started_) return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // Enter on a focused command presses that command.
    if (auto* button = qobject_cast<QPushButton*>(watched);
        button && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
        button->click();
        return true;
    }
    // testKeyFor turns the key, its modifiers and its text into one of the four actions; any other
    // key goes to the normal handling.
    switch (testKeyFor(key->key(), key->modifiers(), key->text())) {
    case TestKey::Yes:
        answer(Choice::Yes);
        return true;
    case TestKey::No:
        answer(Choice::No);
        return true;
    case TestKey::Next:
        next();
        return true;
    case TestKey::Back:
        back();
        return true;
    case TestKey::None:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void runTestCommand(ui::AppContext& ctx, QWidget* mainWindow) {
    // Nothing to test when no client has answer rows.
    data::RecordSet answers(ctx.store, data::DbFile::Main, QStringLiteral("Answer"));
    // With no answer rows for any client, the command does nothing and shows no message.
    if (answers.isEmpty()) return;
    const QString code = ui::Dialogs::input(mainWindow, u8(testtext::kCodeTitle), u8(testtext::kCodePrompt));
    if (code.isEmpty()) {
        ui::Dialogs::notice(mainWindow, u8(testtext::kNeedCode));
        return;
    }
    const std::optional<data::ClientAnswers> rows = data::Clients(ctx.store).answers(code);
    // The code must belong to a client that has an answer row; otherwise the user is told and no
    // window opens.
    if (!rows || !rows->hasAnswerRow) {
        ui::Dialogs::notice(mainWindow, u8(testtext::kNoClient));
        return;
    }
    // The window lives on the stack, runs modally and is destroyed when exec returns.
    TestWindow window(ctx.store, code, mainWindow);
    window.exec();
}

void installTestOpener() {
    // Registers the command with the shared window openers, so it takes effect only after this
    // call.
    ui::windowOpeners().runTest = runTestCommand;
}

} // namespace zemtal::answers
