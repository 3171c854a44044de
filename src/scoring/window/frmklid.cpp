/*
 * Scoring worksheet window: builds read-only cells for the client details, the scale worksheet,
 * the item answers and the disclosure, DA and ranking panels, plus a column of command buttons.
 * Each button hands its work to session_ and then calls render(), which copies the session's sheet
 * into the widgets, changing only cells whose text differs. Edits to client fields flow back into
 * the sheet, guarded by rendering_ so render's own writes are not echoed. The admission text and
 * its list are mirrored both ways under mirroring_. Opening a profile makes the window borderless,
 * waits on a single-shot timer, captures the window image and opens a modal profile dialog.
 */
#include "frmklid.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <filesystem>

#include "capture.h"
#include "catalogue.h"
#include "frmp.h"
#include "frmprofile.h"
#include "interpretationdb.h"
#include "profileinput.h"
#include "scoringowntexts.h"
#include "scoringtexts.h"
#include "settings.h"
#include "skin.h"
#include "store.h"

namespace zemtal::scoringwin {

namespace {

// Text constants are UTF-8 byte strings, so they are converted as UTF-8.
QString t(const char* s) { return QString::fromUtf8(s); }
QString q(const std::string& s) { return QString::fromStdString(s); }
// A string_view need not be null-terminated, so its data is passed together with its size.
QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Sets a field only when its text differs (a repaint per changed field, none otherwise).
void display(QLineEdit* edit, const QString& text) {
    // Null edits are ignored, which lets render() pass slots that were never built.
    if (edit && edit->text() != text) edit->setText(text);
}
void display(QLineEdit* edit, const std::string& text) { display(edit, q(text)); }

// Chooses the list entry whose text matches exactly. Otherwise it clears the selection and shows
// the text in the edit part, so a value not in the list is still displayed. The boxes built here
// are editable, which that fallback needs.
void showChoice(QComboBox* box, const QString& text) {
    if (box->currentText() == text) return;
    const int index = box->findText(text, Qt::MatchExactly);
    if (index >= 0) {
        box->setCurrentIndex(index);
    } else {
        box->setCurrentIndex(-1);
        box->setEditText(text);
    }
}

// One worksheet column: its caption and the field name of a scale under it ("" = none).
struct StageColumn {
    // Header text shown above the column.
    const char* caption;
    // Maps a scale code to a field name. Where fieldByName knows no such field, the scale gets no
    // cell in that column.
    QString (*fieldName)(const std::string& code);
};

// e.g. prefix "DC2" with code "5" gives "DC25".
QString prefixed(const char* prefix, const std::string& code) { return QString::fromLatin1(prefix) + q(code); }

// Order here is the left-to-right order of the stage columns, starting at grid column 4.
const StageColumn kStageColumns[] = {
    {text::kStageAF, [](const std::string& c) { return prefixed("AF", c); }},
    {text::kStageAF12, [](const std::string& c) { return prefixed("AF12x", c); }},
    // The DA field of 8B is spelled with a small b.
    {text::kStageDA, [](const std::string& c) { return c == "8B" ? QStringLiteral("DA8b") : prefixed("DA", c); }},
    {text::kStageDD, [](const std::string& c) { return prefixed("DD", c); }},
    {text::kStageDC1, [](const std::string& c) { return prefixed("DC", c); }},
    {text::kStageDC2, [](const std::string& c) { return prefixed("DC2", c); }},
    {text::kStageAI, [](const std::string& c) { return prefixed("AI", c); }},
};

// Plain text, so captions are never read as rich text. small scales the point size to 80%.
QLabel* caption(const QString& text, QWidget* parent, bool small = false) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    if (small) {
        QFont f = label->font();
        f.setPointSizeF(f.pointSizeF() * 0.8);
        label->setFont(f);
    }
    return label;
}

QLabel* columnCaption(const QString& text, QWidget* parent) {
    QLabel* label = caption(text, parent, true);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    return label;
}

// The parent takes ownership of the box.
QGroupBox* group(const char* title, QWidget* parent) {
    auto* box = new QGroupBox(t(title), parent);
    return box;
}

constexpr int kCellWidth = 54;

} // namespace

// session_ is handed the member inventory_, not the parameter, which has been moved from. The sink
// is given this window so messages can refresh the sheet first.
FrmkLID::FrmkLID(const data::Store& store, Inventory inventory, QWidget* parent)
    : QWidget(parent, Qt::Window),
      store_(store),
      inventory_(std::move(inventory)),
      sink_(this),
      session_(store, inventory_, sink_) {
    setObjectName(QStringLiteral("FrmkLID"));
    setWindowTitle(t(text::kCaption));
    // The window is laid out right to left; number cells switch back to left to right in
    // valueField.
    setLayoutDirection(Qt::RightToLeft);

    auto* tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("TabSheets"));
    auto* worksheetPage = new QWidget(tabs);
    auto* worksheetLayout = new QHBoxLayout(worksheetPage);
    worksheetLayout->setContentsMargins(6, 6, 6, 6);
    worksheetLayout->setSpacing(12);
    worksheetLayout->addWidget(buildWorksheet(), 0, Qt::AlignTop);
    auto* side = new QVBoxLayout;
    side->setSpacing(8);
    side->addWidget(buildDisclosurePanel());
    side->addWidget(buildDaPanel());
    side->addWidget(buildRanking());
    // Hidden until render() finds the sheet's invalid notice marked visible.
    invalid_ = new QLabel(worksheetPage);
    invalid_->setObjectName(QStringLiteral("LblInvalid"));
    invalid_->setWordWrap(true);
    invalid_->setTextFormat(Qt::PlainText);
    invalid_->setStyleSheet(QStringLiteral("QLabel { color: #b00020; font-weight: bold; background: #fdecef;"
                                           " border: 1px solid #b00020; border-radius: 3px; padding: 4px; }"));
    invalid_->hide();
    side->addWidget(invalid_);
    side->addStretch(1);
    // The demo notice is only added when the inventory was loaded as a demo.
    if (inventory_.demo) {
        QLabel* demo = caption(t(own::kDemo), worksheetPage, true);
        demo->setObjectName(QStringLiteral("LblDemo"));
        demo->setWordWrap(true);
        demo->setStyleSheet(QStringLiteral("QLabel { color: #8a5a00; }"));
        side->addWidget(demo);
    }
    worksheetLayout->addLayout(side, 1);
    tabs->addTab(worksheetPage, t(own::kWorksheetTab));
    tabs->addTab(buildAnswers(), t(own::kAnswersTab));

    // Never shown: holds the summary line for the profile between openProfile and
    // captureAndShowProfile, and is read by summaryLine().
    txtid_ = new QLineEdit(this);
    txtid_->setObjectName(QStringLiteral("Txtid"));
    txtid_->setReadOnly(true);
    txtid_->hide();

    auto* main = new QVBoxLayout;
    main->setSpacing(8);
    main->addWidget(buildClientBox());
    main->addWidget(tabs, 1);

    auto* root = new QHBoxLayout(this);
    root->setContentsMargins(10, 10, 10, 10);
    root->setSpacing(10);
    root->addWidget(buildCommands());
    root->addLayout(main, 1);

    // Delays the capture after the window goes borderless; while it runs, the profile buttons stay
    // disabled.
    captureTimer_ = new QTimer(this);
    captureTimer_->setSingleShot(true);
    connect(captureTimer_, &QTimer::timeout, this, &FrmkLID::captureAndShowProfile);

    // Closing deletes the window, and its destroyed signal is what re-shows the main window in
    // openScoringWindow.
    setAttribute(Qt::WA_DeleteOnClose);
    ui::skin::applyCurrent(this, store_.folder());
    // First fill of every cell from the session's sheet.
    render();
}

// FrmkLID's members are destroyed before the QWidget destructor deletes child widgets. Deleting
// the dialogs here keeps them from outliving the interpretation store they hold a reference to.
FrmkLID::~FrmkLID() {
    // The profile windows use the interpretation store: they go first.
    for (QDialog* d : findChildren<QDialog*>(QString(), Qt::FindDirectChildrenOnly)) delete d;
}

// ---- building ----

QLineEdit* FrmkLID::valueField(const QString& name, QWidget* parent, int width) {
    // Read-only and click-focus only, so Tab skips the cells but their text can still be selected.
    // Left-to-right keeps numbers readable inside the right-to-left window.
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::ClickFocus);
    edit->setAlignment(Qt::AlignCenter);
    edit->setLayoutDirection(Qt::LeftToRight);
    edit->setFixedWidth(width);
    return edit;
}

// Records the cell in fields_ under its Field index so render() fills it; a Field never built
// leaves a null slot that render() skips.
QLineEdit* FrmkLID::fieldFor(Field f, QWidget* parent, int width) {
    QLineEdit* edit = valueField(q(fieldName(f)), parent, width);
    fields_[static_cast<int>(f)] = edit;
    return edit;
}

QWidget* FrmkLID::buildClientBox() {
    QGroupBox* box = group(own::kClientBox, this);
    auto* grid = new QGridLayout(box);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(6);
    grid->setContentsMargins(10, 8, 10, 8);

    auto line = [box](const char* name, int width) {
        auto* e = new QLineEdit(box);
        e->setObjectName(QString::fromLatin1(name));
        e->setFixedWidth(width);
        return e;
    };
    auto choice = [box](const char* name, int width) {
        auto* c = new QComboBox(box);
        c->setObjectName(QString::fromLatin1(name));
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->setFixedWidth(width);
        return c;
    };
    code_ = line("Text5", 90);
    // Not connected to clientFieldEdited, and not among the fields it writes back.
    code_->setReadOnly(true);   // the key of the client's rows: shown, never rewritten here
    code_->setFocusPolicy(Qt::ClickFocus);
    firstName_ = line("TxtFName", 130);
    lastName_ = line("TxtLName", 150);
    sex_ = choice("Combo2", 80);
    for (std::string_view s : {kSexMale, kSexFemale}) sex_->addItem(q(s));
    age_ = line("TxtAge", 50);
    marital_ = choice("Combo1", 100);
    for (const char* s : text::kMaritalStatuses) marital_->addItem(t(s));
    education_ = line("Text15", 170);
    group_ = line("Text6", 44);
    date_ = line("TxtDate", 100);
    date_->setLayoutDirection(Qt::LeftToRight);
    admition_ = line("Txtadmition", 180);
    combo4_ = choice("Combo4", 190);
    for (std::string_view s : kInpatientStatuses) combo4_->addItem(q(s));
    unanswered_ = new QLabel(box);
    unanswered_->setObjectName(QStringLiteral("Lblbi"));
    QFont bold = unanswered_->font();
    bold.setBold(true);
    unanswered_->setFont(bold);
    unanswered_->setMinimumWidth(36);

    // Label in column col and widget in col + 1, so each pair takes two grid columns; the label is
    // the widget's buddy for its shortcut.
    auto put = [grid, box](int row, int col, const char* label, QWidget* w, int span = 1) {
        QLabel* l = caption(t(label), box);
        l->setBuddy(w);
        grid->addWidget(l, row, col, Qt::AlignLeft | Qt::AlignVCenter);
        grid->addWidget(w, row, col + 1, 1, span, Qt::AlignRight | Qt::AlignVCenter);
    };
    put(0, 0, own::kCode, code_);
    put(0, 2, own::kFirstName, firstName_);
    put(0, 4, own::kLastName, lastName_);
    put(0, 6, own::kSex, sex_);
    put(0, 8, own::kAge, age_);
    put(0, 10, own::kUnanswered, unanswered_);
    put(1, 0, own::kMarital, marital_);
    put(1, 2, own::kEducation, education_);
    put(1, 4, own::kGroup, group_);
    put(1, 6, own::kDate, date_);
    put(1, 8, own::kInpatient, admition_, 3);
    // admition_ spans columns 9 to 11, so its list sits in column 12, and column 13 absorbs spare
    // width.
    grid->addWidget(combo4_, 1, 12, Qt::AlignRight | Qt::AlignVCenter);
    grid->setColumnStretch(13, 1);

    // Any change to one of these fields writes all client fields back to the sheet at once.
    for (QLineEdit* e : {firstName_, lastName_, age_, education_, group_, date_})
        connect(e, &QLineEdit::textChanged, this, &FrmkLID::clientFieldEdited);
    for (QComboBox* c : {sex_, marital_})
        connect(c, &QComboBox::currentTextChanged, this, &FrmkLID::clientFieldEdited);
    // Admission text and Combo4 mirror each other; see admitionChanged and comboFourChanged.
    connect(admition_, &QLineEdit::textChanged, this, &FrmkLID::admitionChanged);
    connect(combo4_, &QComboBox::currentTextChanged, this, &FrmkLID::comboFourChanged);
    // Picking the entry already shown still makes it the client's status.
    connect(combo4_, &QComboBox::activated, this,
            [this](int index) { comboFourChanged(combo4_->itemText(index)); });
    return box;
}

QWidget* FrmkLID::buildCommands() {
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("FrameCommands"));
    panel->setFixedWidth(176);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    // One button per Cmd value, stored under that value's index so button() and renderButtons()
    // can reach it by Cmd.
    for (int i = 0; i < kCmdCount; ++i) {
        const Cmd cmd = static_cast<Cmd>(i);
        auto* b = new QPushButton(t(cmdCaption(cmd)), panel);
        b->setObjectName(QString::fromLatin1(cmdName(cmd)));
        b->setAutoDefault(false);
        buttons_[i] = b;
    }
    auto connectCmd = [this](Cmd cmd, auto&& fn) { connect(button(cmd), &QPushButton::clicked, this, fn); };
    connectCmd(Cmd::Command1, [this] { selectClient(); });
    connectCmd(Cmd::Command3, [this] { quickScore(); });
    // step is captured by value, so each step button runs its own command.
    for (Cmd step : kStepCmds) connectCmd(step, [this, step] { runStep(step); });
    connectCmd(Cmd::CmdProfeil, [this] { openProfile(true); });
    connectCmd(Cmd::CmdProfeil2, [this] { openProfile(false); });
    connectCmd(Cmd::Command4, [this] { saveChanges(); });
    connectCmd(Cmd::Command2, [this] { recomputeDisplayCells(); });
    connectCmd(Cmd::cmdexit, [this] { close(); });

    layout->addWidget(button(Cmd::Command1));
    layout->addWidget(button(Cmd::Command3));

    QGroupBox* steps = group(own::kStepsBox, panel);
    auto* grid = new QGridLayout(steps);
    grid->setContentsMargins(8, 10, 8, 8);
    grid->setSpacing(6);
    grid->addWidget(button(Cmd::Command11), 0, 0, 1, 2);
    // Steps after the first fill two columns below it: i = 1 goes to row 1 column 0, i = 2 to row
    // 1 column 1, and i = 3 to row 2 column 0.
    for (int i = 1; i < static_cast<int>(kStepCmds.size()); ++i) {
        QPushButton* b = button(kStepCmds[i]);
        b->setLayoutDirection(Qt::LeftToRight);
        grid->addWidget(b, 1 + (i - 1) / 2, (i - 1) % 2);
    }
    layout->addWidget(steps);

    QGroupBox* profiles = group(own::kProfileBox, panel);
    auto* pl = new QVBoxLayout(profiles);
    pl->setContentsMargins(8, 10, 8, 8);
    pl->setSpacing(6);
    pl->addWidget(button(Cmd::CmdProfeil));
    pl->addWidget(button(Cmd::CmdProfeil2));
    layout->addWidget(profiles);

    layout->addWidget(button(Cmd::Command4));
    layout->addStretch(1);
    layout->addWidget(button(Cmd::cmdexit));
    // "R" sits with the cells it fills (the disclosure panel).
    return panel;
}

// Row 0 holds the captions and row pos + 1 holds scale pos. Columns are 0 code, 1 name, 2 raw, 3
// BR, 4 to 10 the stages, and 11 the final value.
QWidget* FrmkLID::buildWorksheet() {
    auto* sheet = new QWidget(this);
    sheet->setObjectName(QStringLiteral("FrameWorksheet"));
    auto* grid = new QGridLayout(sheet);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(2);

    // Columns: code, name, raw, BR from table, the seven adjustment stages, final.
    grid->addWidget(columnCaption(t(own::kScaleColumn), sheet), 0, 0, 1, 2);
    grid->addWidget(columnCaption(t(own::kRawColumn), sheet), 0, 2);
    grid->addWidget(columnCaption(t(text::kStageBR), sheet), 0, 3);
    int col = 4;
    for (const StageColumn& stage : kStageColumns) grid->addWidget(columnCaption(t(stage.caption), sheet), 0, col++);
    QLabel* finalCaption = columnCaption(t(text::kFinalCaption), sheet);
    QFont bold = finalCaption->font();
    bold.setBold(true);
    finalCaption->setFont(bold);
    grid->addWidget(finalCaption, 0, col);
    // Every value column from raw to final gets room for a cell plus spacing.
    for (int c = 2; c <= col; ++c) grid->setColumnMinimumWidth(c, kCellWidth + 4);

    QFont codeFont = font();
    codeFont.setBold(true);
    for (int pos = 0; pos < kWorksheetScales; ++pos) {
        const Scale& scale = scaleAtWorksheetPos(pos);
        const std::string code(scale.code);
        const int row = pos + 1;
        QLabel* codeLabel = caption(q(scale.code), sheet);
        codeLabel->setFont(codeFont);
        codeLabel->setAlignment(Qt::AlignCenter);
        codeLabel->setMinimumWidth(26);
        grid->addWidget(codeLabel, row, 0);
        QLabel* name = caption(q(scale.persianName), sheet, true);
        name->setMinimumWidth(92);
        grid->addWidget(name, row, 1);

        grid->addWidget(fieldFor(rawField(pos), sheet, kCellWidth), row, 2);
        // Position 0 (V) has no BR-from-table cell.
        if (pos > 0) grid->addWidget(fieldFor(brField(pos), sheet, kCellWidth), row, 3);
        int c = 4;
        for (const StageColumn& stage : kStageColumns) {
            // A stage column stays empty for a scale whose derived field name is unknown, but the
            // column counter still advances so later stages keep their place.
            if (const auto f = fieldByName(stage.fieldName(code).toStdString()))
                grid->addWidget(fieldFor(*f, sheet, kCellWidth), row, c);
            ++c;
        }
        QLineEdit* final = fieldFor(finalField(pos), sheet, kCellWidth);
        final->setFont(codeFont);
        grid->addWidget(final, row, c);
        // A faint line under each scale group.
        if (pos == 2 || pos == 12 || pos == 15 || pos == 21) grid->setRowMinimumHeight(row, 0);
    }
    return sheet;
}

// Items run 20 per column, each taking three grid columns (number, cell, spacer). Item 45 is
// column 2, row 4, so its number sits in grid column 6 and its cell in 7.
QWidget* FrmkLID::buildAnswers() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("FrameAnswers"));
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(12, 10, 12, 10);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(2);
    QFont small = font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    for (int n = 1; n <= kItems; ++n) {
        const int column = (n - 1) / 20;
        const int row = (n - 1) % 20;
        QLabel* number = caption(QString::number(n), page);
        number->setFont(small);
        number->setMinimumWidth(number->fontMetrics().horizontalAdvance(QStringLiteral("000")) + 2);
        QLineEdit* cell = valueField(QStringLiteral("Txt(%1)").arg(n), page, 32);
        answers_[n - 1] = cell;
        grid->addWidget(number, row, column * 3);
        grid->addWidget(cell, row, column * 3 + 1);
    }
    // Spacer columns 2, 5, ... 23 separate the eight item columns. Column 27 and row 20 absorb
    // extra space so the cells stay packed at the top left.
    for (int column = 0; column < 8; ++column) grid->setColumnMinimumWidth(column * 3 + 2, 20);
    grid->setColumnStretch(27, 1);
    grid->setRowStretch(20, 1);
    return page;
}

// Left part shows the nine disclosure cells disclosure_[0..8]: V, three group sums, three weighted
// sums, total and X. The "R" part shows the ten display_ cells. Both index orders must match the
// arrays render() reads.
QWidget* FrmkLID::buildDisclosurePanel() {
    QGroupBox* box = group(own::kDisclosureBox, this);
    box->setObjectName(QStringLiteral("FrameX"));
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(8, 10, 8, 8);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(3);

    // Columns: label, weight, group sum, weighted | "R": group sum, weighted.
    grid->addWidget(columnCaption(t(own::kWeight), box), 0, 1);
    grid->addWidget(columnCaption(t(own::kGroupSum), box), 0, 2);
    grid->addWidget(columnCaption(t(own::kWeighted), box), 0, 3);
    // The R button was created with the command buttons; reparenting moves it into this panel's
    // grid.
    QPushButton* r = button(Cmd::Command2);
    r->setParent(box);
    r->setToolTip(t(own::kDisplayHead));
    grid->addWidget(r, 0, 4, 1, 2);

    const int w = 50;
    auto engine = [this, box](int i) {
        QLineEdit* e = valueField(QStringLiteral("TxtXPanel(%1)").arg(i), box, w);
        disclosure_[i] = e;
        return e;
    };
    auto rCell = [this, box](int i) {
        QLineEdit* e = valueField(QStringLiteral("TxtR(%1)").arg(i), box, w);
        display_[i] = e;
        return e;
    };
    // The weight caption is optional; total and X rows pass none.
    auto rowLabel = [box, grid](int row, const QString& label, const QString& weight) {
        QLabel* l = caption(label, box);
        l->setLayoutDirection(Qt::LeftToRight);
        grid->addWidget(l, row, 0);
        if (!weight.isEmpty()) {
            QLabel* wl = caption(weight, box, true);
            wl->setAlignment(Qt::AlignCenter);
            grid->addWidget(wl, row, 1);
        }
    };
    // V has a single value, shown in both R cells display_[0] and display_[1]; render() feeds both
    // from d.v.
    rowLabel(1, QStringLiteral("V"), QStringLiteral("1"));
    grid->addWidget(engine(0), 1, 2);
    grid->addWidget(rCell(0), 1, 4);
    grid->addWidget(rCell(1), 1, 5);
    rowLabel(2, QStringLiteral("4+8A"), QStringLiteral("×1.5"));
    rowLabel(3, QStringLiteral("1+2+3+8B"), QStringLiteral("×1.6"));
    rowLabel(4, QStringLiteral("5+6A+6B+7"), QStringLiteral("×1"));
    // Group g takes row 2 + g: its sum is disclosure_[1 + g] and its weighted sum disclosure_[4 +
    // g], with R cells display_[2 + g] and display_[5 + g].
    for (int g = 0; g < 3; ++g) {
        grid->addWidget(engine(1 + g), 2 + g, 2);
        grid->addWidget(engine(4 + g), 2 + g, 3);
        grid->addWidget(rCell(2 + g), 2 + g, 4);
        grid->addWidget(rCell(5 + g), 2 + g, 5);
    }
    rowLabel(5, t(own::kTotal), QString());
    grid->addWidget(engine(7), 5, 3);
    grid->addWidget(rCell(8), 5, 5);
    rowLabel(6, QStringLiteral("X"), QString());
    grid->addWidget(engine(8), 6, 3);
    grid->addWidget(rCell(9), 6, 5);

    auto* line = new QFrame(box);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    grid->addWidget(line, 7, 0, 1, 6);
    grid->addWidget(caption(t(own::kDisclosureScore), box), 8, 0, 1, 2);
    grid->addWidget(fieldFor(Field::Txtx, box, w), 8, 2);
    grid->addWidget(caption(t(own::kDisclosureBR), box), 8, 3, 1, 1, Qt::AlignLeft);
    grid->addWidget(fieldFor(Field::TxtBRx, box, w), 8, 4);
    grid->setColumnStretch(6, 1);
    return box;
}

// DA panel: the excess on top, then for "2, 8B" and for C a share cell and a rounded cell.
QWidget* FrmkLID::buildDaPanel() {
    QGroupBox* box = group(own::kDaBox, this);
    box->setObjectName(QStringLiteral("FrameDA"));
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(8, 10, 8, 8);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(3);
    const int w = 58;
    grid->addWidget(caption(t(own::kDaExcess), box), 0, 0);
    grid->addWidget(fieldFor(Field::TxtDa1, box, w), 0, 1);
    grid->addWidget(columnCaption(t(own::kDaShare), box), 1, 1);
    grid->addWidget(columnCaption(t(own::kDaRounded), box), 1, 2);
    QLabel* l2 = caption(QStringLiteral("2, 8B"), box);
    l2->setLayoutDirection(Qt::LeftToRight);
    grid->addWidget(l2, 2, 0);
    grid->addWidget(fieldFor(Field::TxtDa2, box, w), 2, 1);
    grid->addWidget(fieldFor(Field::TxtDar, box, w), 2, 2);
    grid->addWidget(caption(QStringLiteral("C"), box), 3, 0);
    grid->addWidget(fieldFor(Field::TxtDa0, box, w), 3, 1);
    grid->addWidget(fieldFor(Field::TxtDar2, box, w), 3, 2);
    grid->setColumnStretch(3, 1);
    return box;
}

// Ten ranking cells in two rows of five, so rank 7 sits at row 1 column 2, with a flag cell below
// them.
QWidget* FrmkLID::buildRanking() {
    QGroupBox* box = group(own::kRankingBox, this);
    box->setObjectName(QStringLiteral("FrameRanking"));
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(8, 10, 8, 8);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(3);
    for (int i = 0; i < 10; ++i) grid->addWidget(fieldFor(rankField(i), box, 50), i / 5, i % 5);
    grid->addWidget(caption(t(own::kRankingFlag), box), 2, 0, 1, 2);
    grid->addWidget(fieldFor(Field::TxtNone, box, 50), 2, 2);
    grid->setColumnStretch(5, 1);
    return box;
}

// ---- showing the sheet ----

void FrmkLID::RenderingSink::show(const Message& message) {
    window_->render();
    ui::DialogSink::show(message);
}

// rendering_ blocks clientFieldEdited from writing back the texts this method sets.
// admitionChanged is not blocked, so setting the admission text also moves Combo4.
void FrmkLID::render() {
    rendering_ = true;
    const ScoreSheet& sheet = session_.sheet();
    const ClientFields& c = sheet.client;
    display(code_, c.code);
    display(firstName_, c.firstName);
    display(lastName_, c.lastName);
    showChoice(sex_, q(c.sex));
    display(age_, c.age);
    showChoice(marital_, q(c.marital));
    display(education_, c.education);
    display(group_, c.group);
    display(date_, c.date);
    display(admition_, c.admition);   // Combo4 follows (admitionChanged)

    // Only cells actually built are filled; null slots are skipped.
    for (int i = 0; i < kFieldCount; ++i)
        if (fields_[i]) display(fields_[i], sheet[static_cast<Field>(i)]);
    for (int n = 1; n <= kItems; ++n) display(answers_[n - 1], sheet.answer(n));
    for (int i = 0; i < 9; ++i) display(disclosure_[i], sheet.disclosurePanel[i]);

    const DisplayCells& d = session_.displayCells();
    // Maps display_ index to its value; index 0 and 1 both show v, matching the V row of the
    // panel.
    const std::string* cells[] = {&d.v, &d.v, &d.a, &d.b, &d.c, &d.a15, &d.b16, &d.c1, &d.total, &d.rounded};
    for (int i = 0; i < 10; ++i) display(display_[i], *cells[i]);

    // Labels are only touched when their text differs, as with the fields.
    if (unanswered_->text() != q(sheet.unanswered)) unanswered_->setText(q(sheet.unanswered));
    if (invalid_->text() != q(sheet.invalidNotice)) invalid_->setText(q(sheet.invalidNotice));
    invalid_->setVisible(sheet.invalidNoticeVisible);
    renderButtons();
    rendering_ = false;
}

// Each button follows the session's enabled state, except the two profile buttons, which stay off
// while a capture is pending.
void FrmkLID::renderButtons() {
    const bool waiting = captureTimer_ && captureTimer_->isActive();
    for (int i = 0; i < kCmdCount; ++i) {
        const Cmd cmd = static_cast<Cmd>(i);
        bool on = session_.enabled(cmd);
        if (waiting && (cmd == Cmd::CmdProfeil || cmd == Cmd::CmdProfeil2)) on = false;
        buttons_[i]->setEnabled(on);
    }
}

// Rebuilds every editable client field from the widgets on each edit, so the order of signals does
// not matter. Ignored while render() is filling them.
void FrmkLID::clientFieldEdited() {
    if (rendering_) return;
    ClientFields& c = session_.sheet().client;
    c.firstName = firstName_->text().toStdString();
    c.lastName = lastName_->text().toStdString();
    c.sex = sex_->currentText().toStdString();
    c.age = age_->text().toStdString();
    c.marital = marital_->currentText().toStdString();
    c.education = education_->text().toStdString();
    c.group = group_->text().toStdString();
    c.date = date_->text().toStdString();
}

// The sheet always takes the new text first. The list is then moved to match unless the change
// came from the list itself.
void FrmkLID::admitionChanged(const QString& text) {
    session_.sheet().client.admition = text.toStdString();
    if (mirroring_) return;   // the list is being picked or typed in: it is the source
    mirroring_ = true;
    if (text.isEmpty()) {
        // No status: the list shows none rather than the last client's.
        combo4_->setCurrentIndex(-1);
        combo4_->setEditText(QString());
    } else {
        showChoice(combo4_, text);
    }
    mirroring_ = false;
}

// Sends the list's text through admition_, whose textChanged stores it while mirroring_ stops the
// echo back. If the text is already equal, setText would emit nothing, so it is stored directly.
void FrmkLID::comboFourChanged(const QString& text) {
    if (mirroring_) return;
    mirroring_ = true;
    if (admition_->text() != text) admition_->setText(text);
    else session_.sheet().client.admition = text.toStdString();
    mirroring_ = false;
}

// On activation the list is re-synced to the admission text under mirroring_, so comboFourChanged
// does not write back. The base handler always runs.
void FrmkLID::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !admition_->text().isEmpty()) {
        mirroring_ = true;
        showChoice(combo4_, admition_->text());
        mirroring_ = false;
    }
    QWidget::changeEvent(event);
}

// ---- commands ----

namespace {
QString askCode(QWidget* parent) {
    return ui::Dialogs::input(parent, t(text::kCodeTitleHead) + t(text::kCodeTitleTail), t(text::kCodePrompt));
}
} // namespace

// Each command below hands its work to the session and then redraws, so the widgets follow
// whatever the session changed.
void FrmkLID::selectClient() {
    const QString code = askCode(this);
    session_.selectClient(code);
    render();
}

void FrmkLID::quickScore() {
    const QString code = askCode(this);
    session_.quickScore(code);
    render();
}

void FrmkLID::runStep(Cmd step) {
    session_.runStep(step);
    render();
}

void FrmkLID::saveChanges() {
    session_.saveChanges();
    render();
}

void FrmkLID::recomputeDisplayCells() {
    session_.recomputeDisplayCells();
    render();
}

QString FrmkLID::summaryLine() const { return txtid_->text(); }

// Ignored while a capture is already pending or the button's command is disabled. It remembers
// which profile to open, clears the clipboard and computes the summary line. It then starts the
// timer that leads to captureAndShowProfile.
void FrmkLID::openProfile(bool worksheet) {
    if (captureTimer_->isActive()) return;
    if (!session_.enabled(worksheet ? Cmd::CmdProfeil : Cmd::CmdProfeil2)) return;
    profileWorksheet_ = worksheet;
    setBorderless(true);
    QApplication::clipboard()->clear();
    txtid_->setText(profile::profileInputFrom(session_.sheet(), inventory_.demo).summaryLine);
    captureTimer_->start(kCaptureDelayMs);
    renderButtons();
}

// Changing window flags hides a visible top-level widget in Qt. The state is saved first and then
// restored: maximized, or visible at its old geometry. A hidden window only gets the flag.
void FrmkLID::setBorderless(bool on) {
    if (windowFlags().testFlag(Qt::FramelessWindowHint) == on) return;
    const bool visible = isVisible();
    const bool maximized = isMaximized();
    const QRect area = geometry();
    setWindowFlag(Qt::FramelessWindowHint, on);
    if (!visible) return;
    if (maximized) {
        showMaximized();
    } else {
        setGeometry(area);
        show();
    }
}

// Timer slot: the page is captured while still borderless, and only then is the border restored.
// renderButtons re-enables the profile buttons now that the timer is inactive.
void FrmkLID::captureAndShowProfile() {
    captureTimer_->stop();
    captured_ = ui::capturePage(this).toImage();
    setBorderless(false);
    renderButtons();

    profile::ProfileInput input = profile::profileInputFrom(session_.sheet(), inventory_.demo);
    // Takes the summary line stored at openProfile, not a freshly computed one.
    input.summaryLine = txtid_->text();
    input.scoringWindowImage = captured_;
    // Created on first use and kept for the window's lifetime, so every later profile dialog
    // shares one store.
    if (!interpretations_) interpretations_ = std::make_unique<profile::DatabaseInterpretationStore>(store_);

    QDialog* window = nullptr;
    if (profileWorksheet_) {
        window = new profile::Frmprofile(input, *interpretations_, this);
    } else {
        // Only this profile gets the clinic's name, addresses and contact lines, loaded fresh each
        // time.
        const data::MainTheme theme = data::loadMainTheme(store_);
        const data::ClinicSettings settings = data::loadClinicSettings(store_);
        const profile::ClinicDetails clinic{theme.name, theme.address, data::contactLines(settings),
                                            settings.address};
        window = new profile::Frmp(input, clinic, *interpretations_, this);
    }
    // Deleted when closed and modal to this window; direct children still open are deleted in the
    // destructor.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowModality(Qt::WindowModal);
    profile_ = window;
    window->show();
    emit profileOpened(window);
}

// ---- opening ----

FrmkLID* openScoringWindow(const data::Store& store, QWidget* mainWindow) {
    // A failed load shows one warning, with the loader's error appended when there is one, and
    // returns nullptr without hiding the main window.
    const QString dir = store.folder().inventoryFolder();
    InventoryLoad load = loadInventory(std::filesystem::path(dir.toStdU16String()));
    if (!load.inventory) {
        QString message = t(own::kInventoryFailed);
        if (!load.error.empty()) message += QStringLiteral("\n\n") + q(load.error);
        ui::Dialogs::message(mainWindow, MessageKind::Warning, t(kMessageTitle), message);
        return nullptr;
    }
    // Created without a parent, so it is a separate top-level window that deletes itself on close.
    auto* window = new FrmkLID(store, std::move(*load.inventory));
    if (mainWindow) {
        // QPointer guards the case where the main window is gone before this one is destroyed.
        QPointer<QWidget> main = mainWindow;
        QObject::connect(window, &QObject::destroyed, mainWindow, [main] {
            if (main) main->show();
        });
        mainWindow->hide();
    }
    if (QScreen* screen = mainWindow ? mainWindow->screen() : QGuiApplication::primaryScreen()) {
        const QRect avail = screen->availableGeometry();
        // Fits the size hint inside the screen's available area less a 16 x 40 margin, then
        // centers it. On a 1920 x 1040 area, a 2000 x 900 hint becomes 1904 x 900.
        const QSize want = window->sizeHint().boundedTo(avail.size() - QSize(16, 40));
        window->resize(want);
        window->move(avail.center() - QPoint(want.width() / 2, want.height() / 2));
    }
    window->show();
    return window;
}

} // namespace zemtal::scoringwin
