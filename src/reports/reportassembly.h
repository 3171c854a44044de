#pragma once
// Gathering a report's content from the data folder and a client's profile, shared by the
// windows and zemtal2-cli: the clinic details, the saved interpretation, the logo and
// template paths, and the profile pages as they are printed.
#include <QColor>
#include <QImage>

#include "reports/chartpage.h"
#include "reports/docxwriter.h"
#include "reports/profileinput.h"
#include "reports/report.h"
#include "reports/worksheetpage.h"

namespace zemtal::data {
class Store;
}

namespace zemtal::reports {

// The report's title: the profile window's title label.
QString reportTitle();

// The interpretation saved for the client (Taf of the first IDE row with the code); empty
// when none is saved or the client is gone. What the editor holds is never used.
QString savedInterpretation(const data::Store& store, const QString& code);

// The clinic address and contact lines as the main window keeps them, the logo and the
// template of the data folder, the summary line and scoring-window image of the input.
ReportSources reportSources(const data::Store& store, const profile::ProfileInput& input);

// The clinic details the profile chart shows.
profile::ClinicDetails clinicDetails(const data::Store& store);

// The worksheet as it is captured for printing: no title, no unanswered count, the chart
// frame in the window colour.
profile::WorksheetPage printedWorksheet(const profile::ProfileInput& input, const QColor& windowColour);
profile::ChartPage printedChart(const profile::ProfileInput& input, const profile::ClinicDetails& clinic);

// The pages painted as vectors (copies: the window may close while the report is open).
VectorPage vectorPage(const profile::WorksheetPage& page);
VectorPage vectorPage(const profile::ChartPage& page);

// The Word export's document for the client: the prepared worksheet as a picture, the
// identity line and the saved interpretation, in the Persian font.
WordDocument wordDocument(const profile::ProfileInput& input, const QString& interpretation,
                          const QColor& windowColour);

// A vector page as a picture `width` pixels wide (the Word export, window-free captures).
QImage renderPage(const VectorPage& page, int width);

} // namespace zemtal::reports
