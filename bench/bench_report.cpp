// The printed report to PDF (goal: under 300 ms for one page): building the report
// (template, logo, interpretation laid out) and writing the file, for a one-page report
// with the worksheet and with the chart, and for a three-page interpretation. Run
// offscreen: QT_QPA_PLATFORM=offscreen bench_report
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "reports/reportassembly.h"
#include "reports/reporttemplate.h"

using namespace zemtal;

namespace {

// The scoring-window image is a plain 1280x900 fill, so the report has a screen image to embed
// without any window.
profile::ProfileInput sample() {
    profile::ProfileInput in;
    const int values[kChartRows] = {64, 70, 80, 45,  90, 60, 75, 30, 20, 55, 85, 40, 78,
                                    62, 80, 70, 100, 30, 50, 66, 12, 15, 40, 86, 118};
    for (int row = 0; row < kChartRows; ++row) {
        in.values[row] = QString::number(values[row]);
        in.raw[row] = QString::number(row * 3 + 2);
    }
    in.code = QStringLiteral("1024");
    in.firstName = QString::fromUtf8("مريم");
    in.lastName = QString::fromUtf8("کاظمي");
    // Set after the code and names, because the summary line is derived from the input.
    in.summaryLine = profile::clientSummaryLine(in);
    in.scoringWindowImage = QImage(1280, 900, QImage::Format_RGB32);
    in.scoringWindowImage.fill(QColor(230, 230, 240));
    in.demo = true;
    return in;
}

// Each paragraph is one sentence repeated three times, and paragraphs are joined with CRLF. The
// cases use 2 for one page and 16 for three.
QString interpretation(int paragraphs) {
    QStringList out;
    for (int i = 0; i < paragraphs; ++i)
        out << QString::fromUtf8("نمره آزمودني در اين مقياس برافراشتگي قابل ملاحظه اي را نشان نمي دهد و "
                                 "متن براي سنجش سرعت ساختن گزارش نوشته شده است. ")
                   .repeated(3);
    return out.join(QStringLiteral("\r\n"));
}

// Takes its own copy to sort. With the 15 runs used here it returns the 8th smallest time, index
// 7.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    const QString logo = dir.filePath(QStringLiteral("zemtal2logo.jpg"));
    // Writes a real JPEG so the logo path in the sources points at a readable file.
    QImage(400, 300, QImage::Format_RGB32).save(logo, "JPG");
    const QString templ = dir.filePath(QStringLiteral("ZEMTAL-2.fr3"));
    // Writes the template file that sources.templatePath points to for every run.
    reports::seedTemplate(templ);
    const profile::ProfileInput in = sample();

    struct Case {
        const char* name;
        bool chart;
        int paragraphs;
    };
    std::printf("%-34s %8s %8s %6s\n", "report to PDF", "median", "worst", "pages");
    for (const Case c : {Case{"worksheet, one page", false, 2}, Case{"chart, one page", true, 2},
                         Case{"worksheet, three pages", false, 16}}) {
        std::vector<double> times;
        int pages = 0;
        // Each timed run covers building the request, building the report and writing the PDF;
        // every run overwrites the same r.pdf.
        for (int run = 0; run < 15; ++run) {
            QElapsedTimer t;
            t.start();
            reports::ReportRequest request;
            request.title = reports::reportTitle();
            request.interpretation = interpretation(c.paragraphs);
            // The chart case passes empty clinic details; the worksheet case uses a white
            // background.
            request.page = c.chart ? reports::vectorPage(reports::printedChart(in, profile::ClinicDetails{}))
                                   : reports::vectorPage(reports::printedWorksheet(in, Qt::white));
            reports::ReportSources sources;
            sources.scoringWindowImage = in.scoringWindowImage;
            sources.summaryLine = in.summaryLine;
            sources.logoPath = logo;
            sources.templatePath = templ;
            sources.demo = true;
            const reports::Report report(request, sources);
            // An empty string means success; any error text stops the benchmark with status 1.
            const QString error = reports::writePdf(report, dir.filePath(QStringLiteral("r.pdf")));
            if (!error.isEmpty()) {
                std::fprintf(stderr, "%s\n", qPrintable(error));
                return 1;
            }
            times.push_back(t.nsecsElapsed() / 1e6);
            // Keeps the page count of the last run, which is the one printed.
            pages = report.pageCount();
        }
        std::printf("%-34s %6.1f ms %6.1f ms %6d\n", c.name, median(times),
                    *std::max_element(times.begin(), times.end()), pages);
    }
    std::printf("goal: under 300 ms for one page\n");
    return 0;
}
