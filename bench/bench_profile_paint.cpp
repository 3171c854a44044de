// Painting the profile worksheet and the profile chart at 1920x1080 (goal: under 16 ms a
// frame). Measures the page alone and the whole window (commands included), at device
// pixel ratio 1 and 2. Run offscreen: QT_QPA_PLATFORM=offscreen bench_profile_paint
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <vector>

#include "gui/profile/canvas.h"
#include "gui/profile/interpretation.h"
#include "gui/profile/profilechartwindow.h"
#include "gui/profile/profileworksheetwindow.h"

using namespace zemtal;
using namespace zemtal::profile;

namespace {

// An interpretation store with no paragraphs, whose load and save report success without touching
// anything, so the windows can be built with no database.
class NoStore : public InterpretationStore {
public:
    std::optional<QString> paragraph(const QString&) override { return std::nullopt; }
    data::Result loadSaved(const QString&, QString&) override { return data::Result::success(); }
    data::Result save(const QString&, const QString&) override { return data::Result::success(); }
};

// The initializer lists 25 values: a larger kChartRows leaves the remaining entries 0, and a
// smaller one does not compile.
ProfileInput sample() {
    ProfileInput in;
    const int values[kChartRows] = {64, 70, 80, 45,  90, 60, 75, 30, 20, 55, 85, 40, 78,
                                    62, 80, 70, 100, 30, 50, 66, 12, 15, 40, 86, 118};
    for (int row = 0; row < kChartRows; ++row) {
        in.values[row] = QString::number(values[row]);
        // Raw scores are 2, 5, 8 and so on, row * 3 + 2; row 0 is then overwritten with 402.
        in.raw[row] = QString::number(row * 3 + 2);
    }
    in.raw[0] = QStringLiteral("402");
    in.vCount = QStringLiteral("0");
    in.code = QStringLiteral("1024");
    // The name and detail fields use right-to-left text, so the painted frames include shaping
    // that script.
    in.firstName = QString::fromUtf8("سارا");
    in.lastName = QString::fromUtf8("احمدی");
    in.sex = QString::fromUtf8("زن");
    in.age = QStringLiteral("34");
    in.marital = QString::fromUtf8("متاهل");
    in.education = QString::fromUtf8("ليسانس");
    in.group = QStringLiteral("B");
    in.admition = QString::fromUtf8("غير بستري");
    in.date = QStringLiteral("1402/07/15");
    in.unanswered = QStringLiteral("2");
    in.demo = true;
    return in;
}

// Paints 10 untimed frames first, then times `runs` frames one by one and sorts the times before
// reporting.
void report(const char* what, const std::function<void()>& frame, int runs = 200) {
    for (int i = 0; i < 10; ++i) frame(); // warm the glyph caches
    std::vector<double> ms;
    ms.reserve(runs);
    QElapsedTimer t;
    for (int i = 0; i < runs; ++i) {
        t.start();
        frame();
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    double sum = 0;
    for (double m : ms) sum += m;
    // With the default 200 runs, the median is ms[100], p95 is ms[190] and max is ms[199].
    std::printf("%-44s median %6.2f ms  mean %6.2f ms  p95 %6.2f ms  max %6.2f ms\n", what, ms[ms.size() / 2],
                sum / ms.size(), ms[ms.size() * 95 / 100], ms.back());
}

void pageFrames(const char* name, ProfileCanvas* canvas) {
    for (int dpr : {1, 2}) {
        // The image is sized in device pixels, 3840x2160 at ratio 2. With the ratio set, painting
        // in 1920x1080 logical coordinates fills it.
        QImage img(1920 * dpr, 1080 * dpr, QImage::Format_ARGB32_Premultiplied);
        img.setDevicePixelRatio(dpr);
        const QString label =
            QStringLiteral("%1 page, 1920x1080 @%2x").arg(QString::fromLatin1(name)).arg(dpr);
        report(qPrintable(label), [&] {
            // A new QPainter per frame, so its setup and teardown count in each frame's time.
            QPainter p(&img);
            p.fillRect(QRect(0, 0, 1920, 1080), Qt::white);
            canvas->paintPage(p, QRectF(0, 0, 1920, 1080));
        });
    }
}

void windowFrames(const char* name, QWidget* w) {
    // Resizing and showing happen before the timed frames, so only render is measured.
    w->resize(1920, 1080);
    w->show();
    // The window image is always at ratio 1, unlike the page frames.
    QImage img(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    const QString label = QStringLiteral("%1 window, 1920x1080").arg(QString::fromLatin1(name));
    report(qPrintable(label), [&] {
        QPainter p(&img);
        // render paints the widget and its child widgets, which is why the window figures include
        // the commands.
        w->render(&p);
    });
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    NoStore store;
    const ProfileInput in = sample();
    ClinicDetails clinic{QString::fromUtf8("کلينيک نمونه"), QString::fromUtf8("تهران، خيابان نمونه، پلاک 1"),
                         QStringLiteral("info@example.org\r\n+98 21 0000 0000\r\n"),
                         QString::fromUtf8("تهران، خيابان نمونه")};

    ProfileWorksheetWindow worksheet(in, store);
    ProfileChartWindow chart(in, clinic, store);
    pageFrames("worksheet", worksheet.canvas());
    pageFrames("chart", chart.canvas());
    // Switches the chart's labels to English, so the next run times the same chart page with those
    // labels.
    chart.setLabels(Lang::English);
    pageFrames("chart (English)", chart.canvas());
    windowFrames("worksheet", &worksheet);
    windowFrames("chart", &chart);
    return 0;
}
