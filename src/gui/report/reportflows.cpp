#include "gui/report/reportflows.h"

#include <QApplication>
#include <QPalette>
#include <QPointer>

#include "data/store.h"
#include "gui/common/dialogs.h"
#include "gui/profile/profilechartwindow.h"
#include "gui/profile/profileworksheetwindow.h"
#include "gui/report/pagepreparation.h"
#include "gui/report/reportpreviewwindow.h"
#include "gui/report/reporttexts.h"
#include "reports/reportassembly.h"

namespace zemtal::report {

namespace {

QString t(const char* s) {
    return QString::fromUtf8(s);
}

QColor windowColour() {
    return QApplication::palette().color(QPalette::Base);
}

QString documentName(const QString& code) {
    return QStringLiteral("zem-ii-") + code;
}

reports::ReportSources sourcesFor(const data::Store& store, const profile::ProfileInput& input) {
    reports::ReportSources s = reports::reportSources(store, input);
    s.windowColour = windowColour();
    return s;
}

} // namespace

QWidget* showReport(const reports::ReportRequest& request, const reports::ReportSources& sources,
                    const QString& name, QWidget* parent) {
    auto report = std::make_shared<const reports::Report>(request, sources);
    if (!report->warnings().isEmpty())
        ui::Dialogs::message(parent, MessageKind::Warning, QString::fromUtf8(kMessageTitle),
                             t(text::kReportWarnings) + QStringLiteral("\n\n") +
                                 report->warnings().join(QLatin1Char('\n')));
    auto* preview = new ReportPreviewWindow(report, name, parent);
    preview->setAttribute(Qt::WA_DeleteOnClose);
    preview->show();
    return preview;
}

void printWorksheet(profile::ProfileWorksheetWindow* window, const data::Store& store) {
    QPointer<profile::ProfileWorksheetWindow> w(window);
    const data::Store* st = &store;
    captureWorksheet(window, [w, st](const QImage& capture) {
        if (!w) return;
        const profile::ProfileInput& input = w->input();
        reports::ReportRequest request;
        request.pageImage = capture;
        request.page = reports::vectorPage(reports::printedWorksheet(input, windowColour()));
        request.title = w->title();
        request.interpretation = reports::savedInterpretation(*st, input.code);
        // The preview belongs to the scoring window: the worksheet closes after it opens.
        showReport(request, sourcesFor(*st, input), documentName(input.code), w->parentWidget());
        w->close();
    });
}

void printChart(profile::ProfileChartWindow* window, const data::Store& store) {
    QPointer<profile::ProfileChartWindow> w(window);
    const data::Store* st = &store;
    captureChart(window, [w, st](const QImage& capture) {
        if (!w) return;
        const profile::ProfileInput input = w->page().input;
        reports::ReportRequest request;
        request.pageImage = capture;
        request.page = reports::vectorPage(w->page());
        request.title = w->title();
        request.interpretation = reports::savedInterpretation(*st, input.code);
        QWidget* parent = w->parentWidget();
        w->close();
        showReport(request, sourcesFor(*st, input), documentName(input.code), parent);
    });
}

void attachReportCommands(profile::ProfileWorksheetWindow* window, const data::Store& store) {
    QObject::connect(window, &profile::ProfileWorksheetWindow::printRequested, window,
                     [window, &store] { printWorksheet(window, store); });
}

void attachReportCommands(profile::ProfileChartWindow* window, const data::Store& store) {
    QObject::connect(window, &profile::ProfileChartWindow::printRequested, window,
                     [window, &store] { printChart(window, store); });
}

} // namespace zemtal::report
