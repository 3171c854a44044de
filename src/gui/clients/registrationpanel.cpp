/*
 * A panel for registering one new client. The constructor builds a two-column form of text inputs
 * and choice boxes, sets the keyboard order and wires Save and Cancel. start() opens a pending
 * registration with cleared text inputs, a fixed date and time and a proposed code. save() reads
 * the inputs into a data::Client through pendingClient() and runs data::checkRegistration; on a
 * refusal it shows a timed notice and focuses the input that inputFor() names. A successful create
 * clears the pending flag and emits registered, then closed; save() does nothing until start() has
 * been called.
 */
#include "gui/clients/registrationpanel.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/storetexts.h"
#include "data/utf8.h"
#include "gui/clients/clientstexts.h"
#include "gui/common/commontexts.h"
#include "gui/common/dialogs.h"
#include "gui/common/digitfilter.h"
#include "gui/common/uihelpers.h"

namespace zemtal::ui {

namespace {} // namespace

RegistrationPanel::RegistrationPanel(const data::Store& store, QWidget* parent)
    : QFrame(parent), clients_(store) {
    setObjectName(QStringLiteral("PanelRegister"));
    setFrameShape(QFrame::StyledPanel);

    auto* title = makeTitle(QStringLiteral("LblRegisterTitle"), u8(text::kRegisterTitle), this);

    codeLabel_ = new QLabel(this);
    codeLabel_->setObjectName(QStringLiteral("LblCode"));
    code_ = new QLineEdit(this);
    code_->setObjectName(QStringLiteral("TxtCode"));
    firstName_ = new QLineEdit(this);
    firstName_->setObjectName(QStringLiteral("TxtFName"));
    lastName_ = new QLineEdit(this);
    lastName_->setObjectName(QStringLiteral("TxtLName"));
    sex_ = makeChoice(QStringLiteral("CmbSex"), data::text::kSexes, this);
    age_ = new QLineEdit(this);
    age_->setObjectName(QStringLiteral("TxtAge"));
    // Three characters allow ages up to 999; an age outside the accepted range is left to the
    // registration checks, which report AgeOutOfRange.
    age_->setMaxLength(3);
    DigitsOnlyFilter::install(age_);
    // Numbers start at the right like every other entry of the form.
    code_->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    // Like the code input above, AlignAbsolute keeps AlignRight meaning the right edge even though
    // the application lays out right to left; without it Qt would mirror the alignment to the
    // left.
    age_->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    marital_ = makeChoice(QStringLiteral("CmbMarital"), data::text::kMaritalStatuses, this);
    inpatient_ = makeChoice(QStringLiteral("CmbAdmition"), data::text::kInpatientStatuses, this);
    group_ = makeChoice(QStringLiteral("CmbGroup"), data::text::kGroups, this);
    education_ = makeChoice(QStringLiteral("CmbBildung"), data::text::kEducations, this);
    dateLabel_ = new QLabel(this);
    dateLabel_->setObjectName(QStringLiteral("LblDatum"));

    // Two columns of label + input; the grid keeps every input aligned.
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(14);
    grid->setVerticalSpacing(10);
    const auto label = [this](const char* text) {
        auto* l = new QLabel(u8(text), this);
        return l;
    };
    // Each logical column takes two grid columns, label then input: place(3, 1, ...) puts the
    // label at grid cell (3, 2) and the input at (3, 3); setBuddy links each label to its input.
    auto place = [grid](int row, int col, QLabel* l, QWidget* input) {
        l->setBuddy(input);
        grid->addWidget(l, row, col * 2, Qt::AlignVCenter);
        grid->addWidget(input, row, col * 2 + 1);
    };
    place(0, 0, codeLabel_, code_);
    place(1, 0, label(text::kFirstName), firstName_);
    place(2, 0, label(text::kLastName), lastName_);
    place(3, 0, label(text::kSex), sex_);
    place(4, 0, label(text::kAge), age_);
    place(0, 1, label(text::kMarital), marital_);
    place(1, 1, label(text::kInpatient), inpatient_);
    place(2, 1, label(text::kGroup), group_);
    place(3, 1, label(text::kEducation), education_);
    place(4, 1, label(text::kDate), dateLabel_);
    // Only the input columns 1 and 3 stretch, so extra width goes to the inputs; column 2 holds
    // the second column's labels and keeps at least 110 pixels; under right-to-left layout grid
    // column 0 is the rightmost.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setColumnMinimumWidth(2, 110);

    saveButton_ = makeButton(QStringLiteral("CmdSave"), u8(text::kSave), this);
    cancelButton_ = makeButton(QStringLiteral("CmdCancel"), u8(text::kCancel), this);
    saveButton_->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(saveButton_);
    buttons->addWidget(cancelButton_);

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(24, 18, 24, 18);
    box->setSpacing(16);
    box->addWidget(title);
    box->addLayout(grid);
    box->addLayout(buttons);
    box->addStretch();

    // Keyboard order follows the checks: code, names, sex, age, then the second column.
    QWidget* order[] = {code_,      firstName_, lastName_,  sex_,        age_,         marital_,
                        inpatient_, group_,     education_, saveButton_, cancelButton_};
    // Chains each widget to the one before it: eleven widgets give ten setTabOrder calls, running
    // from code_ to cancelButton_.
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
    // Created with the panel as parent, so the panel owns it; only the nine inputs are watched,
    // not the two buttons.
    auto* enter = new EnterMovesOn(this);
    for (QWidget* w :
         {static_cast<QWidget*>(code_), static_cast<QWidget*>(firstName_), static_cast<QWidget*>(lastName_),
          static_cast<QWidget*>(sex_), static_cast<QWidget*>(age_), static_cast<QWidget*>(marital_),
          static_cast<QWidget*>(inpatient_), static_cast<QWidget*>(group_),
          static_cast<QWidget*>(education_)})
        enter->watch(w);

    // This connection ignores save()'s bool result; the result matters only to direct callers.
    connect(saveButton_, &QPushButton::clicked, this, &RegistrationPanel::save);
    connect(cancelButton_, &QPushButton::clicked, this, &RegistrationPanel::cancel);

    // An empty word gives the default caption until a word from the settings is supplied.
    setCodeLabel(QString());
}

void RegistrationPanel::setCodeLabel(const QString& word) {
    // A word of only blanks counts as empty and falls back to kCodeLabel; any other word is kept
    // untrimmed, so " Code " shows as " Code :".
    const QString w = word.trimmed().isEmpty()
                          ? QString::fromUtf8(data::text::kCodeLabel.data(), data::text::kCodeLabel.size())
                          : word;
    codeLabel_->setText(w + QStringLiteral(":"));
}

void RegistrationPanel::start() {
    // Set first, because save() returns false at once while this flag is false.
    pending_ = true;
    // Only the four text inputs are cleared; the choice boxes keep the previous client's
    // selections.
    for (QLineEdit* e : {code_, firstName_, lastName_, age_}) e->clear();
    // Date and time are taken once, here, so a client saved minutes later still carries the moment
    // the registration started.
    date_ = data::registrationDate();
    time_ = data::registrationTime();
    dateLabel_->setText(date_ + QStringLiteral("   ") + time_);
    code_->setText(clients_.proposeCode());
    code_->setFocus(Qt::OtherFocusReason);
    // Selecting the proposed code lets the first keystroke replace it.
    code_->selectAll();
}

data::Client RegistrationPanel::pendingClient() const {
    data::Client c;
    // The code goes through data::registrationCode while the names are only trimmed; the age is
    // trimmed before withAsciiDigits. date_ and time_ stay empty if start() was never called.
    c.code = data::registrationCode(code_->text());
    c.firstName = firstName_->text().trimmed();
    c.lastName = lastName_->text().trimmed();
    c.sex = choiceText(sex_);
    c.age = withAsciiDigits(age_->text().trimmed());
    c.marital = choiceText(marital_);
    c.admition = choiceText(inpatient_);
    c.group = choiceText(group_);
    c.education = choiceText(education_);
    c.date = date_;
    c.time = time_;
    return c;
}

// EducationTooLow, CodeTaken and AgeTooLow fall through to null, so after those notices focus
// stays where it was; AgeOutOfRange, unlike AgeTooLow, sends the user back to age_.
QWidget* RegistrationPanel::inputFor(data::RegistrationCheck check) const {
    using C = data::RegistrationCheck;
    switch (check) {
    case C::CodeEmpty:
    case C::CodeNotVisible:
        return code_;
    case C::FirstNameEmpty:
        return firstName_;
    case C::LastNameEmpty:
        return lastName_;
    case C::SexEmpty:
        return sex_;
    case C::AgeEmpty:
    case C::AgeNotNumber:
    case C::AgeOutOfRange:
        return age_;
    case C::MaritalEmpty:
        return marital_;
    case C::InpatientEmpty:
        return inpatient_;
    case C::GroupEmpty:
        return group_;
    case C::EducationEmpty:
        return education_;
    case C::EducationTooLow:
    case C::CodeTaken:
    case C::AgeTooLow:
        break;
    }
    return nullptr;
}

bool RegistrationPanel::save() {
    // With no pending registration (never started, already saved or cancelled), nothing is checked
    // or written.
    if (!pending_) return false;
    const data::Client client = pendingClient();
    // checkRegistration yields only the first refusal; the entries stay as typed so they can be
    // corrected.
    if (const auto refusal = data::checkRegistration(client, clients_)) {
        // The two refusals with a title of their own stay longer.
        const bool ownTitle = refusal->check == data::RegistrationCheck::EducationTooLow ||
                              refusal->check == data::RegistrationCheck::AgeTooLow ||
                              refusal->check == data::RegistrationCheck::AgeOutOfRange;
        // EducationTooLow, AgeTooLow and AgeOutOfRange get a two-second notice and every other
        // refusal one second; the notice runs its box modally, so focus moves only after it has
        // closed.
        Dialogs::notice(window(), refusal->text, ownTitle ? 2000 : 1000, refusal->title);
        if (QWidget* w = inputFor(refusal->check)) w->setFocus(Qt::OtherFocusReason);
        return false;
    }
    bool codeTaken = false;
    // create() reports a clash through the codeTaken pointer; the clash is tested before the
    // generic failure, so it gets its own message instead of reportFailure.
    const data::Result r = clients_.create(client, &codeTaken);
    if (!r && codeTaken) { // another program registered the code since the checks ran
        Dialogs::notice(
            window(),
            QString::fromUtf8(data::text::kCodeTaken.data(), qsizetype(data::text::kCodeTaken.size())), 1000,
            QString::fromUtf8(data::text::kMessageTitle.data(), qsizetype(data::text::kMessageTitle.size())));
        return false;
    }
    if (!r) {
        reportFailure(window(), text::kRegistrationNotSaved, r);
        return false;
    }
    // Cleared before the success notice and the signals, so any save() reached while they run
    // returns false rather than creating the client again.
    pending_ = false;
    // Said briefly, so the clinician knows the client is in before the panel goes.
    Dialogs::notice(window(), u8(text::kRegistered).arg(client.code));
    // registered is emitted before closed.
    emit registered(client.code);
    emit closed();
    return true;
}

void RegistrationPanel::cancel() {
    // Cancel needs no pending registration and leaves the inputs as they are; the next start()
    // clears them.
    pending_ = false;
    emit closed();
}

} // namespace zemtal::ui
