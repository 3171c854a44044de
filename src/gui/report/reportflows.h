#pragma once
// What "پرينت" does on the two profile windows (and, on the worksheet, "خروجي Word "):
// prepare and capture the window, hand the page, the title and the saved interpretation
// to the report, restore the window, then show the report's preview.
#include <QString>
#include <functional>
#include <memory>

#include "reports/report.h"

class QWidget;

namespace zemtal::data {
class Store;
}
namespace zemtal::profile {
class ProfileWorksheetWindow;
class ProfileChartWindow;
} // namespace zemtal::profile

namespace zemtal::report {

// Connects the window's report commands. The store must outlive the window.
void attachReportCommands(profile::ProfileWorksheetWindow* window, const data::Store& store);
void attachReportCommands(profile::ProfileChartWindow* window, const data::Store& store);

// The worksheet's print flow: capture after 500 ms, report, then the worksheet closes.
void printWorksheet(profile::ProfileWorksheetWindow* window, const data::Store& store);
// The chart's print flow: capture after 700 ms, the chart closes, then the report.
void printChart(profile::ProfileChartWindow* window, const data::Store& store);

// The worksheet's Word export: the same preparation and capture as printing, then the
// save chooser (zem-ii-<code>.docx in the folder used last), the document written complete
// or not at all, the message, and the document opened in the desktop's application.
void exportWorksheetToWord(profile::ProfileWorksheetWindow* window, const data::Store& store);

// Opens a written document in the desktop's default application; false when none opened
// it. Tests replace it.
using DocumentOpener = std::function<bool(const QString& path)>;
void setDocumentOpener(DocumentOpener opener);

// Builds the report and opens its preview (not modal, deleted when closed) with `parent`;
// problems that still gave a report (template, logo) are shown first. Returns the preview.
QWidget* showReport(const reports::ReportRequest& request, const reports::ReportSources& sources,
                    const QString& documentName, QWidget* parent);

} // namespace zemtal::report
