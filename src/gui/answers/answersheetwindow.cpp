/*
 * A dialog for marking a client's 175 yes/no answers by hand, on two stacked pages of option
 * pairs. selectClient loads the client's stored answers into an AnswerDraft and renders every row.
 * mark and erase change only the draft. Every 42nd click, or a page change with more than one
 * pending click, commits. commit writes just the changed items, and only while the stored items
 * still match what was read; otherwise it reloads them. Choosing another client, Exit, Escape and
 * the close button all pass through settlePending, which asks before pending changes are dropped.
 */
#include "gui/answers/answersheetwindow.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "data/store.h"
#include "data/utf8.h"
#include "gui/answers/answersheettexts.h"
#include "gui/answers/answerwindows.h"
#include "gui/common/appcontext.h"
#include "gui/common/appearance.h"
#include "gui/common/dialogs.h"
#include "gui/common/skin.h"
#include "gui/common/uihelpers.h"
#include "gui/common/windowopeners.h"

namespace zemtal::answers {

namespace {

// Each option carries its item number under this property. rowOf reads it back and gives 0 for any
// object without it.
const char* const kItemProperty = "item";

} // namespace

AnswerSheetWindow::AnswerSheetWindow(const data::Store& store, QWidget* parent)
    : QDialog(parent), store_(store), clients_(store) {
    setObjectName(QStringLiteral("Frmpas"));
    setWindowTitle(u8(sheettext::kCaption));
    setLayoutDirection(Qt::RightToLeft);

    // The client bar: code, select, name; the commands at the far end.
    const ClientBar clientBar =
        makeClientBar(sheettext::kCodeLabel, sheettext::kSelectClient, sheettext::kNameLabel, this);
    code_ = clientBar.code;
    QPushButton* select = clientBar.select;
    name_ = clientBar.name;
    name_->setMinimumWidth(220);
    QPushButton* saveCmd = makeQuietButton("CmdSave", sheettext::kSave, this);
    QPushButton* exitCmd = makeQuietButton("cmdexit", sheettext::kExit, this);

    QHBoxLayout* bar = clientBar.layout;
    bar->addStretch(1);
    bar->addWidget(saveCmd);
    bar->addWidget(exitCmd);

    // Both pages take the same place.
    pages_ = new QStackedWidget(this);
    pages_->setObjectName(QStringLiteral("FrameSheet"));
    pages_->addWidget(buildPage(1));
    pages_->addWidget(buildPage(2));
    // The pages stay disabled until selectClient has loaded a client, so nothing can be marked
    // before then.
    pages_->setEnabled(false);

    QPushButton* prevCmd = makeQuietButton("CmdPrev", sheettext::kPrevPage, this);
    QPushButton* nextCmd = makeQuietButton("CmdNext", sheettext::kNextPage, this);
    for (QPushButton* b : {prevCmd, nextCmd}) b->setMinimumWidth(130);
    pageLabel_ = new QLabel(this);
    pageLabel_->setObjectName(QStringLiteral("LblPage"));
    pageLabel_->setAlignment(Qt::AlignCenter);
    pageLabel_->setMinimumWidth(110);
    QWidget* keys = makeKeyLine(u8(sheettext::kKeys),
                                {{u8(sheettext::kYes), {QStringLiteral("1")}},
                                 {u8(sheettext::kNo), {QStringLiteral("2")}},
                                 {u8(sheettext::kErase), {QStringLiteral("0"), QStringLiteral("Delete")}},
                                 {u8(sheettext::kNextRow), {QStringLiteral("↓")}},
                                 {u8(sheettext::kPrevRow), {QStringLiteral("↑")}}},
                                u8(sheettext::kDoubleClick), this);
    auto* pager = new QHBoxLayout;
    pager->setSpacing(8);
    pager->addWidget(prevCmd);
    pager->addWidget(pageLabel_);
    pager->addWidget(nextCmd);
    pager->addStretch(1);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(14, 10, 14, 10);
    root->setSpacing(8);
    root->addLayout(bar);
    root->addWidget(pages_, 1);
    root->addLayout(pager);
    root->addWidget(keys);

    connect(code_, &QLineEdit::returnPressed, this, &AnswerSheetWindow::selectClient);
    connect(select, &QPushButton::clicked, this, &AnswerSheetWindow::selectClient);
    connect(saveCmd, &QPushButton::clicked, this, [this] { save(); });
    connect(exitCmd, &QPushButton::clicked, this, &AnswerSheetWindow::exitWindow);
    connect(nextCmd, &QPushButton::clicked, this, &AnswerSheetWindow::nextPage);
    connect(prevCmd, &QPushButton::clicked, this, &AnswerSheetWindow::previousPage);

    // showPage needs pages_ and pageLabel_, so it runs only after both exist.
    showPage(1);
    ui::skin::applyCurrent(this, store_.folder());
    fitToScreen(this, QSize(1180, 700));
    code_->setFocus();
}

QWidget* AnswerSheetWindow::buildPage(int page) {
    auto* frame = new QWidget;
    frame->setObjectName(QStringLiteral("FramePage%1").arg(page));
    auto* grid = new QGridLayout(frame);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(1);
    grid->setContentsMargins(8, 4, 8, 4);

    QFont numberFont = ui::interfaceFont();
    numberFont.setFamilies({QStringLiteral("Noto Sans"), QStringLiteral("DejaVu Sans")});
    numberFont.setPointSizeF(10);
    QFont headFont = ui::interfaceFont();
    headFont.setBold(true);
    // Wide enough for a three-digit item number such as 175, plus a small margin.
    const int numberWidth = QFontMetrics(numberFont).horizontalAdvance(QStringLiteral("000")) + 6;

    const QList<std::pair<int, int>> columns = pageColumns(page);
    for (int c = 0; c < columns.size(); ++c) {
        // Column c: number at 4c, yes at 4c + 1, no at 4c + 2; 4c + 3 keeps the columns apart.
        for (const auto& [text, offset] : {std::pair{sheettext::kYes, 1}, std::pair{sheettext::kNo, 2}}) {
            auto* head = new QLabel(u8(text), frame);
            head->setFont(headFont);
            head->setAlignment(Qt::AlignCenter);
            grid->addWidget(head, 0, c * 4 + offset);
        }
        const auto [first, last] = columns[c];
        for (int n = first; n <= last; ++n) {
            // Row 0 holds the headings. For example, item 25 in column 1 (21..40) lands in row 5,
            // its number in grid column 4 and its yes option in column 5.
            const int row = n - first + 1;
            auto* number = new QLabel(QString::number(n), frame);
            number->setFont(numberFont);
            number->setFixedWidth(numberWidth);
            number->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
            grid->addWidget(number, row, c * 4);
            for (int k = 0; k < 2; ++k) {
                auto* option = new QRadioButton(frame);
                option->setObjectName(QStringLiteral("%1(%2)").arg(k == 0 ? "OptYes" : "OptNo").arg(n));
                // rowOf and eventFilter use this number to tell which row a key or double-click
                // belongs to.
                option->setProperty(kItemProperty, n);
                // The two options of a row exclude each other, and both may be clear: the
                // window keeps them apart itself.
                option->setAutoExclusive(false);
                option->setAccessibleName(
                    QStringLiteral("%1 %2").arg(n).arg(u8(k == 0 ? sheettext::kYes : sheettext::kNo)));
                // Every option is watched, so eventFilter sees its key presses and double-clicks
                // before the button does.
                option->installEventFilter(this);
                const Choice choice = k == 0 ? Choice::Yes : Choice::No;
                // n and choice are captured by value, so each option marks its own item.
                connect(option, &QRadioButton::clicked, this, [this, n, choice] { mark(n, choice); });
                grid->addWidget(option, row, c * 4 + 1 + k, Qt::AlignCenter);
                (k == 0 ? yes_ : no_)[n - 1] = option;
            }
        }
    }
    // The gaps after the first four columns, grid columns 3, 7, 11 and 15, get a minimum width and
    // share the spare width.
    for (int c = 0; c + 1 < 5; ++c) {
        grid->setColumnMinimumWidth(c * 4 + 3, 18);
        grid->setColumnStretch(c * 4 + 3, 1);
    }
    // Rows 1 to 20 share the height evenly. The 15-item column of page 2 leaves rows 16 to 20
    // empty.
    for (int row = 1; row <= 20; ++row) grid->setRowStretch(row, 1);
    // The row the keys act on must be seen at a glance.
    frame->setStyleSheet(
        QStringLiteral("QRadioButton { padding: 1px 4px; border: 2px solid transparent; border-radius: 5px; }"
                       "QRadioButton:focus { border-color: palette(highlight); background: palette(base); }"
                       "QRadioButton::indicator { width: 17px; height: 17px; }"));
    return frame;
}

void AnswerSheetWindow::showPage(int page) {
    // The page is clamped first, so page_ is always 1 or 2 and the stack index is page_ - 1.
    page_ = clampPage(page);
    pages_->setCurrentIndex(page_ - 1);
    pageLabel_->setText(u8(sheettext::kPage).arg(page_));
}

void AnswerSheetWindow::render(int n) {
    // Both buttons are set from the draft. A stored text other than "1" or "2" clears both.
    const Choice c = draft_.choice(n);
    yes_[n - 1]->setChecked(c == Choice::Yes);
    no_[n - 1]->setChecked(c == Choice::No);
}

void AnswerSheetWindow::selectClient() {
    const QString code = code_->text();
    // Typed code comes first, then the lookup, then settlePending. A refused lookup therefore
    // leaves the shown sheet and its pending changes untouched.
    if (code.isEmpty()) {
        ui::Dialogs::notice(this, u8(sheettext::kNeedCode));
        return;
    }
    const std::optional<data::ClientAnswers> rows = clients_.answers(code);
    // A client counts as found only with an Answer row. A missing B2 row alone is added below.
    if (!rows || !rows->hasAnswerRow) {
        ui::Dialogs::notice(this, u8(sheettext::kNoClient));
        return;
    }
    // The sheet shown so far is not dropped without asking.
    if (!settlePending()) return;

    // A client without a B2 row gets one holding only the code; a failure here shows again,
    // named, at the first commit.
    if (!rows->hasB2Row) clients_.addMissingAnswerRows(code);
    selectedCode_ = code;
    const std::optional<data::Client> client = clients_.find(code);
    // When find fails, the name stays empty while the answers still load.
    name_->setText(client ? client->firstName + QLatin1Char(' ') + client->lastName : QString());
    draft_.load(rows->items);
    for (int n = 1; n <= data::kItemCount; ++n) render(n);
    // The new client's click count starts at zero, so clicks on the previous sheet never trigger
    // this one's commit.
    clicks_.reset();
    showPage(1);
    pages_->setEnabled(true);
    focusRow(1);
}

void AnswerSheetWindow::mark(int n, Choice choice) {
    // The draft changes first and the buttons are then redrawn from it. A click that toggled a
    // checked option off therefore shows it checked again.
    draft_.set(n, answerFor(choice));
    render(n);
    // The commit's result is not used here, because commit shows its own message on failure.
    if (clicks_.click()) commit();
}

void AnswerSheetWindow::erase(int n) {
    // An erase is not counted as a click, so it never triggers a commit by itself.
    draft_.set(n, QString());
    render(n);
}

void AnswerSheetWindow::nextPage() {
    changePage(+1);
}

void AnswerSheetWindow::previousPage() {
    changePage(-1);
}

void AnswerSheetWindow::changePage(int delta) {
    // Only the code field is checked here. The save below still needs a selected client.
    if (code_->text().isEmpty()) {
        ui::Dialogs::notice(this, u8(sheettext::kNeedCode));
        return;
    }
    // The new page is shown before any save, and the counter is reset even when the save fails.
    // The changes then stay pending in the draft.
    showPage(page_ + delta);
    if (clicks_.pageChangeSaves()) {
        save();
        clicks_.reset();
    }
    // Focus goes to the first row of the new page: item 1 or item 101.
    if (pages_->isEnabled()) focusRow(page_ == 1 ? 1 : data::kFirstB2Item);
}

bool AnswerSheetWindow::commit() {
    // With nothing changed, the commit succeeds without touching the database.
    if (!draft_.hasChanges()) return true;
    // Written only where the stored items are still what this window read: another
    // workstation's newer answers are never overwritten unseen.
    bool conflict = false;
    data::AnswerSheet current;
    const data::Result r = clients_.saveChangesIfUnchanged(selectedCode_, draft_.changes(), draft_.stored(),
                                                           &conflict, &current);
    // On a conflict this window's changes are discarded. The sheet as now stored becomes both the
    // read and the current state, and the counter restarts.
    if (conflict) {
        draft_.load(current);
        for (int n = 1; n <= data::kItemCount; ++n) render(n);
        clicks_.reset();
        ui::Dialogs::message(this, MessageKind::Warning, u8(kMessageTitle),
                             u8(sheettext::kChangedElsewhere) + QStringLiteral("\n\n") + r.error);
        return false;
    }
    // After a failed write the draft keeps its changes, so a later save tries them again.
    if (!r) {
        QString text = u8(sheettext::kNotSaved).arg(selectedCode_);
        if (!r.error.isEmpty()) text += QStringLiteral("\n\n") + r.error;
        ui::Dialogs::message(this, MessageKind::Warning, u8(kMessageTitle), text);
        return false;
    }
    // From here hasChanges is false until the next mark or erase.
    draft_.markSaved();
    return true;
}

bool AnswerSheetWindow::save() {
    // The sheet goes to the client whose sheet is shown, whatever the input holds meanwhile;
    // an emptied input refuses the save like no client at all.
    if (code_->text().isEmpty() || selectedCode_.isEmpty()) {
        ui::Dialogs::notice(this, u8(sheettext::kNeedCode));
        return false;
    }
    // A refused or failed save returns false, and settlePending passes that on so the caller
    // stops.
    if (!commit()) return false;
    ui::Dialogs::notice(this, u8(sheettext::kSaved));
    return true;
}

bool AnswerSheetWindow::settlePending() {
    // With no client shown or nothing pending, there is nothing to ask about.
    if (selectedCode_.isEmpty() || !draft_.hasChanges()) return true;
    // Answering no returns true. The caller then goes on, and the pending changes are lost.
    if (!ui::Dialogs::question(this, u8(kMessageTitle), u8(sheettext::kSavePending))) return true;
    return save();
}

void AnswerSheetWindow::exitWindow() {
    if (!settlePending()) return;
    // closing_ records that settlePending has been passed, so closeEvent lets the close go through
    // instead of asking again.
    closing_ = true;
    done(QDialog::Rejected);
}

void AnswerSheetWindow::reject() {
    // Escape is exit.
    exitWindow();
}

void AnswerSheetWindow::closeEvent(QCloseEvent* event) {
    if (closing_) {
        QDialog::closeEvent(event);
        return;
    }
    // The close is held back because exitWindow may stop at a failed save.
    event->ignore();
    exitWindow();
}

int AnswerSheetWindow::rowOf(QObject* option) const {
    const QVariant v = option->property(kItemProperty);
    return v.isValid() ? v.toInt() : 0;
}

// An item outside 1..175 does nothing, so Up on item 1 and Down on item 175 stay put. Reaching
// item 101 from page 1 goes through changePage, which may save and calls focusRow itself. That
// inner call already finds the right page.
void AnswerSheetWindow::focusRow(int n) {
    if (n < 1 || n > data::kItemCount) return;
    if (pageOf(n) != page_) changePage(pageOf(n) - page_);
    // changePage refuses when the code field is empty, and the focus then stays where it was.
    if (pageOf(n) != page_) return; // the page change was refused
    yes_[n - 1]->setFocus(Qt::OtherFocusReason);
}

bool AnswerSheetWindow::eventFilter(QObject* watched, QEvent* event) {
    const int n = rowOf(watched);
    if (n == 0) return QDialog::eventFilter(watched, event);
    // A double-click on either option erases the whole row.
    if (event->type() == QEvent::MouseButtonDblClick) {
        // The first click of the two has marked the row; the double-click erases it.
        erase(n);
        return true;
    }
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    switch (sheetKeyFor(key->key(), key->modifiers(), key->text())) {
    case SheetKey::Yes:
        // After yes or no the focus moves to the next row. From item 100 that crosses to page 2.
        mark(n, Choice::Yes);
        focusRow(n + 1);
        return true;
    case SheetKey::No:
        mark(n, Choice::No);
        focusRow(n + 1);
        return true;
    case SheetKey::Erase:
        erase(n);
        return true;
    case SheetKey::Up:
        focusRow(n - 1);
        return true;
    case SheetKey::Down:
        focusRow(n + 1);
        return true;
    case SheetKey::None:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void installAnswerSheetOpener() {
    // Each command makes a fresh modal window on the stack. exec blocks until it closes, and the
    // window is destroyed when the lambda returns.
    ui::windowOpeners().sheet1 = [](ui::AppContext& ctx, QWidget* mainWindow) {
        AnswerSheetWindow window(ctx.store, mainWindow);
        window.exec();
    };
}

} // namespace zemtal::answers
