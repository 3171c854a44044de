/*
 * Builds the profile chart dialog. It fills a ChartPage from the input, the clinic and the title,
 * paints that page on a canvas laid out by ProfileFrame, and wires the language, interpretation,
 * print and exit commands. A ProfileWorksheetWindow child, created with the same input and store,
 * produces the interpretation draft, which is then copied into this window's panel. The page is
 * recomputed on each show and each activation, and the parent window is brought back once a close
 * is accepted.
 */
#include "gui/profile/profilechartwindow.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QMetaMethod>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/utf8.h"
#include "gui/profile/canvas.h"
#include "gui/profile/interpretationpanel.h"
#include "gui/profile/profileframe.h"
#include "gui/profile/profiletexts.h"
#include "gui/profile/profileworksheetwindow.h"
#include "reports/profilegeometry.h"
#include "scoring/messages.h"

namespace zemtal::profile {

ProfileChartWindow::ProfileChartWindow(const ProfileInput& input, const ClinicDetails& clinic,
                                       InterpretationStore& store, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("Frmp"));
    setWindowTitle(QString::fromUtf8(kAppTitle));
    setLayoutDirection(Qt::RightToLeft);

    page_.input = input;
    page_.clinic = clinic;
    page_.title = u8(text::kProfileTitle);

    // The worksheet holds the same values, V count, sex and unanswered count unseen: the
    // draft is built there.
    worksheet_ = new ProfileWorksheetWindow(input, store, this);

    // The paint lambda reads page_ when it paints, so a label change or a recomputed page appears
    // after canvas_->update().
    canvas_ = new ProfileCanvas(
        QRectF(0, 0, geom::kChartWidth, geom::kChartHeight), [this](QPainter& p) { paintChart(p, page_); },
        this);
    canvas_->setObjectName(QStringLiteral("PicChart"));

    // ProfileFrame only does the layout: the panel, the bar and the buttons it creates are
    // children of this dialog, so the frame object can go out of scope when the constructor ends.
    ProfileFrame frame(this, canvas_, store, input.code);
    panel_ = frame.panel();
    commandBar_ = frame.commandBar();
    QPushButton* persian = frame.addCommand("CmdFarsi", text::kCmdPersian);
    QPushButton* english = frame.addCommand("CmdEnglish", text::kCmdEnglish);
    QPushButton* interpret = frame.addCommand("CmdTafsir", text::kCmdInterpret);
    print_ = frame.addCommand("CmdPrint", text::kCmdPrint);
    frame.addStretch();
    QPushButton* exitCmd = frame.addCommand("cmdexit", text::kCmdExit);

    connect(persian, &QPushButton::clicked, this, [this] { setLabels(Lang::Persian); });
    connect(english, &QPushButton::clicked, this, [this] { setLabels(Lang::English); });
    connect(interpret, &QPushButton::clicked, panel_, &QWidget::show);
    connect(print_, &QPushButton::clicked, this, &ProfileChartWindow::printRequested);
    connect(exitCmd, &QPushButton::clicked, this, &QWidget::close);
    connect(panel_, &InterpretationPanel::newDraftRequested, this, &ProfileChartWindow::buildDraft);

    // Set last, because setLabels calls canvas_->update() and canvas_ has to exist by then.
    setLabels(Lang::Persian);
}

void ProfileChartWindow::setLabels(Lang lang) {
    page_.labels = chartLabels(lang);
    canvas_->update();
}

void ProfileChartWindow::redraw() {
    page_.redraw();
    canvas_->update();
}

void ProfileChartWindow::buildDraft() {
    worksheet_->buildDraft();
    // The worksheet fills its own panel first, and its text is read back from there, so both
    // editors end up with the same draft.
    panel_->setText(worksheet_->interpretation()->text());
}

void ProfileChartWindow::setCaptureMode(bool on) {
    commandBar_->setVisible(!on);
    if (on) panel_->hide();
}

void ProfileChartWindow::showEvent(QShowEvent* event) {
    // Checked at each show: the print button follows whether printRequested has a receiver at that
    // moment, and attachReportCommands is what connects one.
    offerOnlyWhenHandled(print_,
                         isSignalConnected(QMetaMethod::fromSignal(&ProfileChartWindow::printRequested)));
    redraw();
    QDialog::showEvent(event);
}

void ProfileChartWindow::changeEvent(QEvent* event) {
    // Every time the window becomes active again, the page is recomputed and repainted.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) redraw();
    QDialog::changeEvent(event);
}

void ProfileChartWindow::closeEvent(QCloseEvent* event) {
    // The base handler runs first, so the event's accepted state is settled before the parent is
    // brought back.
    QDialog::closeEvent(event);
    if (event->isAccepted()) bringBack(parentWidget()); // the scoring window comes back
}

} // namespace zemtal::profile
