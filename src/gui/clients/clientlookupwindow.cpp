/*
 * Builds a modal dialog that lists clients through ClientListModel, narrows the list by group,
 * last name or first name, and deletes a client by code. Each narrowing slot first clears the
 * other two inputs with signals blocked, then narrows or resets the model and refreshes the count
 * label. Selecting a row copies its code into the delete field. deleteClient confirms, removes the
 * client through data::Clients, and then reloads the name pick lists and shows the whole list
 * again.
 */
#include "gui/clients/clientlookupwindow.h"

#include <QComboBox>
#include <QCompleter>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStringListModel>
#include <QTableView>
#include <QVBoxLayout>

#include "data/recordset.h"
#include "data/storetexts.h"
#include "data/utf8.h"
#include "gui/clients/clientlistmodel.h"
#include "gui/clients/clientstexts.h"
#include "gui/common/commontexts.h"
#include "gui/common/dialogs.h"
#include "gui/common/skin.h"
#include "gui/common/uihelpers.h"

namespace zemtal::ui {

namespace {

// An editable pick list that stays quick with many thousands of entries.
QComboBox* makePickList(const QString& objectName, QWidget* parent) {
    // NoInsert keeps typed text out of the list. Uniform item sizes let the popup skip measuring
    // each of many entries. The completer offers only entries that start with the typed text,
    // ignoring case.
    auto* box = new QComboBox(parent);
    box->setObjectName(objectName);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(14);
    box->setMaxVisibleItems(18);
    if (auto* view = qobject_cast<QListView*>(box->view())) view->setUniformItemSizes(true);
    box->completer()->setCompletionMode(QCompleter::PopupCompletion);
    box->completer()->setFilterMode(Qt::MatchStartsWith);
    box->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    return box;
}
} // namespace

ClientLookupWindow::ClientLookupWindow(const data::Store& store, const QString& caption, QWidget* parent)
    : QDialog(parent), store_(store), clients_(store) {
    setObjectName(QStringLiteral("FrmCode"));
    setWindowTitle(caption);
    setModal(true);

    // Narrowing: group, last name, first name.
    group_ = new QComboBox(this);
    group_->setObjectName(QStringLiteral("CmbGroup"));
    group_->setEditable(true);
    group_->setInsertPolicy(QComboBox::NoInsert);
    for (auto g : data::text::kGroups)
        group_->addItem(QString::fromUtf8(g.data(), static_cast<qsizetype>(g.size())));
    // Adding items to an empty combo selects the first one, so the selection is cleared here. The
    // placeholder then shows, and the list starts unnarrowed; the change signal is not connected
    // yet.
    group_->setCurrentIndex(-1);
    group_->lineEdit()->setPlaceholderText(u8(text::kGroupPrompt));
    group_->setMinimumContentsLength(12);
    group_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    lastName_ = makePickList(QStringLiteral("CmbLName"), this);
    firstName_ = makePickList(QStringLiteral("CmbFName"), this);
    auto* all = makeButton(QStringLiteral("CmdShowAll"), u8(text::kShowAll), this);

    auto* narrow = new QHBoxLayout;
    narrow->setSpacing(8);
    // Each label is the buddy of its input, so the label's shortcut moves focus to the input. Each
    // input gets stretch 1 so the three share the spare width.
    const auto add = [this, narrow](const char* text, QWidget* w) {
        auto* l = new QLabel(u8(text), this);
        l->setBuddy(w);
        narrow->addWidget(l);
        narrow->addWidget(w, 1);
        narrow->addSpacing(10);
    };
    add(text::kGroupPick, group_);
    add(text::kLastNamePick, lastName_);
    add(text::kFirstNamePick, firstName_);
    narrow->addWidget(all);

    // The list.
    model_ = new ClientListModel(store_, this);
    // A list that cannot be read says so instead of looking empty or short.
    auto showReadError = [this](const QString& error) {
        Dialogs::message(this, MessageKind::Warning, u8(text::kErrorTitle), error);
    };
    connect(model_, &ClientListModel::readFailed, this, showReadError);
    // The model read its first page in its own constructor, before readFailed was connected, so an
    // error from that read is shown here instead. It is queued so the message appears once the
    // event loop runs, after the dialog is built.
    if (!model_->readError().isEmpty())
        QMetaObject::invokeMethod(
            this, [showReadError, e = model_->readError()] { showReadError(e); }, Qt::QueuedConnection);
    table_ = new QTableView(this);
    table_->setObjectName(QStringLiteral("GridClients"));
    table_->setModel(model_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setAlternatingRowColors(true);
    table_->verticalHeader()->setVisible(false);
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // A fixed row height, the font height plus 4 pixels, spares the view from measuring rows as
    // pages arrive.
    table_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // The name columns stretch, while code and group keep user-resizable widths that start at 120
    // and 80.
    table_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Interactive);
    table_->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Interactive);
    table_->setColumnWidth(0, 120);
    table_->setColumnWidth(3, 80);
    count_ = new QLabel(this);
    count_->setObjectName(QStringLiteral("LblCount"));

    auto* listBox = new QFrame(this);
    listBox->setObjectName(QStringLiteral("FrameList"));
    listBox->setFrameShape(QFrame::StyledPanel);
    auto* listLayout = new QVBoxLayout(listBox);
    listLayout->addWidget(makeTitle(QStringLiteral("LblListTitle"), u8(text::kClientListTitle), listBox));
    listLayout->addLayout(narrow);
    listLayout->addWidget(table_, 1);
    listLayout->addWidget(count_);

    // Deletion.
    deleteCode_ = new QLineEdit(this);
    deleteCode_->setObjectName(QStringLiteral("TxtDelCode"));
    deleteCode_->setMaximumWidth(220);
    auto* del = makeButton(QStringLiteral("CmdDelete"), u8(text::kDeleteCommand), this);
    auto* delBox = new QFrame(this);
    delBox->setObjectName(QStringLiteral("FrameDelete"));
    delBox->setFrameShape(QFrame::StyledPanel);
    auto* delOuter = new QVBoxLayout(delBox);
    delOuter->addWidget(makeTitle(QStringLiteral("LblDeleteTitle"), u8(text::kDeleteTitle), delBox));
    auto* delLayout = new QHBoxLayout;
    delOuter->addLayout(delLayout);
    auto* delLabel = new QLabel(u8(text::kDeleteCodeLabel), delBox);
    delLabel->setBuddy(deleteCode_);
    delLayout->addWidget(delLabel);
    delLayout->addWidget(deleteCode_);
    delLayout->addWidget(del);
    delLayout->addStretch();

    auto* exit = makeButton(QStringLiteral("CmdExit"), u8(text::kCmdExit), this);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(delBox, 1);
    bottom->addWidget(exit, 0, Qt::AlignBottom);

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(16, 14, 16, 14);
    box->setSpacing(12);
    box->addWidget(listBox, 1);
    box->addLayout(bottom);

    setTabOrder(group_, lastName_);
    setTabOrder(lastName_, firstName_);
    setTabOrder(firstName_, all);
    setTabOrder(all, table_);
    setTabOrder(table_, deleteCode_);
    setTabOrder(deleteCode_, del);
    setTabOrder(del, exit);

    // The group list narrows on every change of its text, typed or picked. The name lists narrow
    // only when an entry is picked or Enter is pressed.
    connect(group_, &QComboBox::currentTextChanged, this, &ClientLookupWindow::narrowByGroup);
    connect(lastName_, &QComboBox::textActivated, this, &ClientLookupWindow::narrowByLastName);
    connect(firstName_, &QComboBox::textActivated, this, &ClientLookupWindow::narrowByFirstName);
    connect(all, &QPushButton::clicked, this, &ClientLookupWindow::showAll);
    connect(del, &QPushButton::clicked, this, &ClientLookupWindow::deleteClient);
    connect(deleteCode_, &QLineEdit::returnPressed, this, &ClientLookupWindow::deleteClient);
    connect(exit, &QPushButton::clicked, this, &QDialog::accept);
    // The code of the current row is copied into the delete field. A row that becomes invalid
    // leaves the field as it was.
    connect(table_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid()) deleteCode_->setText(model_->codeAt(current.row()));
            });

    reloadPickLists();
    updateCount();
    skin::applyCurrent(this, store_.folder());
    resize(960, 640);
}

void ClientLookupWindow::reloadPickLists() {
    // Both pick lists hold the distinct last and first names from the IDE table as it is now.
    data::RecordSet ide(store_, data::DbFile::Main, QStringLiteral("IDE"));
    // The blockers keep the model swap and the clearing below from reaching the connected
    // narrowing slots.
    const QSignalBlocker b1(lastName_);
    const QSignalBlocker b2(firstName_);
    lastName_->setModel(new QStringListModel(ide.distinctValues(QStringLiteral("LName")), lastName_));
    firstName_->setModel(new QStringListModel(ide.distinctValues(QStringLiteral("FName")), firstName_));
    lastName_->setCurrentIndex(-1);
    firstName_->setCurrentIndex(-1);
    lastName_->setEditText(QString());
    firstName_->setEditText(QString());
}

// Blocking signals matters here: clearing group_ would otherwise emit currentTextChanged, and
// narrowByGroup would reset the narrowing that was just chosen.
void ClientLookupWindow::clearInputs(QComboBox* keep) {
    for (QComboBox* box : {group_, lastName_, firstName_}) {
        if (box == keep) continue;
        const QSignalBlocker block(box);
        box->setCurrentIndex(-1);
        box->setEditText(QString());
    }
}

void ClientLookupWindow::updateCount() {
    count_->setText(u8(text::kClientsShown).arg(model_->total()));
}

void ClientLookupWindow::narrowByGroup(const QString& group) {
    clearInputs(group_);
    const QString g = group.trimmed();
    // An empty or blank group shows every client instead of narrowing to an empty value.
    if (g.isEmpty())
        model_->showAll();
    else
        model_->narrow(QStringLiteral("Group"), g);
    updateCount();
}

void ClientLookupWindow::narrowByLastName(const QString& name) {
    clearInputs(lastName_);
    // The picked name is passed to the model untrimmed, exactly as it appears in the list.
    model_->narrow(QStringLiteral("LName"), name);
    updateCount();
}

void ClientLookupWindow::narrowByFirstName(const QString& name) {
    clearInputs(firstName_);
    model_->narrow(QStringLiteral("FName"), name);
    updateCount();
}

void ClientLookupWindow::showAll() {
    clearInputs(nullptr);
    model_->showAll();
    updateCount();
}

void ClientLookupWindow::deleteClient() {
    const QString code = deleteCode_->text().trimmed();
    if (code.isEmpty()) {
        Dialogs::notice(this, u8(text::kNeedDeleteCode), 1000);
        return;
    }
    // For an unknown code, the list is reset to every client, so the user sees the rows as they
    // are now.
    if (!clients_.exists(code)) {
        Dialogs::notice(this, u8(text::kNoSuchClient), 1000);
        showAll();
        return;
    }
    // The default answer is No. If the user declines, the function still falls through to the
    // reload below.
    if (Dialogs::question(this, QString::fromUtf8(kMessageTitle), u8(text::kConfirmDelete),
                          MessageKind::Plain, DefaultAnswer::No)) {
        const data::Result r = clients_.remove(code);
        if (!r) {
            // Nothing was deleted: the deletion is one transaction.
            Dialogs::message(this, MessageKind::Warning, u8(text::kErrorTitle), r.error);
        } else {
            Dialogs::notice(this, u8(text::kDeleted), 1000);
            // The code is cleared only after a successful deletion, so a failed one leaves it
            // ready to retry.
            deleteCode_->clear();
        }
    }
    // The pick lists and the list are both re-read, so a deleted client's names disappear from
    // them; the narrowing is dropped.
    reloadPickLists();
    showAll();
}

} // namespace zemtal::ui
