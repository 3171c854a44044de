/*
 * Builds a report's inputs from the data store and a client's profile: clinic settings and theme,
 * the saved interpretation, and paths to the logo and template in the data folder. It also
 * prepares the worksheet and chart pages in their printed form. `vectorPage` wraps a prepared page
 * in a `VectorPage` whose closure holds its own copy of the page, so it can be painted later.
 * `renderPage` rasterizes such a page, and `wordDocument` uses it to turn the worksheet into the
 * Word export's picture.
 */
#include "reports/reportassembly.h"

#include <QPainter>

#include "data/clients.h"
#include "data/datafolder.h"
#include "data/settings.h"
#include "data/store.h"
#include "reports/docxwriter.h"
#include "reports/fonts.h"
#include "reports/pagepaint.h"
#include "reports/pagetexts.h"
#include "reports/profilegeometry.h"

namespace zemtal::reports {

QString reportTitle() {
    return QString::fromUtf8(profile::text::kProfileTitle);
}

QString savedInterpretation(const data::Store& store, const QString& code) {
    const auto client = data::Clients(store).find(code);
    return client ? client->interpretation : QString();
}

// `windowColour` is left at the struct's default (white) here, so a caller that needs the window
// colour for `Memo1` must set it afterwards.
ReportSources reportSources(const data::Store& store, const profile::ProfileInput& input) {
    const data::ClinicSettings settings = data::loadClinicSettings(store);
    ReportSources s;
    s.scoringWindowImage = input.scoringWindowImage;
    s.summaryLine = input.summaryLine;
    s.clinicAddress = settings.address;
    s.contactLines = data::contactLines(settings);
    s.logoPath = store.folder().path(QString::fromLatin1(data::kLogoFile));
    s.templatePath = store.folder().path(QString::fromLatin1(data::kReportTemplateFile));
    s.demo = input.demo;
    return s;
}

// The theme supplies the name and address shown on the chart; the clinic settings supply the
// contact lines and the clinic address, in that aggregate order.
profile::ClinicDetails clinicDetails(const data::Store& store) {
    const data::MainTheme theme = data::loadMainTheme(store);
    const data::ClinicSettings settings = data::loadClinicSettings(store);
    return {theme.name, theme.address, data::contactLines(settings), settings.address};
}

profile::WorksheetPage printedWorksheet(const profile::ProfileInput& input, const QColor& windowColour) {
    profile::WorksheetPage page;
    page.values = input.values;
    page.sex = input.sex;
    page.unanswered = input.unanswered;
    page.title = reportTitle();
    page.demo = input.demo;
    page.showTitle = false;
    page.showUnanswered = false;
    page.frameFill = windowColour;
    // `redraw` comes after every field is set, so the prepared page reflects the hidden title, the
    // hidden unanswered count and the frame fill.
    page.redraw();
    return page;
}

profile::ChartPage printedChart(const profile::ProfileInput& input, const profile::ClinicDetails& clinic) {
    profile::ChartPage page;
    page.input = input;
    page.clinic = clinic;
    page.title = reportTitle();
    page.redraw();
    return page;
}

VectorPage vectorPage(const profile::WorksheetPage& page) {
    // The lambda captures `page` by value, so the closure owns its copy. The design rectangle
    // starts at `kWorksheetTop` rather than 0, so only that band of the worksheet is fitted onto
    // the target.
    return {QRectF(0, profile::geom::kWorksheetTop, profile::geom::kWorksheetWidth,
                   profile::geom::kWorksheetHeight),
            [page](QPainter& p) { profile::paintWorksheet(p, page); }};
}

VectorPage vectorPage(const profile::ChartPage& page) {
    return {QRectF(0, 0, profile::geom::kChartWidth, profile::geom::kChartHeight),
            [page](QPainter& p) { profile::paintChart(p, page); }};
}

WordDocument wordDocument(const profile::ProfileInput& input, const QString& interpretation,
                          const QColor& windowColour) {
    WordDocument doc;
    // About 250 dpi across the text width of an A4 page.
    doc.picture = renderPage(vectorPage(printedWorksheet(input, windowColour)), 1600);
    doc.identityLine = profile::identityLine(input);
    doc.interpretation = interpretation;
    doc.font = persianFamily();
    return doc;
}

QImage renderPage(const VectorPage& page, int width) {
    // A page with no painting, an empty design rectangle or a non-positive width yields a null
    // image instead of a painter on a zero-sized image.
    if (!page || page.design.isEmpty() || width <= 0) return {};
    // The width-to-height ratio of the design is kept. For example, a design 200 wide and 300 tall
    // rendered at width 1600 gives 300 × 1600 / 200 = 2400 rows.
    const int height = qRound(page.design.height() * width / page.design.width());
    QImage image(width, height, QImage::Format_RGB32);
    // `Format_RGB32` pixels start uninitialised, so the background is filled white before anything
    // is painted.
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    // `fitTransform` maps the design rectangle onto the whole image, so `page.paint` draws in
    // design coordinates whatever the pixel width.
    p.setTransform(profile::fitTransform(page.design, QRectF(image.rect())));
    page.paint(p);
    p.end();
    return image;
}

} // namespace zemtal::reports
