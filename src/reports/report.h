#pragma once
// The printed report: what the profile window hands over, what the report takes from
// elsewhere, and the laid-out pages painted onto any paint device (the preview's images,
// a printer, a PDF file). Pages are painted in twips (1/1440 inch) from the page's top
// left corner; the caller scales to its device.
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <functional>

#include "reports/reporttemplate.h"

class QPainter;
class QPagedPaintDevice;

namespace zemtal::reports {

// A profile page painted as vectors: its design rectangle and the painting.
struct VectorPage {
    QRectF design;
    std::function<void(QPainter&)> paint;
    explicit operator bool() const { return bool(paint); }
};

// The hand-over from the profile window.
struct ReportRequest {
    QString kind = QStringLiteral("1"); // the only kind the program asks for
    QImage pageImage;                   // the capture of the profile window (fallback)
    VectorPage page;                    // the same page painted straight into the report
    QString title;
    QString interpretation; // the saved text (Taf), never the editor's
};

// What the report takes from elsewhere.
struct ReportSources {
    QImage scoringWindowImage;
    QString summaryLine; // Txtid
    QString clinicAddress;
    QString contactLines;            // each line followed by CR LF
    QString logoPath;                // zemtal2logo.jpg of the data folder
    QString templatePath;            // ZEMTAL-2.fr3 of the data folder
    bool demo = false;               // the inventory is the demo: every page says so
    QColor windowColour = Qt::white; // Memo1 when the interpretation is empty
};

class Report {
public:
    // Loads the template and the logo and lays out the pages. Problems that still give a
    // report (template refused, logo missing or unreadable) are listed in warnings().
    Report(const ReportRequest& request, const ReportSources& sources);

    int pageCount() const { return int(pages_.size()); }
    // Page size in twips.
    QSizeF pageSize() const;
    // Paints one page (0-based) in twips from the top left corner.
    void paintPage(QPainter& p, int index) const;
    // Every page onto a paged device (a printer, a PDF writer) that has been set up for
    // the page size with no margins; false with *error when painting could not start.
    bool print(QPagedPaintDevice& device, QString* error = nullptr) const;
    // A page as a picture `width` pixels wide (preview, tests).
    QImage pageImage(int index, int width) const;

    const QStringList& warnings() const { return warnings_; }
    const ReportRequest& request() const { return request_; }
    const ReportSources& sources() const { return sources_; }
    const ReportTemplate& layout() const { return layout_; }
    // The fill Memo1 was painted with.
    QColor memo1Fill() const;

private:
    struct PlacedLine {
        int paragraph;
        int line;
        QPointF origin; // twips, page coordinates
    };
    struct Page {
        QList<PlacedLine> lines;
    };
    void layOutInterpretation();

    ReportRequest request_;
    ReportSources sources_;
    ReportTemplate layout_;
    QImage logo_;
    QStringList warnings_;
    QList<Page> pages_;
    struct Paragraph;
    QList<std::shared_ptr<Paragraph>> paragraphs_;
};

// Writes the report as a PDF file: complete under a temporary name, then renamed. Empty on
// success, else the reason.
QString writePdf(const Report& report, const QString& path);

// The millimetre boxes of the template in twips.
double mmToTwips(double mm);

} // namespace zemtal::reports
