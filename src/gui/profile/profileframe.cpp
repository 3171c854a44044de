/*
 * Lays a profile window out as the canvas and a hidden interpretation panel side by side, with a
 * horizontal command bar beneath them. Callers add buttons in order through addCommand and
 * addStretch and keep the returned pointers, because the window owns the widgets, not the frame.
 */
#include "gui/profile/profileframe.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/utf8.h"
#include "gui/profile/canvas.h"
#include "gui/profile/interpretationpanel.h"

namespace zemtal::profile {

ProfileFrame::ProfileFrame(QDialog* window, ProfileCanvas* canvas, InterpretationStore& store,
                           const QString& code) {
    panel_ = new InterpretationPanel(store, code, window);
    panel_->hide();

    commandBar_ = new QWidget(window);
    commandBar_->setObjectName(QStringLiteral("CommandBar"));
    commands_ = new QHBoxLayout(commandBar_);

    auto* body = new QHBoxLayout;
    // Stretch factors 3 and 2 give the canvas three fifths of the row's width while the panel is
    // shown.
    body->addWidget(canvas, 3);
    body->addWidget(panel_, 2);
    auto* layout = new QVBoxLayout(window);
    // The canvas row takes the spare height, and the command bar keeps its natural height.
    layout->addLayout(body, 1);
    layout->addWidget(commandBar_);
}

QPushButton* ProfileFrame::addCommand(const char* objectName, const char* caption) {
    auto* b = new QPushButton(u8(caption), commandBar_);
    b->setObjectName(QString::fromLatin1(objectName));
    commands_->addWidget(b);
    return b;
}

void ProfileFrame::addStretch() {
    commands_->addStretch(1);
}

} // namespace zemtal::profile
