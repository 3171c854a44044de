#include "gui/answers/typedanswerdialog.h"

#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "data/store.h"
#include "data/utf8.h"
#include "gui/answers/answerwindows.h"
#include "gui/answers/typedtexts.h"
#include "gui/common/appcontext.h"
#include "gui/common/dialogs.h"
#include "gui/common/skin.h"
#include "gui/common/uihelpers.h"
#include "gui/common/windowopeners.h"
#include "scoring/messages.h"

namespace zemtal::answers {

namespace {

constexpr int kRowsPerColumn = 20;
constexpr int kNameWidth = 320;
constexpr int kColumns = 9;
const char* const kItemProperty = "item";

} // namespace

TypedAnswerDialog::TypedAnswerDialog(const data::Store& store, QWidget* parent)
    : QDialog(parent), store_(store), clients_(store) {
    setObjectName(QStringLiteral("Frmpas2"));
    setWindowTitle(u8(text::kCaption));
    setLayoutDirection(Qt::RightToLeft);

    // The client bar: code, select, name; the commands at the far end.
    const ClientBar clientBar = makeClientBar(text::kCodeLabel, text::kSelectClient, text::kNameLabel, this);
    code_ = clientBar.code;
    QPushButton* select = clientBar.select;
    name_ = clientBar.name;
    name_->setFixedWidth(kNameWidth);
    QPushButton* saveCmd = makeQuietButton("CmdSave", text::kSave, this);
    QPushButton* helpCmd = makeQuietButton("CmdHelp", text::kHelp, this);
    QPushButton* exitCmd = makeQuietButton("cmdexit", text::kExit, this);

    QHBoxLayout* bar = clientBar.layout;
    bar->addStretch(1);
    bar->addWidget(saveCmd);
    bar->addWidget(helpCmd);
    bar->addWidget(exitCmd);

    sheet_ = static_cast<QGroupBox*>(buildSheet());
    help_ = buildHelp();
    help_->hide();

    auto* body = new QHBoxLayout;
    body->addWidget(sheet_, 1);
    body->addWidget(help_);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(14, 12, 14, 12);
    root->setSpacing(10);
    root->addLayout(bar);
    root->addLayout(body, 1);

    connect(code_, &QLineEdit::returnPressed, this, &TypedAnswerDialog::selectClient);
    connect(select, &QPushButton::clicked, this, &TypedAnswerDialog::selectClient);
    connect(saveCmd, &QPushButton::clicked, this, &TypedAnswerDialog::save);
    connect(helpCmd, &QPushButton::clicked, help_, &QWidget::show);
    connect(exitCmd, &QPushButton::clicked, this, &QDialog::reject);

    ui::skin::applyCurrent(this, store_.folder());
    resize(std::max(sizeHint().width(), 1120), sizeHint().height());
    code_->setFocus();
}

QWidget* TypedAnswerDialog::buildSheet() {
    auto* box = new QGroupBox(u8(text::kSheetTitle), this);
    box->setObjectName(QStringLiteral("FrameSheet"));
    auto* grid = new QGridLayout(box);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(2);
    grid->setContentsMargins(16, 12, 16, 10);

    // Digits in a Latin face: twenty rows of cells fit a 1366x768 screen.
    QFont cellFont;
    cellFont.setFamilies({QStringLiteral("Noto Sans"), QStringLiteral("DejaVu Sans")});
    cellFont.setPointSizeF(11);
    cellFont.setBold(true);
    QFont numberFont = cellFont;
    numberFont.setPointSizeF(9);
    numberFont.setBold(false);
    const int numberWidth = QFontMetrics(numberFont).horizontalAdvance(QStringLiteral("000")) + 6;

    for (int n = 1; n <= data::kItemCount; ++n) {
        const int column = (n - 1) / kRowsPerColumn;
        const int row = (n - 1) % kRowsPerColumn;
        auto* number = new QLabel(QString::number(n), box);
        number->setFont(numberFont);
        number->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
        number->setFixedWidth(numberWidth);
        auto* cell = new QLineEdit(box);
        cell->setObjectName(QStringLiteral("Txt(%1)").arg(n));
        cell->setProperty(kItemProperty, n);
        cell->setFont(cellFont);
        cell->setAlignment(Qt::AlignCenter);
        cell->setFixedSize(32, 25);
        cell->setContextMenuPolicy(Qt::NoContextMenu);
        cell->setAcceptDrops(false);
        cell->installEventFilter(this);
        connect(cell, &QLineEdit::textEdited, this, [this, n](const QString& text) { edited(n, text); });
        // Column c holds the label at 3c and the cell at 3c + 1; 3c + 2 keeps the columns apart.
        grid->addWidget(number, row, column * 3);
        grid->addWidget(cell, row, column * 3 + 1);
        cells_[n - 1] = cell;
    }
    // The free width is shared between the gaps, so the nine columns spread evenly.
    for (int column = 0; column + 1 < kColumns; ++column) {
        grid->setColumnMinimumWidth(column * 3 + 2, 16);
        grid->setColumnStretch(column * 3 + 2, 1);
    }
    grid->setRowStretch(kRowsPerColumn, 1);
    box->setEnabled(false);
    return box;
}

QFrame* TypedAnswerDialog::buildHelp() {
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("FrameHelp"));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFixedWidth(280);
    auto* title = new QLabel(u8(text::kHelp), frame);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    auto* body = new QLabel(u8(text::kHelpText), frame);
    body->setObjectName(QStringLiteral("LblHelp"));
    body->setWordWrap(true);
    body->setAlignment(Qt::AlignTop | Qt::AlignRight);
    body->setTextFormat(Qt::PlainText);
    QPushButton* close = makeQuietButton("CmdCloseHelp", text::kHelpClose, frame);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(title);
    layout->addWidget(body);
    layout->addStretch(1);
    layout->addWidget(close, 0, Qt::AlignLeft);
    connect(close, &QPushButton::clicked, frame, &QWidget::hide);
    return frame;
}

void TypedAnswerDialog::selectClient() {
    const QString code = code_->text();
    if (code != selectedCode_ && !offerToSave()) return; // another client: the typed sheet first
    if (code.isEmpty()) {
        ui::Dialogs::notice(this, u8(text::kNeedCode));
        return;
    }
    const std::optional<data::Client> client = clients_.find(code);
    if (!client) {
        ui::Dialogs::notice(this, u8(text::kNoClient));
        return;
    }
    // A client without an Answer or B2 row gets one holding only the code; a failure here
    // shows again, named, when the sheet is saved.
    clients_.addMissingAnswerRows(code);
    selectedCode_ = code;
    // A long name is cut with "…" (never mid-letter); the whole of it shows as a tooltip.
    ui::setElidedText(name_, client->firstName + QLatin1Char(' ') + client->lastName, kNameWidth);

    const std::optional<data::ClientAnswers> answers = clients_.answers(code);
    pending_.load(answers ? answers->items : data::AnswerSheet{});
    for (int n = 1; n <= data::kItemCount; ++n) showDigit(n);

    sheet_->setEnabled(true);
    cells_[0]->setFocus(Qt::OtherFocusReason);
    cells_[0]->selectAll();
}

bool TypedAnswerDialog::save() {
    // An emptied code input refuses the save like no client at all; otherwise the sheet
    // goes to the client whose sheet is shown, whatever the input holds meanwhile.
    if (code_->text().isEmpty() || selectedCode_.isEmpty()) {
        ui::Dialogs::notice(this, u8(text::kNeedCode));
        return false;
    }
    return writeSheet();
}

bool TypedAnswerDialog::writeSheet() {
    const data::Result r = clients_.setAnswers(selectedCode_, pending_.forSaving());
    if (!r) {
        QString message = u8(text::kSaveFailed);
        if (!r.error.isEmpty()) message += QStringLiteral("\n\n") + r.error;
        ui::Dialogs::message(this, MessageKind::Warning, u8(kMessageTitle), message);
        return false;
    }
    pending_.markSaved();
    ui::Dialogs::notice(this, u8(text::kSaved));
    return true;
}

bool TypedAnswerDialog::offerToSave() {
    if (selectedCode_.isEmpty() || !pending_.hasUnsaved()) return true;
    if (!ui::Dialogs::question(this, u8(kMessageTitle), u8(text::kUnsavedAnswers).arg(selectedCode_),
                               MessageKind::Warning))
        return true;     // the typed answers are dropped
    return writeSheet(); // to the client shown, whatever the code input holds meanwhile
}

void TypedAnswerDialog::reject() {
    if (!offerToSave()) return; // not saved: the answers stay on screen
    QDialog::reject();
}

void TypedAnswerDialog::showDigit(int n) {
    const std::optional<QChar> digit = cellDigitFor(pending_.item(n));
    // A stored text that is no answer at all shows an empty cell, never the last client's digit.
    cells_[n - 1]->setText(digit ? QString(*digit) : QString());
}

int TypedAnswerDialog::itemOf(QObject* cell) const {
    const QVariant v = cell->property(kItemProperty);
    return v.isValid() ? v.toInt() : 0;
}

void TypedAnswerDialog::accept(int n, QChar digit) {
    cells_[n - 1]->setText(QString(digit));
    pending_.type(n, digit);
    if (n < data::kItemCount) {
        QLineEdit* next = cells_[n];
        next->setFocus(Qt::OtherFocusReason);
        next->selectAll();
    }
}

void TypedAnswerDialog::edited(int n, const QString& text) {
    // Keys never reach here (the filter handles them): this is a cut, a delete, an undo, a
    // middle-click paste or the like.
    if (text.isEmpty()) return; // emptied: like Backspace, the answer stays
    if (text.size() == 1) {
        if (const QChar digit = entryDigit(text.at(0)); !digit.isNull()) {
            accept(n, digit);
            return;
        }
    }
    refusePaste(n);
}

void TypedAnswerDialog::refusePaste(int n) {
    QApplication::beep();
    showDigit(n);
    ui::Dialogs::notice(this, u8(text::kPasteRefused));
}

bool TypedAnswerDialog::eventFilter(QObject* watched, QEvent* event) {
    const int n =
        (event->type() == QEvent::KeyPress || event->type() == QEvent::InputMethod) ? itemOf(watched) : 0;
    if (n == 0) return QDialog::eventFilter(watched, event);

    if (event->type() == QEvent::InputMethod) {
        auto* im = static_cast<QInputMethodEvent*>(event);
        const QString committed = im->commitString();
        if (committed.isEmpty()) return QDialog::eventFilter(watched, event);
        if (committed.size() == 1 && !entryDigit(committed.at(0)).isNull())
            accept(n, entryDigit(committed.at(0)));
        else
            QApplication::beep();
        return true;
    }

    auto* key = static_cast<QKeyEvent*>(event);
    switch (classifyCellKey(key->key(), key->modifiers(), key->text(), key->matches(QKeySequence::Paste))) {
    case CellKey::Digit:
        accept(n, entryDigit(key->text().at(0)));
        return true;
    case CellKey::Backspace:
        // The cell empties; the answer stays as it was and the cursor stays here.
        cells_[n - 1]->clear();
        return true;
    case CellKey::Refuse:
        QApplication::beep();
        return true;
    case CellKey::Paste: {
        // Pasted text is taken only when it is one answer digit, as if typed.
        const QString pasted = QGuiApplication::clipboard()->text();
        if (pasted.size() == 1 && !entryDigit(pasted.at(0)).isNull())
            accept(n, entryDigit(pasted.at(0)));
        else
            refusePaste(n);
        return true;
    }
    case CellKey::Pass:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void installTypedEntryOpener() {
    ui::windowOpeners().sheet2 = [](ui::AppContext& ctx, QWidget* mainWindow) {
        TypedAnswerDialog window(ctx.store, mainWindow);
        window.exec();
    };
}

} // namespace zemtal::answers
