/*
 * Hosts the interpretation editor with four commands. A new draft is only requested through a
 * signal, and showing the saved text reloads it from the InterpretationStore. Saving asks first
 * and writes the CR LF form of the editor text, while closing only hides the panel. The editor
 * holds LF line ends, and text and setText convert at that boundary.
 */
#include "gui/profile/interpretationpanel.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/utf8.h"
#include "gui/common/dialogs.h"
#include "gui/profile/canvas.h"
#include "gui/profile/interpretation.h"
#include "gui/profile/profiletexts.h"

namespace zemtal::profile {

namespace {} // namespace

InterpretationPanel::InterpretationPanel(InterpretationStore& store, const QString& clientCode,
                                         QWidget* parent)
    : QFrame(parent), store_(store), code_(clientCode) {
    setObjectName(QStringLiteral("FrameTafsir"));
    setFrameShape(QFrame::StyledPanel);
    setLayoutDirection(Qt::RightToLeft);

    editor_ = new QPlainTextEdit(this);
    editor_->setObjectName(QStringLiteral("TxtTafsir"));
    editor_->setFont(profileFont(10, false, false));
    editor_->setLayoutDirection(Qt::RightToLeft);

    auto button = [this](const char* name, const char* caption) {
        auto* b = new QPushButton(u8(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    QPushButton* newDraft = button("CmdNewTafsir", text::kCmdNewDraft);
    QPushButton* showSavedCmd = button("CmdShowTafsir", text::kCmdShowSaved);
    QPushButton* saveCmd = button("CmdSaveTafsir", text::kCmdSave);
    QPushButton* closeCmd = button("CmdCloseTafsir", text::kCmdClosePanel);

    auto* commands = new QHBoxLayout;
    for (QPushButton* b : {newDraft, showSavedCmd, saveCmd, closeCmd}) commands->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(editor_, 1);
    layout->addLayout(commands);

    // The panel builds no draft itself; this button only emits newDraftRequested.
    connect(newDraft, &QPushButton::clicked, this, &InterpretationPanel::newDraftRequested);
    connect(showSavedCmd, &QPushButton::clicked, this, &InterpretationPanel::showSaved);
    // The lambda drops save's result, which only matters to direct callers.
    connect(saveCmd, &QPushButton::clicked, this, [this] { save(); });
    // Hiding keeps the editor's unsaved text, so nothing is discarded.
    connect(closeCmd, &QPushButton::clicked, this, &QWidget::hide);
}

QString InterpretationPanel::text() const {
    return fromEditorText(editor_->toPlainText());
}

void InterpretationPanel::setText(const QString& text) {
    editor_->setPlainText(toEditorText(text));
}

void InterpretationPanel::showSaved() {
    QString saved;
    // On a failed read the editor keeps its current text, and the store's error follows the
    // read-failed message on a new line.
    if (data::Result r = store_.loadSaved(code_, saved); !r) {
        ui::Dialogs::error(window(), u8(text::kErrorTitle),
                           u8(text::kReadFailed) + QStringLiteral("\r\n") + r.error);
        return;
    }
    setText(saved);
}

bool InterpretationPanel::save() {
    if (!ui::Dialogs::question(window(), u8(text::kSaveQuestionTitle), u8(text::kSaveQuestion),
                               MessageKind::Information)) {
        // A declined question writes nothing and is reported through saveDeclined, returning false
        // like a failed save.
        emit saveDeclined();
        return false;
    }
    if (data::Result r = store_.save(code_, text()); !r) {
        ui::Dialogs::error(window(), u8(text::kErrorTitle),
                           u8(text::kSaveFailed) + QStringLiteral("\r\n") + r.error);
        return false;
    }
    ui::Dialogs::notice(window(), u8(text::kSaved));
    return true;
}

} // namespace zemtal::profile
