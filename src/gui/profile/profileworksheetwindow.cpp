/*
 * Builds the worksheet dialog. It copies the input's values, sex, unanswered count, title and demo
 * flag into a WorksheetPage, computes that page once, and paints it on a canvas laid out by
 * ProfileFrame with interpret, print, Word and exit commands. New drafts are produced here by
 * DraftBuilder and written into the panel; ProfileChartWindow calls the same method on its own
 * worksheet. Each show and each activation recomputes the page and rebuilds the identity line.
 */
#include "gui/profile/profileworksheetwindow.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QMetaMethod>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/utf8.h"
#include "gui/profile/canvas.h"
#include "gui/profile/interpretation.h"
#include "gui/profile/interpretationpanel.h"
#include "gui/profile/profileframe.h"
#include "gui/profile/profiletexts.h"
#include "reports/profilegeometry.h"
#include "scoring/messages.h"

namespace zemtal::profile {

ProfileWorksheetWindow::ProfileWorksheetWindow(const ProfileInput& input, InterpretationStore& store,
                                               QWidget* parent)
    : QDialog(parent), input_(input), store_(store) {
    setObjectName(QStringLiteral("Frmprofile"));
    setWindowTitle(QString::fromUtf8(kAppTitle));
    setLayoutDirection(Qt::RightToLeft);

    // Only these input fields reach the page, and page_.redraw() computes the chart from them
    // before the canvas first paints.
    page_.values = input_.values;
    page_.sex = input_.sex;
    page_.unanswered = input_.unanswered;
    page_.title = u8(text::kProfileTitle);
    page_.demo = input_.demo;
    page_.redraw();

    // Unlike the chart's canvas, this rectangle starts at y = geom::kWorksheetTop rather than 0.
    canvas_ = new ProfileCanvas(
        QRectF(0, geom::kWorksheetTop, geom::kWorksheetWidth, geom::kWorksheetHeight),
        [this](QPainter& p) { paintWorksheet(p, page_); }, this);
    canvas_->setObjectName(QStringLiteral("PicProfile"));

    ProfileFrame frame(this, canvas_, store_, input_.code);
    panel_ = frame.panel();
    commandBar_ = frame.commandBar();
    QPushButton* interpret = frame.addCommand("CmdTafsir", text::kCmdInterpret);
    print_ = frame.addCommand("CmdPrint", text::kCmdPrint);
    wordCmd_ = frame.addCommand("CmdWord", text::kCmdWord);
    frame.addStretch();
    QPushButton* exitCmd = frame.addCommand("cmdexit", text::kCmdExit);

    connect(interpret, &QPushButton::clicked, panel_, &QWidget::show);
    connect(print_, &QPushButton::clicked, this, &ProfileWorksheetWindow::printRequested);
    connect(wordCmd_, &QPushButton::clicked, this, &ProfileWorksheetWindow::wordExportRequested);
    connect(exitCmd, &QPushButton::clicked, this, &QWidget::close);
    connect(panel_, &InterpretationPanel::newDraftRequested, this, &ProfileWorksheetWindow::buildDraft);
    // Declining the save question enables the Word command again, but only while a Word export
    // handler is connected; without one, the button's state is left as it is.
    connect(panel_, &InterpretationPanel::saveDeclined, this, [this] {
        if (isSignalConnected(QMetaMethod::fromSignal(&ProfileWorksheetWindow::wordExportRequested)))
            wordCmd_->setEnabled(true);
    });
}

void ProfileWorksheetWindow::redraw() {
    page_.redraw();
    canvas_->update();
}

void ProfileWorksheetWindow::activate() {
    redraw();
    // The identity line is rebuilt from input_ each time, so its value is empty until the first
    // show.
    identityLine_ = profile::identityLine(input_);
}

void ProfileWorksheetWindow::buildDraft() {
    panel_->editor()->clear();
    // The draft depends only on the values, the V count, disclosureRaw() and the store. Sex and
    // the unanswered count do not enter it.
    DraftInput in{input_.values, input_.vCount, input_.disclosureRaw()};
    panel_->setText(DraftBuilder(store_).build(in));
}

void ProfileWorksheetWindow::setCaptureMode(bool on) {
    commandBar_->setVisible(!on);
    if (on) panel_->hide();
    // Unlike the chart, capture mode here also hides the page's title and its unanswered count, so
    // the canvas has to be repainted.
    page_.showTitle = !on;
    page_.showUnanswered = !on;
    canvas_->update();
}

void ProfileWorksheetWindow::showEvent(QShowEvent* event) {
    // The print and Word commands are each set according to whether their own signal has a
    // receiver when the window is shown.
    offerOnlyWhenHandled(print_,
                         isSignalConnected(QMetaMethod::fromSignal(&ProfileWorksheetWindow::printRequested)));
    offerOnlyWhenHandled(
        wordCmd_, isSignalConnected(QMetaMethod::fromSignal(&ProfileWorksheetWindow::wordExportRequested)));
    activate();
    QDialog::showEvent(event);
}

void ProfileWorksheetWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) activate();
    QDialog::changeEvent(event);
}

void ProfileWorksheetWindow::closeEvent(QCloseEvent* event) {
    QDialog::closeEvent(event);
    // The base handler decides acceptance first; only an accepted close brings the parent back.
    if (event->isAccepted()) bringBack(parentWidget()); // the scoring window comes back
}

} // namespace zemtal::profile
