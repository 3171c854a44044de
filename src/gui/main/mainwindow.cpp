/*
 * Builds and runs the program's main window: a header with logo and clinic name, a column of
 * command buttons, a stacked centre that switches between a home page, the registration panel, the
 * entry-sheet page and the settings panel, a side column of outside links, and a hint strip along
 * the bottom. open() constructs the window, calls startUp() to load version text, record sets,
 * skin, logo and clinic details, then sizes and shows it; a one-second timer then triggers the
 * automatic update check once. Commands that need other windows go through the shared
 * windowOpeners() table and are disabled when their entry is empty. Commands that switch panels or
 * open windows mostly call hidePanels() first, which cancels a pending registration and returns to
 * the home page.
 */
#include "gui/main/mainwindow.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "data/storetexts.h"
#include "data/utf8.h"
#include "gui/clients/clientlookupwindow.h"
#include "gui/clients/registrationpanel.h"
#include "gui/common/appcontext.h"
#include "gui/common/commontexts.h"
#include "gui/common/links.h"
#include "gui/common/skin.h"
#include "gui/common/uihelpers.h"
#include "gui/common/windowopeners.h"
#include "gui/main/aboutbox.h"
#include "gui/main/exitwindow.h"
#include "gui/main/maintexts.h"
#include "gui/main/settingspanel.h"
#include "scoring/messages.h"

namespace zemtal::ui {

namespace {

// The maker's banner: the program's name on a coloured band.
QPixmap makerBanner(const QFont& font) {
    // The 176x52 size matches the icon size set on the maker button in buildSide(), so the banner
    // is drawn there without scaling.
    const int W = 176, H = 52;
    QPixmap pm(W, H);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The gradient runs diagonally from the top-left to the bottom-right corner, from dark blue to
    // a lighter blue.
    QLinearGradient g(0, 0, W, H);
    g.setColorAt(0, QColor(0x1f, 0x3a, 0x5f));
    g.setColorAt(1, QColor(0x3b, 0x7d, 0xa8));
    p.setBrush(g);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(0, 0, W, H), 8, 8);
    // The title fills the upper 30 pixels in a bold font 1.5 times the given font; the banner text
    // fills the lower 22 pixels at 0.85 times.
    QFont f = font;
    f.setBold(true);
    f.setPointSizeF(font.pointSizeF() * 1.5);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 2, W, 30), Qt::AlignCenter, QString::fromUtf8(kAppTitle));
    QFont s = font;
    s.setPointSizeF(font.pointSizeF() * 0.85);
    p.setFont(s);
    p.setPen(QColor(0xe0, 0xee, 0xf8));
    p.drawText(QRectF(0, 30, W, 22), Qt::AlignCenter, u8(text::kMakerBanner));
    return pm;
}

} // namespace

// A single table of window-opening callbacks, shared by the whole program and created on first
// use. Its entries are tested before every call in this file, since an entry may be empty.
WindowOpeners& windowOpeners() {
    static WindowOpeners openers;
    return openers;
}

// Builds the widgets but loads no data: the record sets, skin, logo and clinic details come in
// startUp(), which must run before commands that use ide_ or answer_ are clicked.
MainWindow::MainWindow(AppContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("Frm1"));
    // Closing deletes the window, which is why closeEvent hands the exit over to a separate
    // window.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString::fromUtf8(kAppTitle));

    panels_ = new QStackedWidget(this);
    panels_->setObjectName(QStringLiteral("Panels"));
    // Pages are added as home, registration, sheets, settings; showPanel and currentPanel select
    // pages by widget, not by index.
    home_ = buildHome();
    registration_ = new RegistrationPanel(ctx_.store, panels_);
    sheets_ = buildSheets();
    settingsPanel_ = new SettingsPanel(ctx_.store, panels_);
    panels_->addWidget(home_);
    panels_->addWidget(registration_);
    panels_->addWidget(sheets_);
    panels_->addWidget(settingsPanel_);

    // The hint line: a strip along the bottom whose text shows while the mouse is over a
    // command that has a hint.
    auto* hintBar = new QFrame(this);
    hintBar->setObjectName(QStringLiteral("HintBar"));
    hintBar->setFrameShape(QFrame::StyledPanel);
    hint_ = new QLabel(hintBar);
    hint_->setObjectName(QStringLiteral("LblHint"));
    hint_->setWordWrap(true);
    hint_->setAlignment(Qt::AlignVCenter | Qt::AlignLeading);
    auto* hintBox = new QVBoxLayout(hintBar);
    hintBox->setContentsMargins(10, 2, 10, 2);
    hintBox->addWidget(hint_);
    // One text line of the current font plus 12 pixels, so the strip keeps its height whether or
    // not the hint label is shown.
    hintBar->setFixedHeight(fontMetrics().height() + 12);
    // Hidden until eventFilter receives Enter on an enabled widget with a non-empty hint property.
    hint_->hide();

    auto* body = new QHBoxLayout;
    body->setSpacing(14);
    body->addWidget(buildCommands());
    // The update notice shows above whichever panel is open.
    updateNotice_ = buildUpdateNotice();
    auto* centre = new QVBoxLayout;
    centre->setSpacing(10);
    centre->addWidget(updateNotice_);
    // Stretch 1 gives the panel stack all spare height; the notice takes only what it needs.
    centre->addWidget(panels_, 1);
    body->addLayout(centre, 1);
    body->addWidget(buildSide());

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(14, 10, 14, 8);
    root->setSpacing(10);
    root->addWidget(buildHeader());
    root->addLayout(body, 1);
    root->addWidget(hintBar);

    // The close signals of both panels lead to hidePanels, so their own exit buttons return to the
    // home page with the same clean-up as any other command.
    connect(registration_, &RegistrationPanel::closed, this, &MainWindow::hidePanels);
    connect(settingsPanel_, &SettingsPanel::closeRequested, this, &MainWindow::hidePanels);
    // The chosen skin number is applied at once; the settings panel emits skinChosen on each edit
    // of its skin field.
    connect(settingsPanel_, &SettingsPanel::skinChosen, this,
            [this](int n) { skin::apply(this, ctx_.folder, n); });
    connect(settingsPanel_, &SettingsPanel::skinReapplyRequested, this, &MainWindow::applyCurrentSkin);
    connect(settingsPanel_, &SettingsPanel::clinicSettingsChanged, this, &MainWindow::showClinicSettings);
    connect(settingsPanel_, &SettingsPanel::logoChanged, this, &MainWindow::showLogo);

    // Started by startUp; onStartupTimer stops it at the first timeout, making it a one-shot delay
    // before the update check.
    startupTimer_ = new QTimer(this);
    startupTimer_->setInterval(1000);
    connect(startupTimer_, &QTimer::timeout, this, &MainWindow::onStartupTimer);
}

MainWindow::~MainWindow() = default;

// startUp runs before sizing, so the layout already holds the logo, clinic name and command
// captions when minimumSizeHint is read.
MainWindow* MainWindow::open(AppContext& ctx) {
    auto* w = new MainWindow(ctx);
    w->startUp();
    // A size that fits a 1366x768 screen and uses a large one sensibly.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect avail = screen->availableGeometry();
        // 94% of the available area, capped at 1280x800: an available area of 1366x728 gives
        // min(1280, 1284) by min(800, 684), so 1280x684. The size is then raised to the minimum
        // size hint and bounded by the available area.
        const QSize size(std::min(1280, avail.width() * 94 / 100), std::min(800, avail.height() * 94 / 100));
        w->resize(size.expandedTo(w->minimumSizeHint()).boundedTo(avail.size()));
        // Centres the window in the available area; with no primary screen the window keeps its
        // default size and place.
        w->move(avail.center() - w->rect().center());
    }
    w->show();
    return w;
}

// ---- building ---------------------------------------------------------------------------

QWidget* MainWindow::buildHeader() {
    auto* header = new QFrame(this);
    header->setObjectName(QStringLiteral("Header"));
    header->setFrameShape(QFrame::StyledPanel);
    logo_ = new QLabel(header);
    logo_->setObjectName(QStringLiteral("PicLogo"));
    // The width of 120 matches the fixed width of the title label at the other end of the row;
    // showLogo scales the picture into at most 64x64 inside it.
    logo_->setFixedSize(120, 64);
    logo_->setAlignment(Qt::AlignCenter);
    clinicName_ = new QLabel(header);
    clinicName_->setObjectName(QStringLiteral("LblClinicName"));
    clinicName_->setAlignment(Qt::AlignCenter);
    clinicName_->setWordWrap(true);
    QFont f = clinicName_->font();
    // The clinic name takes stretch 1 in the row, in a bold font 1.9 times the label's default
    // size.
    f.setPointSizeF(f.pointSizeF() * 1.9);
    f.setBold(true);
    clinicName_->setFont(f);
    auto* title = new QLabel(QString::fromUtf8(kAppTitle), header);
    title->setObjectName(QStringLiteral("LblAppTitle"));
    QFont t = title->font();
    t.setBold(true);
    t.setPointSizeF(t.pointSizeF() * 1.2);
    title->setFont(t);
    title->setFixedWidth(120); // as wide as the logo area: the clinic name stays centred
    title->setAlignment(Qt::AlignCenter);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(12, 2, 12, 2);
    row->addWidget(logo_);
    row->addWidget(clinicName_, 1);
    row->addWidget(title);
    return header;
}

// Makes a command button from a Latin-1 object name and a UTF-8 caption, one text line plus 10
// pixels high, tagged with a role property of command.
QPushButton* MainWindow::command(const char* objectName, const char* caption) {
    auto* b = makeButton(QString::fromLatin1(objectName), u8(caption), this);
    b->setMinimumHeight(fontMetrics().height() + 10);
    b->setProperty("role", QStringLiteral("command"));
    return b;
}

QWidget* MainWindow::buildCommands() {
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("Commands"));
    frame->setFrameShape(QFrame::StyledPanel);
    cmdRegister_ = command("CmdRegister", text::kCmdRegister);
    cmdRunTest_ = command("CmdRunTest", text::kCmdRunTest);
    cmdScore_ = command("CmdScore", text::kCmdScore);
    cmdShowCode_ = command("CmdShowCode", text::kCmdShowCode);
    cmdAnswerFile_ = command("CmdAnswerFile", text::kCmdAnswerFile);
    cmdSheets_ = command("CmdSheets", text::kCmdSheets);
    cmdSettings_ = command("CmdSettings", text::kCmdSettings);
    cmdAbout_ = command("CmdAbout", text::kCmdAbout);
    cmdUpdate_ = command("CmdUpdate", text::kCmdUpdate);
    cmdExit_ = command("CmdExit", text::kCmdExit);

    auto* box = new QVBoxLayout(frame);
    box->setContentsMargins(10, 10, 10, 10);
    box->setSpacing(6);
    // Exit is kept out of this list so the stretch below pushes it to the bottom of the column.
    for (QPushButton* b : {cmdRegister_, cmdRunTest_, cmdScore_, cmdShowCode_, cmdAnswerFile_, cmdSheets_,
                           cmdSettings_, cmdAbout_, cmdUpdate_})
        box->addWidget(b);
    box->addStretch();
    box->addWidget(cmdExit_);
    // At least 210 pixels, wider when the lookup caption needs it; the caption is measured as it
    // stands now, before showClinicSettings puts the code label into it.
    frame->setFixedWidth(std::max(210, fontMetrics().horizontalAdvance(cmdShowCode_->text()) + 60));

    connect(cmdRegister_, &QPushButton::clicked, this, &MainWindow::openRegistration);
    connect(cmdRunTest_, &QPushButton::clicked, this, &MainWindow::runTest);
    connect(cmdScore_, &QPushButton::clicked, this, &MainWindow::openScoring);
    connect(cmdShowCode_, &QPushButton::clicked, this, &MainWindow::openLookup);
    connect(cmdAnswerFile_, &QPushButton::clicked, this, &MainWindow::openAnswerFile);
    connect(cmdSheets_, &QPushButton::clicked, this, &MainWindow::openSheets);
    connect(cmdSettings_, &QPushButton::clicked, this, &MainWindow::openSettings);
    connect(cmdAbout_, &QPushButton::clicked, this, &MainWindow::openAbout);
    connect(cmdUpdate_, &QPushButton::clicked, this, &MainWindow::openUpdate);
    connect(cmdExit_, &QPushButton::clicked, this, &MainWindow::exitProgram);

    // Hover hints.
    const std::pair<QPushButton*, const char*> hints[] = {
        {cmdRegister_, text::kHintRegister}, {cmdRunTest_, text::kHintRunTest},
        {cmdScore_, text::kHintScore},       {cmdShowCode_, text::kHintShowCode},
        {cmdSettings_, text::kHintSettings},
    };
    for (const auto& [button, hint] : hints) {
        button->setProperty("hint", u8(hint));
        button->installEventFilter(this);
    }
    // The frame itself is filtered too: entering its empty space finds no hint, so eventFilter
    // clears and hides the strip.
    frame->installEventFilter(this);
    return frame;
}

// Built hidden; showUpdateNotice shows it, and its own close button hides it again.
QWidget* MainWindow::buildUpdateNotice() {
    auto* notice = new QFrame(this);
    notice->setObjectName(QStringLiteral("PanelUpdate"));
    notice->setFrameShape(QFrame::StyledPanel);
    auto* head = makeTitle(QStringLiteral("LblUpdateHead"), u8(text::kUpdateHead), notice);
    auto* body = new QLabel(u8(text::kUpdateText), notice);
    body->setWordWrap(true);
    auto* advice = new QLabel(u8(text::kUpdateAdvice), notice);
    advice->setWordWrap(true);
    advice->setObjectName(QStringLiteral("LblUpdateAdvice"));
    auto* close = makeButton(QStringLiteral("CmdCloseUpdate"), u8(text::kClose), notice);
    auto* box = new QVBoxLayout(notice);
    box->addWidget(head);
    box->addWidget(body);
    box->addWidget(advice);
    box->addWidget(close, 0, Qt::AlignLeading);
    // Hiding frees its space in the centre column for the panel stack.
    connect(close, &QPushButton::clicked, notice, &QWidget::hide);
    notice->hide();
    return notice;
}

QWidget* MainWindow::buildSide() {
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("Side"));
    frame->setFrameShape(QFrame::StyledPanel);
    version_ = new QLabel(frame);
    version_->setObjectName(QStringLiteral("LblVersion"));
    version_->setAlignment(Qt::AlignCenter);
    version_->setWordWrap(true);
    auto* channel = makeButton(QStringLiteral("CmdChannel"), u8(text::kCmdChannel), frame);
    auto* list = makeButton(QStringLiteral("CmdSoftList"), u8(text::kCmdSoftList), frame);
    auto* help = makeButton(QStringLiteral("CmdHelp"), u8(text::kCmdHelp), frame);
    auto* maker = new QToolButton(frame);
    maker->setObjectName(QStringLiteral("CmdMaker"));
    maker->setAutoRaise(true);
    maker->setCursor(Qt::PointingHandCursor);
    // The banner looks the same when it has no address to open (then it is not clickable
    // and says so in its tooltip).
    QIcon banner(makerBanner(font()));
    // Adding the same pixmap for the Disabled mode stops Qt from drawing a greyed version when the
    // button is disabled.
    banner.addPixmap(makerBanner(font()), QIcon::Disabled);
    maker->setIcon(banner);
    maker->setIconSize(QSize(176, 52));
    maker->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    auto* box = new QVBoxLayout(frame);
    box->setContentsMargins(10, 10, 10, 10);
    box->setSpacing(7);
    box->addWidget(version_);
    box->addStretch();
    box->addWidget(channel);
    box->addWidget(list);
    box->addWidget(help);
    box->addWidget(maker, 0, Qt::AlignHCenter);
    frame->setFixedWidth(230);

    connect(channel, &QPushButton::clicked, this, &MainWindow::openChannel);
    connect(list, &QPushButton::clicked, this, &MainWindow::openSoftwareList);
    connect(help, &QPushButton::clicked, this, &MainWindow::openHelp);
    // The maker button opens every configured site at once; see openMakerSites.
    connect(maker, &QToolButton::clicked, this, &MainWindow::openMakerSites);

    // A link whose address the clinic's copy does not have is offered as unavailable,
    // never as a click that leads nowhere.
    const LinkConfig& l = ctx_.links;
    bool anySite = false;
    // True when at least one entry of sites is non-empty; an empty list leaves the maker button
    // disabled.
    for (const QString& s : l.sites) anySite = anySite || !s.isEmpty();
    const std::pair<QAbstractButton*, bool> links[] = {
        {channel, !l.channel.isEmpty()},
        {list, !l.hostUrl(u8(text::kSoftListPath)).isEmpty()},
        {help, !l.hostUrl(u8(text::kHelpPath)).isEmpty()},
        {maker, anySite},
    };
    // Each link button is enabled only when its address is non-empty; disabled ones get the
    // unavailable tooltip, and enabled ones have their tooltip cleared.
    for (const auto& [button, configured] : links) {
        button->setEnabled(configured);
        button->setToolTip(configured ? QString() : u8(text::kLinkUnavailable));
    }
    frame->installEventFilter(this);
    return frame;
}

QWidget* MainWindow::buildHome() {
    auto* page = new QFrame(this);
    page->setObjectName(QStringLiteral("PanelHome"));
    page->setFrameShape(QFrame::StyledPanel);
    auto* title = new QLabel(QString::fromUtf8(kAppTitle), page);
    title->setObjectName(QStringLiteral("LblHomeTitle"));
    title->setAlignment(Qt::AlignCenter);
    QFont f = title->font();
    f.setPointSizeF(f.pointSizeF() * 3.2);
    f.setBold(true);
    title->setFont(f);
    auto* subtitle = new QLabel(u8(text::kAboutSubtitle), page);
    subtitle->setAlignment(Qt::AlignCenter);
    subtitle->setWordWrap(true);
    QFont s = subtitle->font();
    s.setPointSizeF(s.pointSizeF() * 1.2);
    subtitle->setFont(s);
    auto* welcome = new QLabel(u8(text::kWelcome), page);
    welcome->setAlignment(Qt::AlignCenter);
    welcome->setWordWrap(true);
    auto* box = new QVBoxLayout(page);
    box->addStretch(2);
    box->addWidget(title);
    box->addWidget(subtitle);
    box->addSpacing(18);
    box->addWidget(welcome);
    box->addStretch(3);
    // Filtered so that entering the home page clears a hint left from the commands.
    page->installEventFilter(this);
    return page;
}

QWidget* MainWindow::buildSheets() {
    auto* page = new QFrame(this);
    page->setObjectName(QStringLiteral("PanelSheets"));
    page->setFrameShape(QFrame::StyledPanel);
    auto* title = makeTitle(QStringLiteral("LblSheetsTitle"), u8(text::kSheetsTitle), page);
    cmdSheet1_ = command("CmdSheet1", text::kCmdSheet1);
    cmdSheet2_ = command("CmdSheet2", text::kCmdSheet2);
    // command() parents the buttons to the window; they are moved onto the page so they belong
    // with the page that lays them out.
    cmdSheet1_->setParent(page);
    cmdSheet2_->setParent(page);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(12);
    grid->addWidget(cmdSheet1_, 0, 0);
    grid->addWidget(new QLabel(u8(text::kSheet1Hint), page), 0, 1);
    grid->addWidget(cmdSheet2_, 1, 0);
    grid->addWidget(new QLabel(u8(text::kSheet2Hint), page), 1, 1);
    // Column 1, the hint texts, takes all extra width; the buttons keep at least 180 pixels.
    grid->setColumnStretch(1, 1);
    cmdSheet1_->setMinimumWidth(180);
    cmdSheet2_->setMinimumWidth(180);
    auto* box = new QVBoxLayout(page);
    box->setContentsMargins(24, 18, 24, 18);
    box->setSpacing(16);
    box->addWidget(title);
    box->addLayout(grid);
    box->addStretch();
    connect(cmdSheet1_, &QPushButton::clicked, this, &MainWindow::openSheet1);
    connect(cmdSheet2_, &QPushButton::clicked, this, &MainWindow::openSheet2);
    return page;
}

// ---- start-up ---------------------------------------------------------------------------

void MainWindow::startUp() {
    // The record sets are created here, before refreshCommandStates and any command that uses
    // them; the timer starts last, so when started from open() the update check comes one second
    // after the window is shown.
    version_->setText(u8(text::kInstalledVersion) + QStringLiteral("\n") + versionText());
    // Both record sets read tables of the main database file, named IDE and Answer; openScoring
    // and openLookup refresh them and test whether they are empty.
    ide_ = std::make_unique<data::RecordSet>(ctx_.store, data::DbFile::Main, QStringLiteral("IDE"));
    answer_ = std::make_unique<data::RecordSet>(ctx_.store, data::DbFile::Main, QStringLiteral("Answer"));
    applyCurrentSkin();
    showLogo();
    showClinicSettings(data::loadClinicSettings(ctx_.store));
    refreshCommandStates();
    startupTimer_->start();
}

void MainWindow::onStartupTimer() {
    startupTimer_->stop(); // once per opening of the main window
    runAutomaticUpdateCheck();
}

void MainWindow::runAutomaticUpdateCheck() {
    // Does nothing when no automatic update check is registered; the callback receives the context
    // and this window.
    if (windowOpeners().automaticUpdateCheck) windowOpeners().automaticUpdateCheck(ctx_, this);
}

void MainWindow::showUpdateNotice() {
    updateNotice_->show();
}

void MainWindow::applyCurrentSkin() {
    // Reads the current skin from the application folder and applies it to this window; the
    // settings panel asks for this after saving or cancelling clinic details.
    skin::applyCurrent(this, ctx_.folder);
}

void MainWindow::showLogo() {
    if (!data::showLogo(ctx_.store)) { // the show-logo check box is off
        logo_->clear();
        return;
    }
    // The logo is read from a fixed file in the application folder; a missing or unreadable file
    // yields a null image.
    QImageReader reader(ctx_.folder.path(QString::fromLatin1(data::kLogoFile)));
    const QImage picture = reader.read();
    if (picture.isNull()) {
        logo_->clear(); // no logo, no message
        return;
    }
    // The label is 120x64, but the picture is fitted into at most 64x64 keeping its aspect ratio:
    // a 400x200 image becomes 64x32, a 100x300 one about 21x64.
    const QSize area = logo_->contentsRect().size().boundedTo(QSize(64, 64));
    logo_->setPixmap(QPixmap::fromImage(picture.scaled(area, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void MainWindow::showClinicSettings(const data::ClinicSettings& settings) {
    // Keeps a copy of the settings, and the contact lines derived from them, for the header's
    // accessors.
    settings_ = settings;
    contactLines_ = data::contactLines(settings_);
    clinicName_->setText(settings_.name);
    // The code label follows T7 in the registration panel and on the lookup command.
    const QString word = settings_.codeLabel.trimmed().isEmpty()
                             ? QString::fromUtf8(data::text::kCodeLabel.data(),
                                                 static_cast<qsizetype>(data::text::kCodeLabel.size()))
                             : settings_.codeLabel;
    registration_->setCodeLabel(word);
    // The lookup command's caption is the show prefix followed by the label; openLookup passes
    // this same caption to the lookup window.
    cmdShowCode_->setText(u8(text::kShowPrefix) + word);
}

// Enables each command whose opener entry is set and disables the rest with a not-yet-available
// tooltip. It runs only from startUp, so openers set later do not change these states.
void MainWindow::refreshCommandStates() {
    const WindowOpeners& o = windowOpeners();
    const std::pair<QPushButton*, bool> later[] = {
        {cmdRunTest_, bool(o.runTest)}, {cmdScore_, bool(o.scoring)}, {cmdAnswerFile_, bool(o.answerFile)},
        {cmdUpdate_, bool(o.update)},   {cmdSheet1_, bool(o.sheet1)}, {cmdSheet2_, bool(o.sheet2)},
    };
    for (const auto& [button, available] : later) {
        button->setEnabled(available);
        button->setToolTip(available ? QString() : u8(text::kNotAvailableYet));
    }
}

// ---- panels -----------------------------------------------------------------------------

MainWindow::Panel MainWindow::currentPanel() const {
    // Works from the stack's current widget; the home page, or any other widget, reports None.
    QWidget* w = panels_->currentWidget();
    if (w == registration_) return Panel::Registration;
    if (w == sheets_) return Panel::Sheets;
    if (w == settingsPanel_) return Panel::Settings;
    return Panel::None;
}

void MainWindow::showPanel(Panel panel) {
    switch (panel) {
    case Panel::None:
        panels_->setCurrentWidget(home_);
        break;
    case Panel::Registration:
        panels_->setCurrentWidget(registration_);
        break;
    case Panel::Sheets:
        panels_->setCurrentWidget(sheets_);
        break;
    case Panel::Settings:
        panels_->setCurrentWidget(settingsPanel_);
        break;
    }
}

void MainWindow::hidePanels() {
    // A registration in progress is cancelled, never kept, when the user switches away.
    if (registration_->isPending()) registration_->cancel();
    // Resetting the settings panel to its empty sub-page also drops unsaved item text, through
    // SettingsPanel::showSub.
    settingsPanel_->showSub(SettingsPanel::Sub::None);
    showPanel(Panel::None);
    // Undoes the disabling done by openRegistration.
    cmdRegister_->setEnabled(true);
    // ide_ is null before startUp; the refresh happens only when the set has a current record.
    if (ide_ && ide_->hasCurrent()) ide_->refresh();
}

// ---- commands ---------------------------------------------------------------------------

void MainWindow::openRegistration() {
    // hidePanels first, so a registration already open is cancelled before start() begins a new
    // one.
    hidePanels();
    showPanel(Panel::Registration);
    registration_->start();
    // Disabled while the panel is open so the command cannot restart it; hidePanels enables it
    // again.
    cmdRegister_->setEnabled(false);
}

void MainWindow::runTest() {
    if (!windowOpeners().runTest) return;
    hidePanels();
    windowOpeners().runTest(ctx_, this);
}

void MainWindow::openScoring() {
    // Refreshed first so the empty test sees the current table; with no IDE records or no scoring
    // opener the click does nothing.
    ide_->refresh();
    if (ide_->isEmpty() || !windowOpeners().scoring) return;
    hidePanels();
    // This window is hidden while the scoring window exists and shown again when that window is
    // destroyed; a null return leaves this window visible.
    if (QWidget* scoring = windowOpeners().scoring(ctx_, this)) {
        hide();
        connect(scoring, &QObject::destroyed, this, &QWidget::show);
    }
}

void MainWindow::openLookup() {
    answer_->refresh();
    if (answer_->isEmpty()) return;
    hidePanels();
    // Modal: exec returns when the lookup window closes, and ide_ is then refreshed so it reflects
    // the store after the dialog.
    ClientLookupWindow lookup(ctx_.store, cmdShowCode_->text(), this);
    lookup.exec();
    ide_->refresh();
}

void MainWindow::openAnswerFile() {
    if (!windowOpeners().answerFile) return;
    hidePanels();
    windowOpeners().answerFile(ctx_, this);
}

void MainWindow::openSheets() {
    hidePanels();
    showPanel(Panel::Sheets);
}

void MainWindow::openSheet1() {
    // The sheet commands leave the sheets page open; they do not call hidePanels.
    if (windowOpeners().sheet1) windowOpeners().sheet1(ctx_, this);
}

void MainWindow::openSheet2() {
    if (windowOpeners().sheet2) windowOpeners().sheet2(ctx_, this);
}

void MainWindow::openSettings() {
    hidePanels();
    showPanel(Panel::Settings);
}

void MainWindow::openAbout() {
    // A modal about box on the stack; nothing else in the window changes.
    AboutBox about(ctx_, this);
    about.exec();
}

void MainWindow::openUpdate() {
    if (windowOpeners().update) windowOpeners().update(ctx_, this);
}

void MainWindow::exitProgram() {
    // Goes through closeEvent like any other close.
    close();
}

void MainWindow::openChannel() {
    openLink(this, ctx_.links.channel);
}

void MainWindow::openSoftwareList() {
    openLink(this, ctx_.links.hostUrl(u8(text::kSoftListPath)));
}

void MainWindow::openHelp() {
    openLink(this, ctx_.links.hostUrl(u8(text::kHelpPath)));
}

void MainWindow::openMakerSites() {
    bool any = false;
    // Opens each non-empty address in list order, skipping empty entries.
    for (const QString& site : ctx_.links.sites) {
        if (!site.isEmpty()) {
            openLink(this, site);
            any = true;
        }
    }
    if (!any) openLink(this, QString()); // says that no address is set
}

// ---- events -----------------------------------------------------------------------------

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // On Enter, a non-empty hint of an enabled widget is shown and anything else clears the strip;
    // on Leave, only a widget that has a hint clears it, so leaving a frame without one leaves the
    // strip as it is.
    if (event->type() == QEvent::Enter) {
        // A command that is not available has no hint inviting a click: its tooltip says why.
        const auto* widget = qobject_cast<QWidget*>(watched);
        const QString hint = widget && widget->isEnabled() ? watched->property("hint").toString() : QString();
        if (!hint.isEmpty()) {
            hint_->setText(hint);
            hint_->show();
        } else {
            hint_->clear();
            hint_->hide();
        }
    } else if (event->type() == QEvent::Leave && !watched->property("hint").toString().isEmpty()) {
        hint_->clear();
        hint_->hide();
    }
    // The event is always passed on; the filter only watches.
    return QWidget::eventFilter(watched, event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Once exiting_ is set, any further close is accepted at once without opening another exit
    // window.
    if (exiting_) {
        event->accept();
        return;
    }
    exiting_ = true;
    // Stopped so the update check cannot run once the exit has begun.
    startupTimer_->stop();
    hidePanels(); // a pending registration is dropped
    if (ide_) ide_->refresh();
    // The exit window gets only the context, not this window as parent, since the accepted close
    // deletes this window.
    auto* exit = new ExitWindow(ctx_);
    placeCentred(exit, this); // where the main window was
    exit->show();
    event->accept();
}

} // namespace zemtal::ui
