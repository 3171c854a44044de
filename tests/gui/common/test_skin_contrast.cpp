// Every text readable in every skin: each text colour against the background it is drawn
// on (WCAG contrast ratio of at least 4.5), in the main window with its panels, the client
// list, the scoring sheet and the two profile pages.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest>
#include <cmath>
#include <filesystem>
#include <map>

#include "common/appfixture.h"
#include "data/skins.h"
#include "gui/clients/clientlookupwindow.h"
#include "gui/main/mainwindow.h"
#include "gui/main/settingspanel.h"
#include "gui/profile/canvas.h"
#include "reports/profilegeometry.h"
#include "gui/profile/interpretation.h"
#include "gui/profile/profilechartwindow.h"
#include "gui/profile/profileworksheetwindow.h"
#include "gui/scoring/scoringwindow.h"
#include "scoring/inventory.h"

using namespace zemtal;
using namespace zemtal::ui;
using namespace zemtal::testing;

namespace {

// Converts one 8-bit sRGB channel to linear light as WCAG defines it: the value is scaled to 0..1,
// values up to 0.03928 are divided by 12.92, and larger ones go through the 2.4 gamma curve, so 0
// gives 0 and 255 gives exactly 1.
double channel(int c8) {
    const double v = c8 / 255.0;
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}
// Relative luminance weights the three linear channels by how bright each looks, so white gives 1
// and black 0, and pure green (0.7152) counts far more than pure blue (0.0722).
double luminance(const QColor& c) {
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}
// The ratio puts the lighter colour on top, so argument order does not matter, and it runs from 1
// for equal colours to 21 for white on black, that is (1 + 0.05) / (0 + 0.05).
double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// One threshold for every check, both the widget checks and the painted-page checks.
constexpr double kMinimum = 4.5;

// The colour a widget's background shows: its own when it paints one, else its parent's.
QColor backgroundOf(const QWidget* w, QPalette::ColorRole role) {
    // Walks up from the widget itself. The widget is asked for the role the caller names, and each
    // ancestor for its own background role. The first fully opaque colour wins, so a translucent
    // or transparent background shows through to whatever lies behind it. When no widget in the
    // chain is opaque, the result is white.
    for (const QWidget* p = w; p; p = p->parentWidget()) {
        const QColor c = p->palette().color(p == w ? role : p->backgroundRole());
        if (c.alpha() == 255) return c;
    }
    return Qt::white;
}

// The ratio is computed again here only for the message, rounded to two decimals, beside both
// colours' hex names, the widget's class and its object name.
QString describe(const QWidget* w, const QString& what, const QColor& fg, const QColor& bg) {
    return QStringLiteral("%1 (%2 \"%3\"): %4 on %5 = %6")
        .arg(what, QString::fromLatin1(w->metaObject()->className()), w->objectName(), fg.name(), bg.name())
        .arg(contrast(fg, bg), 0, 'f', 2);
}

// Every enabled control with text under `root` that is shown; failures collected in `bad`.
void checkWidgets(QWidget* root, const QString& where, QStringList& bad) {
    // Pending events are handled first, so panels opened just before the call are shown and
    // polished when the tree is read.
    QCoreApplication::processEvents();
    // findChildren does not return the root itself, so the root is prepended to have its own text
    // checked too.
    QList<QWidget*> all = root->findChildren<QWidget*>();
    all.prepend(root);
    // Counts the checks made, so a tree in which nothing with text was found is reported as a
    // failure instead of passing silently.
    int checked = 0;
    auto check = [&](const QWidget* w, const QColor& fg, const QColor& bg, const QString& what) {
        ++checked;
        if (contrast(fg, bg) < kMinimum) bad << where + QStringLiteral(": ") + describe(w, what, fg, bg);
    };
    for (QWidget* w : all) {
        // isVisibleTo(root) skips widgets hidden inside the tree, such as closed panels, even when
        // the root window itself is not on screen. Disabled widgets are not checked.
        if (!w->isVisibleTo(root) || !w->isEnabled()) continue;
        // Polishing applies the style and any style sheet to the palette before its colours are
        // read.
        w->ensurePolished();
        const QPalette& pal = w->palette();
        if (auto* label = qobject_cast<QLabel*>(w)) {
            // Labels without text, for example ones that only show a picture or keep space, are
            // left out.
            if (label->text().trimmed().isEmpty()) continue;
            check(w, pal.color(w->foregroundRole()), backgroundOf(w, w->backgroundRole()),
                  QStringLiteral("label"));
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            // Buttons are always read as ButtonText on the Button role, whatever their foreground
            // role is set to.
            if (button->text().trimmed().isEmpty()) continue;
            check(w, pal.color(QPalette::ButtonText), backgroundOf(w, QPalette::Button),
                  QStringLiteral("button"));
        } else if (qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w)) {
            // Text inputs are checked even when empty, with Text against Base taken straight from
            // the widget's palette, without walking up to the parents.
            check(w, pal.color(QPalette::Text), pal.color(QPalette::Base), QStringLiteral("input"));
        } else if (auto* view = qobject_cast<QAbstractItemView*>(w); view && !qobject_cast<QHeaderView*>(w)) {
            check(w, pal.color(QPalette::Text), pal.color(QPalette::Base), QStringLiteral("row"));
            // Alternate rows are checked only when the view paints them.
            if (view->alternatingRowColors())
                check(w, pal.color(QPalette::Text), pal.color(QPalette::AlternateBase),
                      QStringLiteral("alternate row"));
            // The selected-row colours are checked for every view, even when nothing is selected
            // yet.
            check(w, pal.color(QPalette::HighlightedText), pal.color(QPalette::Highlight),
                  QStringLiteral("selected row"));
        }
    }
    // Nothing with text shown under the root, most likely a panel that never opened, is reported
    // as a failure.
    if (checked == 0) bad << where + QStringLiteral(": nothing with text was found");
}

// A painted page: in each region where text is drawn, the most frequent colour is the
// background and the colour farthest from it the ink.
void checkPage(QWidget* canvas, const QRectF& design, const std::map<QString, QRectF>& regions,
               const QString& where, QStringList& bad) {
    // The canvas is rendered at its current on-screen size, so the show, resize and processEvents
    // calls before this one decide how many pixels each region gets.
    const QImage image = canvas->grab().toImage();
    // Regions are given in the page's design units. The same fit that maps the design rectangle
    // onto the canvas rectangle turns them into pixel rectangles.
    const QTransform toPixels = profile::fitTransform(design, QRectF(canvas->rect()));
    for (const auto& [name, region] : regions) {
        // Clipping to the image keeps every pixel read inside its bounds. A region that falls
        // outside gives an empty rectangle and no pixels.
        const QRect r = toPixels.mapRect(region).toRect().intersected(image.rect());
        std::map<QRgb, int> counts;
        // QRect's right and bottom edges are inclusive, hence <= in both loops.
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) ++counts[image.pixel(x, y)];
        QRgb background = 0;
        int most = -1;
        for (const auto& [rgb, n] : counts)
            if (n > most) most = n, background = rgb;
        // best starts at the lowest possible ratio, 1. In a region that holds a single colour
        // nothing exceeds it, so best stays 1, ink stays invalid and the region fails.
        double best = 1;
        QColor ink;
        // The pixel that contrasts most with the background is taken as the ink, so anti-aliased
        // edge pixels, whose contrast is lower, do not decide the result.
        for (const auto& [rgb, n] : counts)
            if (const double c = contrast(QColor(rgb), QColor(background)); c > best)
                best = c, ink = QColor(rgb);
        if (best < kMinimum)
            bad << QStringLiteral("%1: %2: darkest text %3 on %4 = %5")
                       .arg(where, name, ink.name(), QColor(background).name())
                       .arg(best, 0, 'f', 2);
    }
}

Inventory demoInventory() {
    // ZEMTAL2_TEST_DEMO_DIR is a compile-time define. A load failure stops the whole test run with
    // the loader's error, because the scoring sheet cannot be built without the inventory.
    InventoryLoad load = loadInventory(std::filesystem::path(ZEMTAL2_TEST_DEMO_DIR));
    if (!load.inventory) qFatal("demo inventory: %s", load.error.c_str());
    return *load.inventory;
}

profile::ProfileInput profileInput() {
    profile::ProfileInput in;
    // Every chart row gets text, a value of 40 + 3 * row (row 0 gives "40", row 2 gives "46") and
    // a raw score of row + 1, so each field on the pages has something drawn to measure.
    for (int row = 0; row < kChartRows; ++row) {
        in.values[row] = QString::number(40 + 3 * row);
        in.raw[row] = QString::number(row + 1);
    }
    in.code = QStringLiteral("12");
    in.firstName = QStringLiteral("Sara");
    in.lastName = QStringLiteral("Ahmadi");
    in.sex = u8("زن");
    in.unanswered = QStringLiteral("3");
    // The demo flag is set; the worksheet regions below include a "demo banner" region.
    in.demo = true;
    return in;
}

// An interpretation store that has no paragraphs, loads empty saved text and reports success for
// every save without keeping anything, so the profile windows open without any stored
// interpretations.
class NoInterpretations : public profile::InterpretationStore {
public:
    std::optional<QString> paragraph(const QString&) override { return std::nullopt; }
    data::Result loadSaved(const QString&, QString& text) override {
        text.clear();
        return data::Result::success();
    }
    data::Result save(const QString&, const QString&) override { return data::Result::success(); }
};

} // namespace

class TestSkinContrast : public QObject {
    Q_OBJECT
private slots:
    void everyTextReadable_data();
    void everyTextReadable();
};

void TestSkinContrast::everyTextReadable_data() {
    QTest::addColumn<int>("skin");
    // One data row per skin, numbered from 1 to kSkinCount and named after its number and palette
    // name, so a failure names the skin it belongs to.
    for (int n = 1; n <= data::kSkinCount; ++n)
        QTest::newRow(
            qPrintable(QStringLiteral("skin %1 %2").arg(n).arg(QLatin1String(data::skinPalette(n)->name))))
            << n;
}

void TestSkinContrast::everyTextReadable() {
    QFETCH(int, skin);
    AppFixture fx;
    // The skin is written to the data folder before any window is built, so every window below
    // starts in it.
    QVERIFY(data::writeCurrentSkin(fx.ctx->folder, skin));
    // Three registered clients give the client list rows to draw.
    fx.registerClient(fx.client(QStringLiteral("1"), QStringLiteral("Ahmadi")));
    fx.registerClient(fx.client(QStringLiteral("2"), QStringLiteral("Karimi")));
    fx.registerClient(fx.client(QStringLiteral("3"), QStringLiteral("Rahimi")));
    QStringList bad;

    MainWindow main(*fx.ctx);
    main.startUp();
    main.resize(1280, 800);
    main.show();
    // The main window is checked once on its own, then again after each panel is opened, so each
    // panel's widgets are read while it is shown.
    checkWidgets(&main, QStringLiteral("main window"), bad);
    main.settingsPanel()->openSkinChooser();
    checkWidgets(&main, QStringLiteral("settings"), bad);
    main.settingsPanel()->openItemEditor();
    checkWidgets(&main, QStringLiteral("item editor"), bad);
    main.openRegistration();
    checkWidgets(&main, QStringLiteral("registration"), bad);
    // The panels are closed before the other windows open.
    main.hidePanels();

    // The lookup window is parented to the main window.
    ClientLookupWindow lookup(fx.store(), QStringLiteral("lookup"), &main);
    lookup.show();
    checkWidgets(&lookup, QStringLiteral("client list"), bad);

    // The scoring window gets the demo inventory loaded from the test data folder.
    scoringwin::ScoringWindow scoring(fx.store(), demoInventory());
    scoring.resize(1300, 700);
    scoring.show();
    checkWidgets(&scoring, QStringLiteral("scoring sheet"), bad);

    // The profile windows are the scoring window's children and take its skin.
    NoInterpretations interpretations;
    profile::ProfileWorksheetWindow worksheet(profileInput(), interpretations, &scoring);
    worksheet.resize(1200, 760);
    worksheet.show();
    // Lets the worksheet lay out and show before its canvas is grabbed.
    QCoreApplication::processEvents();
    using namespace profile::geom;
    // These rectangles are in the same design space as the rectangle passed to checkPage
    // (kWorksheetTop, kWorksheetWidth, kWorksheetHeight), built from the geometry constants
    // wherever those exist.
    const std::map<QString, QRectF> worksheetText = {
        {QStringLiteral("title"), QRectF(2500, -320, 8400, 280)},
        {QStringLiteral("sex"), QRectF(kFrameLeft, -320, 2400, 280)},
        {QStringLiteral("scale letters"), QRectF(kFrameLeft, kFrameTop - 250, kFrameRight - kFrameLeft, 230)},
        {QStringLiteral("left axis"), QRectF(kFrameLeft - 420, kFrameTop, 360, kFrameBottom - kFrameTop)},
        {QStringLiteral("right axis"), QRectF(kFrameRight + 60, kFrameTop, 360, kFrameBottom - kFrameTop)},
        {QStringLiteral("final BR caption"),
         QRectF(0, kLetterRuleY, kFrameLeft - 40, kValueRuleY - kLetterRuleY)},
        {QStringLiteral("unanswered"), QRectF(kFrameRight - 4200, 7760, 4200, 560)},
        {QStringLiteral("demo banner"), QRectF(kFrameLeft, 7760, 7000, 560)},
    };
    checkPage(worksheet.findChild<QWidget*>(QStringLiteral("PicProfile")),
              QRectF(0, kWorksheetTop, kWorksheetWidth, kWorksheetHeight), worksheetText,
              QStringLiteral("profile worksheet"), bad);
    checkWidgets(&worksheet, QStringLiteral("profile worksheet commands"), bad);
    // The worksheet is hidden before the chart window opens.
    worksheet.hide();

    profile::ProfileChartWindow chart(profileInput(), profile::ClinicDetails{}, interpretations, &scoring);
    chart.resize(900, 760);
    chart.show();
    QCoreApplication::processEvents();
    const double margin = 150; // the chart page's side margins
    const std::map<QString, QRectF> chartText = {
        {QStringLiteral("title"), QRectF(margin, 480, kChartWidth - 2 * margin, 260)},
        {QStringLiteral("client fields"), QRectF(margin, 980, kChartWidth - 2 * margin, 720)},
    };
    auto* chartCanvas = chart.findChild<QWidget*>(QStringLiteral("PicChart"));
    // A missing canvas ends the test at this point instead of grabbing nothing.
    QVERIFY(chartCanvas);
    checkPage(chartCanvas, QRectF(0, 0, kChartWidth, kChartHeight), chartText,
              QStringLiteral("profile chart"), bad);

    // Failures from every window are gathered first and reported together, one per line, so one
    // run of a skin lists all of its unreadable texts.
    QVERIFY2(bad.isEmpty(), qPrintable(bad.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestSkinContrast)
#include "test_skin_contrast.moc"
