/*
 * Implements the print and Word flows of both profile windows on top of the capture in
 * pagepreparation. Each flow starts captureWorksheet or captureChart and does its work in the
 * callback, after the window has been restored. Printing builds a ReportRequest from the capture,
 * the vector page, the title and the saved interpretation, then opens a preview through
 * showReport. The Word export writes a .docx at a path from chooseSaveFile and opens it through a
 * replaceable opener. Callbacks hold the window in a QPointer and the store by plain pointer, so
 * the store has to outlive the window.
 */
#include "gui/report/reportflows.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QPalette>
#include <QPointer>
#include <QUrl>

#include "data/store.h"
#include "gui/common/dialogs.h"
#include "gui/profile/profilechartwindow.h"
#include "gui/profile/profileworksheetwindow.h"
#include "gui/report/pagepreparation.h"
#include "gui/report/reportpreviewwindow.h"
#include "gui/report/reporttexts.h"
#include "reports/docxwriter.h"
#include "reports/reportassembly.h"

namespace zemtal::report {

namespace {

QString t(const char* s) {
    return QString::fromUtf8(s);
}

// Read from the application palette at each call, not from the window's own palette.
QColor windowColour() {
    return QApplication::palette().color(QPalette::Base);
}

// For example, code 1234 gives zem-ii-1234. The same name becomes the printer document name and
// the base of the .docx and .pdf file names.
QString documentName(const QString& code) {
    return QStringLiteral("zem-ii-") + code;
}

reports::ReportSources sourcesFor(const data::Store& store, const profile::ProfileInput& input) {
    reports::ReportSources s = reports::reportSources(store, input);
    s.windowColour = windowColour();
    return s;
}

DocumentOpener& opener() {
    // A function-local static, created on first use; setDocumentOpener assigns a new opener into
    // it.
    static DocumentOpener open = [](const QString& path) {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    };
    return open;
}

} // namespace

void setDocumentOpener(DocumentOpener o) {
    // An empty opener brings back the default, which opens the file through QDesktopServices.
    opener() = o ? std::move(o)
                 : [](const QString& path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
}

void exportWorksheetToWord(profile::ProfileWorksheetWindow* window, const data::Store& store) {
    QPointer<profile::ProfileWorksheetWindow> w(window);
    const data::Store* st = &store;
    // The result is ignored: while a capture of this window is under way, the request is dropped.
    captureWorksheet(window, [w, st](const QImage& capture) {
        if (!w) return;
        const profile::ProfileInput& input = w->input();
        reports::WordDocument doc =
            reports::wordDocument(input, reports::savedInterpretation(*st, input.code), windowColour());
        // When wordDocument yields no picture, the window capture takes its place.
        if (doc.picture.isNull()) doc.picture = capture; // the capture is the fallback
        const QString path =
            chooseSaveFile(w, t(text::kSaveWordTitle), documentName(input.code) + QStringLiteral(".docx"),
                           t(text::kWordFilter), QStringLiteral("docx"));
        // An empty path means the chooser was cancelled or the overwrite was refused; nothing is
        // written in either case.
        if (path.isEmpty()) return;
        if (const QString error = reports::writeDocx(doc, path); !error.isEmpty()) {
            ui::Dialogs::error(w, t(text::kErrorTitle), t(text::kWordFailed) + QLatin1Char('\n') + error);
            return;
        }
        // The folder is remembered only after a successful write, so a failed export leaves the
        // folder used last unchanged.
        rememberExportFolder(path);
        // Four CR LF pairs separate the two parts of the completion message.
        const QString crlf = QStringLiteral("\r\n");
        ui::Dialogs::message(w, MessageKind::Information, QString::fromUtf8(kMessageTitle),
                             t(text::kWordDoneHead) + crlf.repeated(4) + t(text::kWordDoneTail));
        // A false result from the opener only triggers a warning with the native path, since the
        // document is already written.
        if (!opener()(path))
            ui::Dialogs::message(w, MessageKind::Warning, QString::fromUtf8(kMessageTitle),
                                 t(text::kOpenFailed) + QLatin1Char('\n') + QDir::toNativeSeparators(path));
    });
}

QWidget* showReport(const reports::ReportRequest& request, const reports::ReportSources& sources,
                    const QString& name, QWidget* parent) {
    // The report is shared and const so the preview can keep it for its own lifetime. Warnings are
    // shown but do not stop the preview.
    auto report = std::make_shared<const reports::Report>(request, sources);
    if (!report->warnings().isEmpty())
        ui::Dialogs::message(parent, MessageKind::Warning, QString::fromUtf8(kMessageTitle),
                             t(text::kReportWarnings) + QStringLiteral("\n\n") +
                                 report->warnings().join(QLatin1Char('\n')));
    auto* preview = new ReportPreviewWindow(report, name, parent);
    // The preview deletes itself when closed; until then it is a child of parent.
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
        // The preview's parent was taken from the worksheet before it closes, and the worksheet is
        // still open while the request and the report are built.
        w->close();
    });
}

void printChart(profile::ProfileChartWindow* window, const data::Store& store) {
    QPointer<profile::ProfileChartWindow> w(window);
    const data::Store* st = &store;
    captureChart(window, [w, st](const QImage& capture) {
        if (!w) return;
        // The input is copied, not referenced, so it stays usable after the chart is closed below.
        const profile::ProfileInput input = w->page().input;
        reports::ReportRequest request;
        request.pageImage = capture;
        request.page = reports::vectorPage(w->page());
        request.title = w->title();
        request.interpretation = reports::savedInterpretation(*st, input.code);
        // The parent is read before the close. In this flow the chart closes first and the report
        // comes after, the reverse of the worksheet flow.
        QWidget* parent = w->parentWidget();
        w->close();
        showReport(request, sourcesFor(*st, input), documentName(input.code), parent);
    });
}

void attachReportCommands(profile::ProfileWorksheetWindow* window, const data::Store& store) {
    // The window is the connection's context, so the connection ends with the window. The store is
    // captured by reference, which is why it must outlive the window.
    QObject::connect(window, &profile::ProfileWorksheetWindow::printRequested, window,
                     [window, &store] { printWorksheet(window, store); });
    QObject::connect(window, &profile::ProfileWorksheetWindow::wordExportRequested, window,
                     [window, &store] { exportWorksheetToWord(window, store); });
}

void attachReportCommands(profile::ProfileChartWindow* window, const data::Store& store) {
    QObject::connect(window, &profile::ProfileChartWindow::printRequested, window,
                     [window, &store] { printChart(window, store); });
}

} // namespace zemtal::report
