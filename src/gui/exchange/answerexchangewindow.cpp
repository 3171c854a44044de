/*
 * Runs the exchange window that brings one client's answers in from a client-side answer file or
 * an answer spreadsheet, stores them, and writes the blank answer form. The steps must come in
 * order: selectClient fixes the code, a source choice (or the answer-file button, enabled at once)
 * loads answers into loaded_, and only a successful load enables save. An answer file reaches
 * loaded_ only by replacing the exchange database and reading it back; a spreadsheet's answers go
 * straight into loaded_ and leave that database alone. save turns loaded_ into one AnswerSheet and
 * stores it for code_ in a single transaction.
 */
#include "gui/exchange/answerexchangewindow.h"

#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "data/fileops.h"
#include "gui/common/appcontext.h"
#include "gui/common/dialogs.h"
#include "gui/common/links.h"
#include "gui/common/skin.h"
#include "gui/common/uihelpers.h"
#include "gui/common/windowopeners.h"
#include "gui/exchange/exchangetexts.h"
#include "reports/answerfiletexts.h"
#include "reports/answerform.h"

namespace zemtal::exchange {

using namespace zemtal::ui::exchange;

namespace {

// Every caption in the text headers is UTF-8 bytes, so each one passes through here before it
// reaches a widget.
QString t(const char* s) {
    return QString::fromUtf8(s);
}

// "name|pattern|name|pattern" as the file chooser takes it: "name (pattern);;...".
QString chooserFilter(const char* filter) {
    const QStringList parts = t(filter).split(QLatin1Char('|'));
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString name = parts[i].trimmed();
        if (!name.contains(QLatin1Char('(')))
            name += QStringLiteral(" (") + parts[i + 1].trimmed() + QLatin1Char(')');
        out << name;
    }
    return out.join(QStringLiteral(";;"));
}

// The reason goes after a blank line and is left out when empty, so the same failure message reads
// well with or without detail.
void showFailure(QWidget* parent, const reports::ImportMessage& m, const QString& reason) {
    ui::Dialogs::message(parent, m.kind, m.title,
                         reason.isEmpty() ? m.text : m.text + QStringLiteral("\n\n") + reason);
}

} // namespace

AnswerExchangeWindow::AnswerExchangeWindow(ui::AppContext& ctx, QWidget* parent)
    : QDialog(parent), ctx_(ctx), clients_(ctx.store), config_(reports::ExchangeConfig::load(ctx.folder)) {
    setObjectName(QStringLiteral("FrmFaile"));
    setWindowTitle(t(kTitle));
    setLayoutDirection(Qt::RightToLeft);

    auto* select = ui::makeButton(QStringLiteral("CmdSelect"), t(kSelectClient), this);
    name_ = new QLabel(this);
    name_->setObjectName(QStringLiteral("LblName"));
    auto* clientRow = new QHBoxLayout;
    clientRow->addWidget(select);
    clientRow->addSpacing(12);
    clientRow->addWidget(new QLabel(t(kClientLabel), this));
    clientRow->addWidget(name_, 1);

    // The source choice: shown after a client is selected, hidden again by a pick.
    source_ = new QFrame(this);
    source_->setObjectName(QStringLiteral("FrameSource"));
    source_->setFrameShape(QFrame::StyledPanel);
    optFile_ = new QRadioButton(t(kSourceAnswerFile), source_);
    optFile_->setObjectName(QStringLiteral("OptAnswerFile"));
    optSheet_ = new QRadioButton(t(kSourceSheet), source_);
    optSheet_->setObjectName(QStringLiteral("OptSheet"));
    auto* sourceRow = new QHBoxLayout(source_);
    sourceRow->addWidget(new QLabel(t(kSourceQuestion), source_));
    sourceRow->addWidget(optFile_);
    sourceRow->addWidget(optSheet_);
    sourceRow->addStretch();
    // Hidden until selectClient shows it. Each pick hides it again, so a source is chosen at most
    // once for each selection.
    source_->hide();

    loadFile_ = ui::makeButton(QStringLiteral("CmdLoadFile"), t(kLoadAnswerFile), this);
    loadSheet_ = ui::makeButton(QStringLiteral("CmdLoadSheet"), t(kLoadSheet), this);
    save_ = ui::makeButton(QStringLiteral("CmdSave"), t(kSave), this);
    auto* exit = ui::makeButton(QStringLiteral("CmdExit"), t(kExit), this);
    auto* form = ui::makeButton(QStringLiteral("CmdForm"), t(reports::text::kFormCommand), this);
    // Nothing can be loaded or saved before a client is chosen. selectClient enables the
    // answer-file button, and a successful load enables save.
    loadFile_->setEnabled(false);
    loadSheet_->setEnabled(false);
    save_->setEnabled(false);
    auto* commands = new QGridLayout;
    commands->addWidget(loadFile_, 0, 0);
    commands->addWidget(loadSheet_, 0, 1);
    commands->addWidget(save_, 1, 0);
    commands->addWidget(exit, 1, 1);

    status_ = new QLabel(t(kNothingLoaded), this);
    status_->setObjectName(QStringLiteral("LblLoaded"));

    // The download links.
    auto* sheetLink =
        new QLabel(QStringLiteral("<a href=\"#\">%1</a>").arg(t(kSheetDownload).toHtmlEscaped()), this);
    sheetLink->setObjectName(QStringLiteral("LblSheetDownload"));
    sheetLink->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(sheetLink, &QLabel::linkActivated, this, [this] { openSheetDownload(); });
    programLink_ = new QLineEdit(this);
    programLink_->setObjectName(QStringLiteral("TxtProgramLink"));
    programLink_->setReadOnly(true);
    programLink_->setLayoutDirection(Qt::LeftToRight);
    const QString program = ctx_.links.hostUrl(t(kProgramDownloadPath));
    programLink_->setText(program);
    // When hostUrl gives an empty address, the field is empty and this placeholder shows in its
    // place.
    programLink_->setPlaceholderText(t(kLinkNotConfigured));
    auto* links = new QFrame(this);
    links->setObjectName(QStringLiteral("FrameLinks"));
    links->setFrameShape(QFrame::StyledPanel);
    auto* linksBox = new QVBoxLayout(links);
    auto* formRow = new QHBoxLayout;
    formRow->addWidget(sheetLink);
    formRow->addStretch();
    formRow->addWidget(form);
    linksBox->addLayout(formRow);
    linksBox->addWidget(new QLabel(t(kProgramDownload), links));
    linksBox->addWidget(programLink_);

    auto* box = new QVBoxLayout(this);
    box->addLayout(clientRow);
    box->addWidget(source_);
    box->addLayout(commands);
    box->addWidget(status_);
    box->addWidget(links);

    connect(select, &QPushButton::clicked, this, [this] { selectClient(); });
    connect(optFile_, &QRadioButton::clicked, this, [this] { pickAnswerFile(); });
    connect(optSheet_, &QRadioButton::clicked, this, [this] { pickSpreadsheet(); });
    connect(loadFile_, &QPushButton::clicked, this, [this] { loadAnswerFile(); });
    connect(loadSheet_, &QPushButton::clicked, this, [this] { loadSpreadsheet(); });
    connect(save_, &QPushButton::clicked, this, [this] { save(); });
    connect(exit, &QPushButton::clicked, this, &QDialog::close);
    connect(form, &QPushButton::clicked, this, [this] { writeForm(); });

    ui::skin::applyCurrent(this, ctx_.folder);
    setMinimumWidth(560);
}

void AnswerExchangeWindow::selectClient() {
    // An empty code, whether entered empty or the input dialog was dismissed, stops here with a
    // notice and keeps the earlier selection.
    const QString code = ui::Dialogs::input(this, t(kCodeTitle), t(kCodePrompt));
    if (code.isEmpty()) {
        ui::Dialogs::notice(this, t(kCodeEmpty));
        return;
    }
    const auto client = clients_.find(code);
    if (!client) {
        ui::Dialogs::notice(this, t(kNoSuchClient));
        return;
    }
    // A client without its Answer or B2 row gets one holding only the code. A failure here
    // changes nothing: save adds a missing row within its own transaction.
    clients_.addMissingAnswerRows(code);
    code_ = code;
    name_->setText(client->firstName + QLatin1Char(' ') + client->lastName);
    loadFile_->setEnabled(true);
    // Answers loaded for an earlier client stay in loaded_, so save stays off until a new load.
    // Without this, they could be stored under the new code.
    save_->setEnabled(false);
    source_->show();
}

void AnswerExchangeWindow::pickAnswerFile() {
    // Enabling the answer-file button again and disabling the spreadsheet one means only the
    // chosen source's load button stays usable.
    loadFile_->setEnabled(true);
    loadSheet_->setEnabled(false);
    source_->hide();
}

void AnswerExchangeWindow::pickSpreadsheet() {
    loadFile_->setEnabled(false);
    loadSheet_->setEnabled(true);
    source_->hide();
}

void AnswerExchangeWindow::showLoaded(const reports::LoadedAnswers& answers) {
    loaded_ = answers.items;
    int answered = 0;
    // Only non-empty fields count. For example, 170 filled and 5 empty fields show 170 in the %1
    // of kLoadedCount.
    for (const QString& a : loaded_) answered += a.isEmpty() ? 0 : 1;
    status_->setText(t(kLoadedCount).arg(answered));
}

void AnswerExchangeWindow::rereadExchangeDatabase() {
    // If the stored exchange database cannot be read, the status and loaded_ keep what they held
    // before.
    const reports::ImportResult r = reports::readAnswerFile(ctx_.store.filePath(data::DbFile::Exchange));
    if (r.ok()) showLoaded(r.answers);
}

void AnswerExchangeWindow::loadAnswerFile() {
    // Cancelling the chooser gives an empty path: nothing is replaced, but the status is still
    // refreshed at the end.
    const QString path = ui::Dialogs::openFile(this, t(kLoadAnswerFile), QString(),
                                               chooserFilter(reports::text::kAnswerFileFilter));
    if (!path.isEmpty()) {
        // The file is looked at before it replaces anything: a file that is not an answer
        // file leaves Logo.skn as it was.
        const reports::ImportResult read = reports::readAnswerFile(path);
        data::Result replaced;
        // The replace runs only after the read succeeded. The failure text then carries the
        // replace error when the read was fine, and the read's reason otherwise.
        if (read.ok()) replaced = data::replaceDatabaseFile(ctx_.store, data::DbFile::Exchange, path);
        if (!read.ok() || !replaced) {
            showFailure(this, reports::failureMessage(reports::ImportFailure::AnswerFileRefused, config_),
                        read.ok() ? replaced.error : read.reason);
        } else {
            ui::Dialogs::message(this, MessageKind::Information, t(reports::text::kAnswerFileTitle),
                                 t(reports::text::kAnswerFileLoaded));
            save_->setEnabled(true);
            if (!read.answers.refused.isEmpty())
                ui::Dialogs::message(this, MessageKind::Warning, t(reports::text::kAnswerFileTitle),
                                     reports::refusedNote(read.answers.refused));
        }
    }
    // Runs on every path. loaded_ always comes from the stored exchange database, not from the
    // chosen file, and after a failure or a cancel it shows whatever that database already holds.
    rereadExchangeDatabase();
}

void AnswerExchangeWindow::loadSpreadsheet() {
    const QString path =
        ui::Dialogs::openFile(this, t(kLoadSheet), QString(), chooserFilter(reports::text::kSheetFilter));
    // Unlike loadAnswerFile, a cancelled chooser here is reported as a warning.
    if (path.isEmpty()) {
        ui::Dialogs::message(this, MessageKind::Warning, t(reports::text::kNoFileTitle),
                             t(reports::text::kNoFileText));
        return;
    }
    const reports::ImportResult read = reports::readSpreadsheet(path, config_);
    if (!read.ok()) {
        // Only WrongTag keeps its own message; any other read failure is shown as BadSpreadsheet.
        // The reason is appended only for BadSpreadsheet.
        const reports::ImportFailure failure = read.failure == reports::ImportFailure::WrongTag
                                                   ? reports::ImportFailure::WrongTag
                                                   : reports::ImportFailure::BadSpreadsheet;
        showFailure(this, reports::failureMessage(failure, config_),
                    failure == reports::ImportFailure::WrongTag ? QString() : read.reason);
        return;
    }
    showLoaded(read.answers);
    ui::Dialogs::message(this, MessageKind::Information, t(kMessageTitle), t(reports::text::kSheetLoaded));
    if (!read.answers.refused.isEmpty())
        ui::Dialogs::message(this, MessageKind::Warning, t(kMessageTitle),
                             reports::refusedNote(read.answers.refused));
    save_->setEnabled(true);
}

void AnswerExchangeWindow::save() {
    // This is public and can be called without the button, so it checks both the selection and the
    // enabled state itself.
    if (code_.isEmpty() || !save_->isEnabled()) return;
    data::AnswerSheet items;
    for (int n = 1; n <= data::kItemCount; ++n)
        items[n - 1] = reports::answerFromValue(loaded_[n - 1]).value_or(QString());
    // All 175 answers in one transaction: stored whole or not at all.
    if (const data::Result r = clients_.setAnswers(code_, items); !r) {
        ui::reportFailure(this, reports::text::kNotSaved, r);
        return;
    }
    ui::Dialogs::message(this, MessageKind::Warning, t(kMessageTitle), t(reports::text::kSaved));
}

void AnswerExchangeWindow::writeForm() {
    QString path = ui::Dialogs::saveFile(this, t(reports::text::kFormCommand), QString(),
                                         chooserFilter(reports::text::kFormFilter));
    if (path.isEmpty()) return;
    // The suffix is checked without case. For example, "form" becomes "form.xlsx", "form.XLSX"
    // stays as it is, and "form.csv" becomes "form.csv.xlsx".
    if (QFileInfo(path).suffix().compare(QLatin1String("xlsx"), Qt::CaseInsensitive) != 0)
        path += QStringLiteral(".xlsx");
    // The form's sheet name comes from the exchange settings, and the item texts come from the
    // store as they are now.
    const data::Result r = reports::writeAnswerForm(path, config_.sheetName, reports::itemTexts(ctx_.store));
    if (!r) {
        ui::reportFailure(this, reports::text::kFormNotSaved, r);
        return;
    }
    ui::Dialogs::message(this, MessageKind::Information, t(kMessageTitle), t(reports::text::kFormSaved));
}

void AnswerExchangeWindow::openSheetDownload() {
    ui::openLink(this, ctx_.links.hostUrl(t(kSheetDownloadPath)));
}

void installAnswerExchangeOpener() {
    ui::windowOpeners().answerFile = [](ui::AppContext& ctx, QWidget* mainWindow) {
        // The window lives on the stack. exec blocks until it closes, and the window is destroyed
        // when the opener returns.
        AnswerExchangeWindow window(ctx, mainWindow);
        window.exec();
    };
}

} // namespace zemtal::exchange
