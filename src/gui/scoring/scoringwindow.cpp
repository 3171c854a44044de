/*
 * Builds and drives the scoring window: a command column on one side, and a client box over two
 * tabs, the worksheet grid with its disclosure, DA and ranking panels, and the answers. Each
 * command hands off to the ScoringSession and then calls render, which copies the sheet, the
 * display cells and the command flags into the widgets, writing only texts that differ. Edits in
 * the client box flow back into the sheet, except while render itself is writing (rendering_).
 * Opening a profile makes the window frameless, waits on a single-shot timer, captures the
 * window's image, restores the frame and opens a child dialog. openScoringWindow loads the
 * inventory before it creates the window.
 */
#include "gui/scoring/scoringwindow.h"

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
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <filesystem>

#include "data/settings.h"
#include "data/store.h"
#include "data/storetexts.h"
#include "data/utf8.h"
#include "gui/common/appcontext.h"
#include "gui/common/capture.h"
#include "gui/common/commontexts.h"
#include "gui/common/skin.h"
#include "gui/common/windowopeners.h"
#include "gui/profile/interpretationdb.h"
#include "gui/profile/profilechartwindow.h"
#include "gui/profile/profileworksheetwindow.h"
#include "gui/report/reportflows.h"
#include "gui/scoring/scoringtexts.h"
#include "reports/profileinput.h"
#include "reports/reportassembly.h"
#include "scoring/catalogue.h"

namespace zemtal::scoringwin {

namespace {

// Sets a field only when its text differs (a repaint per changed field, none otherwise).
void display(QLineEdit* edit, const QString& text) {
    // The null check lets render pass cells whose slot was never filled.
    if (edit && edit->text() != text) edit->setText(text);
}
void display(QLineEdit* edit, const std::string& text) {
    display(edit, u8(text));
}

// Selects the exact entry that matches. A text not in the list clears the selection and is shown
// as edit text, so a stored value outside the list still appears. The early return avoids a
// needless currentText change.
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
    // The caption heads the column. fieldName maps a scale's code to this stage's field name, and
    // fieldByName decides whether that scale has a cell in the column.
    const char* caption;
    QString (*fieldName)(const std::string& code);
};

// For example, prefix "AF" with code "8B" gives "AF8B".
QString prefixed(const char* prefix, const std::string& code) {
    return QString::fromLatin1(prefix) + u8(code);
}

// The order here is the worksheet's column order from grid column 4 onward. buildWorksheet
// iterates this array both for the captions and for each scale's cells, so they stay aligned.
const StageColumn kStageColumns[] = {
    {text::kStageAF, [](const std::string& c) { return prefixed("AF", c); }},
    {text::kStageAF12, [](const std::string& c) { return prefixed("AF12x", c); }},
    // The DA field of 8B is spelled with a small b.
    {text::kStageDA,
     [](const std::string& c) { return c == "8B" ? QStringLiteral("DA8b") : prefixed("DA", c); }},
    {text::kStageDD, [](const std::string& c) { return prefixed("DD", c); }},
    {text::kStageDC1, [](const std::string& c) { return prefixed("DC", c); }},
    {text::kStageDC2, [](const std::string& c) { return prefixed("DC2", c); }},
    {text::kStageAI, [](const std::string& c) { return prefixed("AI", c); }},
};

// Values are digits: a Latin face keeps the cells low enough for the whole worksheet to fit
// a 1366x768 screen.
QFont digitFont(double pointSize = 8.5) {
    // Both families are given so the second serves where the first is not installed.
    QFont f;
    f.setFamilies({QStringLiteral("Noto Sans"), QStringLiteral("DejaVu Sans")});
    f.setPointSizeF(pointSize);
    return f;
}

// PlainText keeps a caption from being read as rich text. small shrinks the font to 80%.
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

// A column heading, wrapped to the column's width; Latin captions in the digits' face.
QLabel* columnCaption(const QString& text, QWidget* parent, int width, int lines) {
    // A caption counts as Latin when every character lies below U+0590, where the Hebrew and
    // Arabic blocks begin. An empty caption counts as Latin.
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    bool latin = true;
    for (QChar c : text) latin = latin && c.unicode() < 0x0590;
    label->setFont(latin ? digitFont(7.5) : [&] {
        QFont f = label->font();
        f.setPointSizeF(f.pointSizeF() * 0.8);
        return f;
    }());
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    label->setFixedWidth(width);
    // The height of `lines` lines of Latin caption, whatever the script of this one.
    label->setFixedHeight(lines * QFontMetrics(digitFont(7.5)).lineSpacing() + 2);
    return label;
}

// Only converts the UTF-8 title; the box has no layout of its own yet.
QGroupBox* group(const char* title, QWidget* parent) {
    auto* box = new QGroupBox(u8(title), parent);
    return box;
}

// Cells are narrower than their columns, so neighbouring cells keep a gap between them.
constexpr int kCellWidth = 52;   // worksheet cells
constexpr int kColumnWidth = 62; // worksheet columns
constexpr int kCellHeight = 18;

// Added to the skin: value cells without inner padding.
const char kCellStyle[] = "\nQLineEdit[cell=\"true\"] { padding: 0px 1px; border-radius: 2px; }\n"
                          "QPushButton[step=\"true\"] { padding: 4px 2px; }\n";

} // namespace

// session_ keeps references to store, inventory_ and sink_, so inventory_ and sink_ have to be
// initialized before it. The sink renders the window before each message it shows.
ScoringWindow::ScoringWindow(const data::Store& store, Inventory inventory, QWidget* parent)
    : QWidget(parent, Qt::Window), store_(store), inventory_(std::move(inventory)), sink_(this),
      session_(store, inventory_, sink_) {
    setObjectName(QStringLiteral("FrmkLID"));
    setWindowTitle(u8(text::kCaption));
    setLayoutDirection(Qt::RightToLeft);

    // buildCommands and buildDisclosurePanel take the buttons through button(cmd), so the buttons
    // have to exist before those panels are built.
    createButtons();
    auto* tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("TabSheets"));
    QFont tabFont = font();
    tabFont.setPointSizeF(9.0);
    tabs->tabBar()->setFont(tabFont);
    auto* worksheetPage = new QWidget(tabs);
    auto* worksheetLayout = new QHBoxLayout(worksheetPage);
    worksheetLayout->setContentsMargins(6, 4, 6, 4);
    worksheetLayout->setSpacing(12);
    worksheetLayout->addWidget(buildWorksheet(), 0, Qt::AlignTop);
    auto* side = new QVBoxLayout;
    side->setSpacing(4);
    side->addWidget(buildDisclosurePanel());
    side->addWidget(buildDaPanel());
    side->addWidget(buildRanking());
    // The invalid notice is shown only when render finds sheet.invalidNoticeVisible set.
    invalid_ = new QLabel(worksheetPage);
    invalid_->setObjectName(QStringLiteral("LblInvalid"));
    invalid_->setWordWrap(true);
    invalid_->setTextFormat(Qt::PlainText);
    QFont noticeFont = invalid_->font();
    noticeFont.setPointSizeF(9.0);
    noticeFont.setBold(true);
    invalid_->setFont(noticeFont);
    invalid_->setStyleSheet(
        QStringLiteral("QLabel { color: #b00020; background: #fdecef;"
                       " border: 1px solid #b00020; border-radius: 3px; padding: 1px 4px; }"));
    invalid_->hide();
    side->addWidget(invalid_);
    side->addStretch(1);
    if (inventory_.demo) {
        QLabel* demo = caption(u8(text::kDemo), worksheetPage, true);
        demo->setObjectName(QStringLiteral("LblDemo"));
        demo->setWordWrap(true);
        // A note of its own colours, like the invalid-profile notice: readable in every skin.
        demo->setStyleSheet(
            QStringLiteral("QLabel { color: #7a4f00; background: #fff4d6;"
                           " border: 1px solid #c9a227; border-radius: 3px; padding: 1px 4px; }"));
        side->addWidget(demo);
    }
    worksheetLayout->addLayout(side, 1);
    tabs->addTab(worksheetPage, u8(text::kWorksheetTab));
    tabs->addTab(buildAnswers(), u8(text::kAnswersTab));

    // A hidden field: openProfile writes the profile's summary line into it, and
    // captureAndShowProfile and summaryLine read it back.
    identityText_ = new QLineEdit(this);
    identityText_->setObjectName(QStringLiteral("Txtid"));
    identityText_->setReadOnly(true);
    identityText_->hide();

    auto* main = new QVBoxLayout;
    main->setSpacing(4);
    main->addWidget(buildClientBox());
    main->addWidget(tabs, 1);

    auto* root = new QHBoxLayout(this);
    root->setContentsMargins(8, 6, 8, 6);
    root->setSpacing(8);
    root->addWidget(buildCommands());
    root->addLayout(main, 1);

    // Gives the switch to frameless a delay to take effect before the page is captured.
    captureTimer_ = new QTimer(this);
    captureTimer_->setSingleShot(true);
    captureTimer_->setTimerType(Qt::PreciseTimer); // a coarse timer may fire up to 5% early
    connect(captureTimer_, &QTimer::timeout, this, &ScoringWindow::captureAndShowProfile);

    // With this attribute, close() from the Exit button also destroys the window.
    setAttribute(Qt::WA_DeleteOnClose);
    ui::skin::applyCurrent(this, store_.folder());
    // The cell rules are appended after the skin, so they add to its style sheet instead of
    // replacing it.
    setStyleSheet(styleSheet() + QLatin1String(kCellStyle));
    // The first render shows the empty sheet and the five commands the session enables at first.
    render();
}

// Without this loop, the QWidget base destructor would delete these child dialogs only after the
// members, interpretations_ among them, had been destroyed.
ScoringWindow::~ScoringWindow() {
    // The profile windows use the interpretation store: they go first.
    for (QDialog* d : findChildren<QDialog*>(QString(), Qt::FindDirectChildrenOnly)) delete d;
}

// ---- building ----

QLineEdit* ScoringWindow::valueField(const QString& name, QWidget* parent, int width) {
    // Every value cell is read-only and centered, and it runs left to right even inside the
    // right-to-left window. The "cell" property matches the selector in kCellStyle.
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setProperty("cell", true);
    edit->setFont(digitFont());
    edit->setFixedHeight(kCellHeight);
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::ClickFocus);
    edit->setAlignment(Qt::AlignCenter);
    edit->setLayoutDirection(Qt::LeftToRight);
    edit->setFixedWidth(width);
    return edit;
}

// Records the cell under its Field index so render can fill it. Slots that no cell ever claims
// stay null and render skips them.
QLineEdit* ScoringWindow::fieldFor(Field f, QWidget* parent, int width) {
    QLineEdit* edit = valueField(u8(fieldName(f)), parent, width);
    fields_[static_cast<int>(f)] = edit;
    return edit;
}

QWidget* ScoringWindow::buildClientBox() {
    auto* box = new QFrame(this);
    box->setObjectName(QStringLiteral("FrameClient"));
    box->setFrameShape(QFrame::StyledPanel);
    QFont compact = font();
    compact.setPointSizeF(9.0);
    box->setFont(compact);
    auto* rows = new QVBoxLayout(box);
    rows->setContentsMargins(10, 4, 10, 4);
    rows->setSpacing(4);
    auto* row1 = new QHBoxLayout;
    auto* row2 = new QHBoxLayout;
    rows->addLayout(row1);
    rows->addLayout(row2);

    // The field height is the 9-point font's height plus 6 pixels, and every line edit and combo
    // in the box shares it.
    const int height = QFontMetrics(compact).height() + 6;
    auto line = [box, height](const char* name, int width) {
        auto* e = new QLineEdit(box);
        e->setObjectName(QString::fromLatin1(name));
        e->setFixedSize(width, height);
        return e;
    };
    auto choice = [box, height](const char* name, int width) {
        auto* c = new QComboBox(box);
        c->setObjectName(QString::fromLatin1(name));
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->setFixedSize(width, height);
        return c;
    };
    code_ = line("Text5", 70);
    code_->setReadOnly(true); // the key of the client's rows: shown, never rewritten here
    code_->setFocusPolicy(Qt::ClickFocus);
    firstName_ = line("TxtFName", 110);
    lastName_ = line("TxtLName", 130);
    sex_ = choice("Combo2", 70);
    for (std::string_view s : {kSexMale, kSexFemale}) sex_->addItem(u8(s));
    age_ = line("TxtAge", 44);
    marital_ = choice("Combo1", 90);
    for (std::string_view s : data::text::kMaritalStatuses) marital_->addItem(u8(s));
    education_ = line("Text15", 140);
    group_ = line("Text6", 40);
    date_ = line("TxtDate", 90);
    date_->setLayoutDirection(Qt::LeftToRight);
    date_->setAlignment(Qt::AlignCenter);
    inpatientText_ = line("Txtadmition", 160);
    inpatientChoice_ = choice("Combo4", 170);
    for (std::string_view s : kInpatientStatuses) inpatientChoice_->addItem(u8(s));
    inpatientChoice_->setCurrentIndex(-1); // no client, no status: the list shows none either
    unanswered_ = new QLabel(box);
    unanswered_->setObjectName(QStringLiteral("Lblbi"));
    QFont bold = unanswered_->font();
    bold.setBold(true);
    unanswered_->setFont(bold);
    unanswered_->setMinimumWidth(30);

    // Each caption is made the buddy of its widget, so the caption's shortcut, if it has one,
    // focuses that widget.
    auto put = [box](QHBoxLayout* row, const char* label, QWidget* w) {
        QLabel* l = caption(u8(label), box);
        l->setBuddy(w);
        row->addWidget(l);
        row->addWidget(w);
        row->addSpacing(10);
    };
    put(row1, text::kCode, code_);
    put(row1, ui::text::kFirstName, firstName_);
    put(row1, ui::text::kLastName, lastName_);
    put(row1, ui::text::kSex, sex_);
    put(row1, ui::text::kAge, age_);
    put(row1, ui::text::kMarital, marital_);
    put(row1, ui::text::kGroup, group_);
    row1->addStretch(1);
    put(row2, ui::text::kEducation, education_);
    put(row2, text::kDate, date_);
    put(row2, ui::text::kInpatient, inpatientText_);
    row2->addWidget(inpatientChoice_);
    row2->addStretch(1);
    put(row2, text::kUnanswered, unanswered_);

    // Any edit copies all the editable client fields back into the sheet. The inpatient pair is
    // mirrored by its own slots, and the code is never written back.
    for (QLineEdit* e : {firstName_, lastName_, age_, education_, group_, date_})
        connect(e, &QLineEdit::textChanged, this, &ScoringWindow::clientFieldEdited);
    for (QComboBox* c : {sex_, marital_})
        connect(c, &QComboBox::currentTextChanged, this, &ScoringWindow::clientFieldEdited);
    connect(inpatientText_, &QLineEdit::textChanged, this, &ScoringWindow::inpatientTextChanged);
    connect(inpatientChoice_, &QComboBox::currentTextChanged, this, &ScoringWindow::inpatientChoiceChanged);
    // Picking the entry already shown still makes it the client's status.
    connect(inpatientChoice_, &QComboBox::activated, this,
            [this](int index) { inpatientChoiceChanged(inpatientChoice_->itemText(index)); });
    return box;
}

void ScoringWindow::createButtons() {
    // Makes one button per command in enum order; buttons_ is indexed by the Command's integer
    // value.
    for (int i = 0; i < kCommandCount; ++i) {
        const Command cmd = static_cast<Command>(i);
        auto* b = new QPushButton(u8(commandCaption(cmd)), this);
        b->setObjectName(QString::fromLatin1(commandObjectName(cmd)));
        b->setAutoDefault(false);
        buttons_[i] = b;
    }
}

QWidget* ScoringWindow::buildCommands() {
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("FrameCommands"));
    panel->setFixedWidth(158);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    // Connects a command's clicked signal to a slot running in this window's context.
    auto connectCmd = [this](Command cmd, auto&& fn) {
        connect(button(cmd), &QPushButton::clicked, this, fn);
    };
    connectCmd(Command::SelectClient, [this] { selectClient(); });
    connectCmd(Command::QuickScore, [this] { quickScore(); });
    // step is captured by value, so each button runs its own step.
    for (Command step : kStepCommands) connectCmd(step, [this, step] { runStep(step); });
    connectCmd(Command::ProfileWorksheet, [this] { openProfile(true); });
    connectCmd(Command::ProfileChart, [this] { openProfile(false); });
    connectCmd(Command::SaveClient, [this] { saveChanges(); });
    connectCmd(Command::DisplayCells, [this] { recomputeDisplayCells(); });
    connectCmd(Command::Exit, [this] { close(); });

    layout->addWidget(button(Command::SelectClient));
    layout->addWidget(button(Command::QuickScore));

    QGroupBox* steps = group(text::kStepsBox, panel);
    auto* grid = new QGridLayout(steps);
    grid->setContentsMargins(8, 10, 8, 8);
    grid->setSpacing(6);
    // Keying spans both grid columns; the eight steps after it fill rows of two.
    grid->addWidget(button(Command::RawScores), 0, 0, 1, 2);
    QFont latin = digitFont(9.5);
    latin.setBold(true);
    for (int i = 1; i < static_cast<int>(kStepCommands.size()); ++i) {
        QPushButton* b = button(kStepCommands[i]);
        b->setLayoutDirection(Qt::LeftToRight);
        b->setFont(latin);
        b->setProperty("step", true);
        // For example, i=1 goes to row 1, column 0; i=2 to row 1, column 1; i=8 to row 4, column
        // 1.
        grid->addWidget(b, 1 + (i - 1) / 2, (i - 1) % 2);
    }
    layout->addWidget(steps);

    QGroupBox* profiles = group(text::kProfileBox, panel);
    auto* pl = new QVBoxLayout(profiles);
    pl->setContentsMargins(8, 10, 8, 8);
    pl->setSpacing(6);
    pl->addWidget(button(Command::ProfileWorksheet));
    pl->addWidget(button(Command::ProfileChart));
    layout->addWidget(profiles);

    layout->addWidget(button(Command::SaveClient));
    layout->addStretch(1);
    layout->addWidget(button(Command::Exit));
    // "R" sits with the cells it fills (the disclosure panel).
    return panel;
}

QWidget* ScoringWindow::buildWorksheet() {
    auto* sheet = new QWidget(this);
    sheet->setObjectName(QStringLiteral("FrameWorksheet"));
    auto* grid = new QGridLayout(sheet);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(1);

    // Columns: code, name, raw, BR from table, the seven adjustment stages, final.
    constexpr int kLines = 4;
    // The scale caption spans grid columns 0 and 1, over the code and name labels; raw scores sit
    // in column 2 and BR-from-table in column 3.
    grid->addWidget(columnCaption(u8(text::kScaleColumn), sheet, 120, kLines), 0, 0, 1, 2);
    grid->addWidget(columnCaption(u8(text::kRawColumn), sheet, kColumnWidth, kLines), 0, 2);
    grid->addWidget(columnCaption(u8(text::kStageBR), sheet, kColumnWidth, kLines), 0, 3);
    int col = 4;
    for (const StageColumn& stage : kStageColumns)
        grid->addWidget(columnCaption(u8(stage.caption), sheet, kColumnWidth, kLines), 0, col++);
    QLabel* finalCaption = columnCaption(u8(text::kFinalCaption), sheet, kColumnWidth, kLines);
    QFont bold = finalCaption->font();
    bold.setBold(true);
    finalCaption->setFont(bold);
    grid->addWidget(finalCaption, 0, col);

    QFont codeFont = digitFont();
    codeFont.setBold(true);
    // Row 0 holds the captions, so each scale starts one row down and one more row for every gap
    // that opens before it.
    for (int pos = 0; pos < kWorksheetScales; ++pos) {
        const Scale& scale = scaleAtWorksheetPos(pos);
        const std::string code(scale.code);
        // A narrow gap before each scale group: Y, 1, S, A and SS open one.
        const int gaps = (pos >= 1) + (pos >= 3) + (pos >= 13) + (pos >= 16) + (pos >= 22);
        // For example, pos 2 has one gap and lands on row 4; pos 3 has two gaps and lands on row
        // 6, leaving row 5 as the narrow spacer.
        const int row = pos + 1 + gaps;
        // The spacer row gets a minimum height of 2 pixels, so the gap shows even though the row
        // holds no widget.
        if (pos == 1 || pos == 3 || pos == 13 || pos == 16 || pos == 22)
            grid->setRowMinimumHeight(row - 1, 2);
        QLabel* codeLabel = caption(u8(scale.code), sheet);
        codeLabel->setFont(codeFont);
        codeLabel->setAlignment(Qt::AlignCenter);
        codeLabel->setFixedWidth(28);
        grid->addWidget(codeLabel, row, 0);
        QLabel* name = caption(u8(scale.persianName), sheet, true);
        name->setFixedWidth(88);
        name->setFixedHeight(kCellHeight);
        grid->addWidget(name, row, 1);

        auto place = [grid, row](QLineEdit* e, int column) {
            grid->addWidget(e, row, column, Qt::AlignHCenter);
        };
        place(fieldFor(rawField(pos), sheet, kCellWidth), 2);
        // The scale at position 0 gets no BR cell.
        if (pos > 0) place(fieldFor(brField(pos), sheet, kCellWidth), 3);
        int c = 4;
        for (const StageColumn& stage : kStageColumns) {
            // A stage cell is made only where fieldByName knows the name. c moves on regardless,
            // so a missing cell leaves a blank and the later columns stay aligned.
            if (const auto f = fieldByName(stage.fieldName(code).toStdString()))
                place(fieldFor(*f, sheet, kCellWidth), c);
            ++c;
        }
        // After the seven stages, c is 11, the final column.
        QLineEdit* final = fieldFor(finalField(pos), sheet, kCellWidth);
        final->setFont(codeFont);
        place(final, c);
    }
    return sheet;
}

QWidget* ScoringWindow::buildAnswers() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("FrameAnswers"));
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(16, 12, 16, 12);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(3);
    const QFont small = digitFont(8.5);
    // Twenty items to a column. For example, n=45 lands in column 2, row 4: its number goes in
    // grid column 6 and its cell in grid column 7.
    for (int n = 1; n <= kItems; ++n) {
        const int column = (n - 1) / 20;
        const int row = (n - 1) % 20;
        QLabel* number = caption(QString::number(n), page);
        number->setFont(small);
        number->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
        number->setFixedWidth(QFontMetrics(small).horizontalAdvance(QStringLiteral("000")) + 4);
        QLineEdit* cell = valueField(QStringLiteral("Txt(%1)").arg(n), page, 30);
        answers_[n - 1] = cell;
        grid->addWidget(number, row, column * 3);
        grid->addWidget(cell, row, column * 3 + 1);
    }
    // The free width is shared between the gaps, so the nine columns spread evenly.
    for (int column = 0; column < 8; ++column) {
        // Grid columns 2, 5, 8 and so on are the empty gaps between item columns; only they
        // stretch.
        grid->setColumnMinimumWidth(column * 3 + 2, 26);
        grid->setColumnStretch(column * 3 + 2, 1);
    }
    // The stretch below the last row keeps the items packed at the top.
    grid->setRowStretch(20, 1);
    return page;
}

QWidget* ScoringWindow::buildDisclosurePanel() {
    QGroupBox* box = group(text::kDisclosureBox, this);
    box->setObjectName(QStringLiteral("FrameX"));
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(8, 6, 8, 6);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(2);

    // Columns: group, weight, group sum, weighted; then the "R" cells: group sum, weighted.
    const int w = 44;
    grid->addWidget(columnCaption(u8(text::kWeight), box, 30, 1), 0, 1);
    grid->addWidget(columnCaption(u8(text::kGroupSum), box, w, 1), 0, 2);
    grid->addWidget(columnCaption(u8(text::kWeighted), box, w, 1), 0, 3);
    // The "R" button made by createButtons is moved into this panel next to the cells it fills.
    QPushButton* r = button(Command::DisplayCells);
    r->setParent(box);
    r->setFixedHeight(kCellHeight + 4);
    grid->addWidget(r, 0, 4, 1, 2);

    // Engine cells 0 to 8 show sheet.disclosurePanel and "R" cells 0 to 9 show the display cells,
    // in the slot order that render uses.
    auto engine = [this, box, w](int i) {
        QLineEdit* e = valueField(QStringLiteral("TxtXPanel(%1)").arg(i), box, w);
        disclosure_[i] = e;
        return e;
    };
    auto rCell = [this, box, w](int i) {
        QLineEdit* e = valueField(QStringLiteral("TxtR(%1)").arg(i), box, w);
        display_[i] = e;
        return e;
    };
    const QFont latin = digitFont(8.5);
    auto rowLabel = [box, grid, &latin](int row, const QString& label, const QString& weight) {
        QLabel* l = caption(label, box);
        // The Latin font is chosen from the first character alone, so the label must not be empty.
        if (label.at(0).unicode() < 0x0590) l->setFont(latin);
        grid->addWidget(l, row, 0);
        if (!weight.isEmpty()) {
            QLabel* wl = caption(weight, box);
            wl->setFont(latin);
            wl->setAlignment(Qt::AlignCenter);
            grid->addWidget(wl, row, 1);
        }
    };
    rowLabel(1, QStringLiteral("V"), QStringLiteral("1"));
    grid->addWidget(engine(0), 1, 2);
    grid->addWidget(rCell(0), 1, 4);
    grid->addWidget(rCell(1), 1, 5);
    rowLabel(2, QStringLiteral("4+8A"), QStringLiteral("1.5"));
    rowLabel(3, QStringLiteral("1+2+3+8B"), QStringLiteral("1.6"));
    rowLabel(4, QStringLiteral("5+6A+6B+7"), QStringLiteral("1"));
    // For g=0, row 2 gets engine(1) as its group sum and engine(4) as its weighted value, and "R"
    // cells 2 and 5.
    for (int g = 0; g < 3; ++g) {
        grid->addWidget(engine(1 + g), 2 + g, 2);
        grid->addWidget(engine(4 + g), 2 + g, 3);
        grid->addWidget(rCell(2 + g), 2 + g, 4);
        grid->addWidget(rCell(5 + g), 2 + g, 5);
    }
    rowLabel(5, u8(text::kTotal), QString());
    grid->addWidget(engine(7), 5, 3);
    grid->addWidget(rCell(8), 5, 5);
    rowLabel(6, QStringLiteral("X"), QString());
    grid->addWidget(engine(8), 6, 3);
    grid->addWidget(rCell(9), 6, 5);

    auto* values = new QHBoxLayout;
    values->setSpacing(6);
    values->addWidget(caption(u8(text::kDisclosureScore), box));
    // Txtx and TxtBRx are registered with fieldFor, so render fills them like the worksheet cells.
    values->addWidget(fieldFor(Field::Txtx, box, w));
    values->addSpacing(16);
    values->addWidget(caption(u8(text::kDisclosureBR), box));
    values->addWidget(fieldFor(Field::TxtBRx, box, w));
    values->addStretch(1);
    grid->addLayout(values, 7, 0, 1, 6);
    grid->setColumnStretch(6, 1);
    return box;
}

QWidget* ScoringWindow::buildDaPanel() {
    QGroupBox* box = group(text::kDaBox, this);
    box->setObjectName(QStringLiteral("FrameDA"));
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(8, 6, 8, 6);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(2);
    const int w = 56;
    const QFont latin = digitFont(8.5);
    auto label = [box, &latin](const char* text) {
        QLabel* l = caption(QString::fromLatin1(text), box);
        l->setFont(latin);
        return l;
    };
    grid->addWidget(label("E"), 0, 0);
    // TxtDa1 stands beside "E"; the two rows below take share and rounded values under their
    // captions.
    grid->addWidget(fieldFor(Field::TxtDa1, box, w), 0, 1);
    grid->addWidget(columnCaption(u8(text::kDaShare), box, w, 1), 0, 3);
    grid->addWidget(columnCaption(u8(text::kDaRounded), box, w, 1), 0, 4);
    grid->addWidget(label("2, 8B"), 1, 2);
    grid->addWidget(fieldFor(Field::TxtDa2, box, w), 1, 3);
    grid->addWidget(fieldFor(Field::TxtDar, box, w), 1, 4);
    grid->addWidget(label("C"), 2, 2);
    grid->addWidget(fieldFor(Field::TxtDa0, box, w), 2, 3);
    grid->addWidget(fieldFor(Field::TxtDar2, box, w), 2, 4);
    grid->setColumnMinimumWidth(2, 40);
    grid->setColumnStretch(5, 1);
    return box;
}

QWidget* ScoringWindow::buildRanking() {
    QGroupBox* box = group(text::kRankingBox, this);
    box->setObjectName(QStringLiteral("FrameRanking"));
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(8, 6, 8, 6);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(2);
    // Five rank cells to a row; for example, i=7 goes to row 1, column 2.
    for (int i = 0; i < 10; ++i) grid->addWidget(fieldFor(rankField(i), box, 44), i / 5, i % 5);
    auto* flag = new QHBoxLayout;
    flag->addWidget(caption(u8(text::kRankingFlag), box));
    // TxtNone is the cell shown after the DC flag caption.
    flag->addWidget(fieldFor(Field::TxtNone, box, 46));
    flag->addStretch(1);
    grid->addLayout(flag, 2, 0, 1, 6);
    grid->setColumnStretch(5, 1);
    return box;
}

// ---- showing the sheet ----

void ScoringWindow::RenderingSink::show(const Message& message) {
    // The engine can report in the middle of a step, so the sheet is rendered before the dialog
    // appears over it.
    window_->render();
    ui::DialogSink::show(message);
}

void ScoringWindow::render() {
    // While rendering_ is set, clientFieldEdited ignores the textChanged signals that render's own
    // writes emit.
    rendering_ = true;
    const ScoreSheet& sheet = session_.sheet();
    const ClientFields& c = sheet.client;
    display(code_, c.code);
    display(firstName_, c.firstName);
    display(lastName_, c.lastName);
    showChoice(sex_, u8(c.sex));
    display(age_, c.age);
    showChoice(marital_, u8(c.marital));
    display(education_, c.education);
    display(group_, c.group);
    display(date_, c.date);
    display(inpatientText_, c.admition); // Combo4 follows (inpatientTextChanged)

    // Slots never claimed by fieldFor are null and are skipped.
    for (int i = 0; i < kFieldCount; ++i)
        if (fields_[i]) display(fields_[i], sheet[static_cast<Field>(i)]);
    for (int n = 1; n <= kItems; ++n) display(answers_[n - 1], sheet.answer(n));
    for (int i = 0; i < 9; ++i) display(disclosure_[i], sheet.disclosurePanel[i]);

    const DisplayCells& d = session_.displayCells();
    // Slots 0 and 1 both show d.v. The order must match the rCell indices in buildDisclosurePanel.
    const std::string* cells[] = {&d.v, &d.v, &d.a, &d.b, &d.c, &d.a15, &d.b16, &d.c1, &d.total, &d.rounded};
    for (int i = 0; i < 10; ++i) display(display_[i], *cells[i]);

    // Both labels are compared before being set, as display does for the cells.
    if (unanswered_->text() != u8(sheet.unanswered)) unanswered_->setText(u8(sheet.unanswered));
    if (invalid_->text() != u8(sheet.invalidNotice)) invalid_->setText(u8(sheet.invalidNotice));
    invalid_->setVisible(sheet.invalidNoticeVisible);
    renderButtons();
    rendering_ = false;
}

namespace {

// The tooltip of a command that is not available: what has to happen first.
const char* whyNotAvailable(Command c) {
    // Profiles need a finished scoring, keying and the always-available commands need a client,
    // and anything else is a later step.
    switch (c) {
    case Command::ProfileWorksheet:
    case Command::ProfileChart:
        return text::kNeedsScoring;
    case Command::RawScores:
    case Command::SaveClient:
    case Command::DisplayCells:
    case Command::SelectClient:
    case Command::QuickScore:
    case Command::Exit:
        return text::kNeedsClient;
    default:
        return text::kNeedsPreviousStep; // a step after keying
    }
}

} // namespace

// An enabled button gets an empty tooltip, so the reason disappears once the command is available.
void ScoringWindow::renderButtons() {
    for (int i = 0; i < kCommandCount; ++i) {
        const auto c = static_cast<Command>(i);
        const bool on = session_.enabled(c);
        buttons_[i]->setEnabled(on);
        buttons_[i]->setToolTip(on ? QString() : u8(whyNotAvailable(c)));
    }
}

// Does nothing while render is writing. Otherwise every one of these fields is read back, not only
// the one that changed.
void ScoringWindow::clientFieldEdited() {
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

// The sheet always takes the text, even while mirroring. mirroring_ breaks the loop: the list
// change this causes calls inpatientChoiceChanged, which returns at once.
void ScoringWindow::inpatientTextChanged(const QString& text) {
    session_.sheet().client.admition = text.toStdString();
    // The list takes over a status, never an emptied field: what it shows stays until the
    // field holds a text again (or the user picks one in the list).
    if (mirroring_ || text.isEmpty()) return; // while the list is the source, it is left alone
    mirroring_ = true;
    showChoice(inpatientChoice_, text);
    mirroring_ = false;
}

// Setting the field runs inpatientTextChanged, which stores the status. When the field already
// shows this text, no signal comes, so the status is stored here instead.
void ScoringWindow::inpatientChoiceChanged(const QString& text) {
    if (mirroring_) return;
    mirroring_ = true;
    if (inpatientText_->text() != text)
        inpatientText_->setText(text);
    else
        session_.sheet().client.admition = text.toStdString();
    mirroring_ = false;
}

// When the window becomes active again, the list is set to match a non-empty status field.
// mirroring_ keeps that change from being written back into the field.
void ScoringWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !inpatientText_->text().isEmpty()) {
        mirroring_ = true;
        showChoice(inpatientChoice_, inpatientText_->text());
        mirroring_ = false;
    }
    QWidget::changeEvent(event);
}

// ---- commands ----

namespace {
// Returns an empty code when the user cancels, which lookUp answers with the need-code notice.
QString askCode(QWidget* parent) {
    return ui::Dialogs::input(parent, u8(text::kCodeTitleHead) + u8(text::kCodeTitleTail),
                              u8(text::kCodePrompt));
}
} // namespace

// Every command handler below calls the session and then renders, so widgets and button flags
// follow the session.
void ScoringWindow::selectClient() {
    const QString code = askCode(this);
    session_.selectClient(code);
    render();
}

void ScoringWindow::quickScore() {
    const QString code = askCode(this);
    session_.quickScore(code);
    render();
}

void ScoringWindow::runStep(Command step) {
    session_.runStep(step);
    render();
}

void ScoringWindow::saveChanges() {
    session_.saveChanges();
    render();
}

void ScoringWindow::recomputeDisplayCells() {
    session_.recomputeDisplayCells();
    render();
}

// The summary line written by openProfile; empty before the first profile is opened.
QString ScoringWindow::summaryLine() const {
    return identityText_->text();
}

// Clears the clipboard, stores the summary line and makes the window frameless, then leaves the
// capture to the timer after kCaptureDelayMs.
void ScoringWindow::openProfile(bool worksheet) {
    if (captureTimer_->isActive()) return; // one capture at a time
    if (!session_.enabled(worksheet ? Command::ProfileWorksheet : Command::ProfileChart)) return;
    profileWorksheet_ = worksheet;
    setBorderless(true);
    QApplication::clipboard()->clear();
    identityText_->setText(profile::profileInputFrom(session_.sheet(), inventory_.demo).summaryLine);
    captureTimer_->start(kCaptureDelayMs);
}

// Changing a window flag hides a shown window, so a visible window is shown again, maximized or at
// its earlier geometry.
void ScoringWindow::setBorderless(bool on) {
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

// The page is captured while the window is still frameless, and the frame comes back right after.
// The interpretation store is created once and shared by every profile window opened later.
void ScoringWindow::captureAndShowProfile() {
    captureTimer_->stop();
    captured_ = ui::capturePage(this).toImage();
    setBorderless(false);

    profile::ProfileInput input = profile::profileInputFrom(session_.sheet(), inventory_.demo);
    input.summaryLine = identityText_->text();
    input.scoringWindowImage = captured_;
    if (!interpretations_) interpretations_ = std::make_unique<profile::DatabaseInterpretationStore>(store_);

    QDialog* window = nullptr;
    if (profileWorksheet_) {
        auto* worksheet = new profile::ProfileWorksheetWindow(input, *interpretations_, this);
        report::attachReportCommands(worksheet, store_);
        window = worksheet;
    } else {
        auto* chart =
            new profile::ProfileChartWindow(input, reports::clinicDetails(store_), *interpretations_, this);
        report::attachReportCommands(chart, store_);
        window = chart;
    }
    // Window modality blocks this window while the profile is open, and the profile is deleted
    // when it closes.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowModality(Qt::WindowModal);
    profile_ = window;
    // The profile is a page the clinician reads: give it most of the screen.
    if (QScreen* screen = this->screen()) {
        const QRect avail = screen->availableGeometry();
        // For example, an available area of 1366x728 gives 1350x688, unless the window's minimum
        // size hint is larger; the result never exceeds the available area.
        const QSize want = (avail.size() - QSize(16, 40)).expandedTo(window->minimumSizeHint());
        window->resize(want.boundedTo(avail.size()));
        window->move(avail.center() - QPoint(window->width() / 2, window->height() / 2));
    }
    window->show();
    // Tells listeners the profile's dialog, which deletes itself when closed.
    emit profileOpened(window);
}

// ---- opening ----

ScoringWindow* openScoringWindow(const data::Store& store, QWidget* mainWindow) {
    // The folder goes through a UTF-16 path, so a non-ASCII folder name survives the conversion.
    const QString dir = store.folder().inventoryFolder();
    InventoryLoad load = loadInventory(std::filesystem::path(dir.toStdU16String()));
    if (!load.inventory) {
        QString message = u8(text::kInventoryFailed);
        if (!load.error.empty()) message += QStringLiteral("\n\n") + u8(load.error);
        ui::Dialogs::message(mainWindow, MessageKind::Warning, u8(kMessageTitle), message);
        return nullptr;
    }
    // A window without a parent, sized from its size hint and kept 16 by 40 pixels inside the
    // available area of the main window's screen, or of the primary screen when there is no main
    // window.
    auto* window = new ScoringWindow(store, std::move(*load.inventory));
    if (QScreen* screen = mainWindow ? mainWindow->screen() : QGuiApplication::primaryScreen()) {
        const QRect avail = screen->availableGeometry();
        const QSize want = window->sizeHint().boundedTo(avail.size() - QSize(16, 40));
        window->resize(want);
        window->move(avail.center() - QPoint(want.width() / 2, want.height() / 2));
    }
    window->show();
    return window;
}

void installScoringOpener() {
    // Registers the opener, which returns null when the inventory fails to load.
    ui::windowOpeners().scoring = [](ui::AppContext& ctx, QWidget* mainWindow) -> QWidget* {
        return openScoringWindow(ctx.store, mainWindow);
    };
}

} // namespace zemtal::scoringwin
