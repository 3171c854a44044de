// The scoring window: from the click on quick scoring to a filled sheet, and on to the
// sheet painted, with the code answered and every message (the unanswered list, the
// notices) recorded by the facade's scripted mode so no box waits. Two clients with
// different answers alternate, so every run rewrites the fields. Also the typed entry:
// one keystroke (store the answer, move on, select the next cell) and a whole sheet.
//   bench_scoring_window [RUNS]
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "data/clients.h"
#include "data/datafolder.h"
#include "data/store.h"
#include "gui/answers/typedanswerdialog.h"
#include "gui/common/appearance.h"
#include "gui/common/dialogs.h"
#include "gui/scoring/scoringwindow.h"

using namespace zemtal;

namespace {

// A linear congruential step advances the seed once per item, with unsigned wrap-around, so a
// given seed always yields the same sheet. r = (seed >> 16) % 12 lies in 0..11: 0 leaves the item
// empty (about one in twelve), an odd r gives "1" and an even nonzero r gives "2".
data::AnswerSheet sheet(quint32 seed) {
    data::AnswerSheet a;
    for (int i = 0; i < data::kItemCount; ++i) {
        seed = seed * 1103515245u + 12345u;
        const int r = (seed >> 16) % 12;
        a[i] = r == 0 ? QString() : (r % 2 ? QStringLiteral("1") : QStringLiteral("2"));
    }
    return a;
}

// Registers the client under the code first and then stores the seeded sheet under that same code.
void addClient(data::Clients& clients, const QString& code, const char* sex, quint32 seed) {
    data::Client c;
    c.code = code;
    c.firstName = QStringLiteral("Sara");
    c.lastName = QStringLiteral("Ahmadi");
    c.sex = QString::fromUtf8(sex);
    c.age = QStringLiteral("30");
    c.admition = QString::fromUtf8(kInpatientStatuses[1].data(), qsizetype(kInpatientStatuses[1].size()));
    clients.create(c);
    clients.setAnswers(code, sheet(seed));
}

struct Stats {
    double min, median, p95, max;
};
// Takes the vector by value, so sorting leaves the caller's samples in order. The median is the
// upper middle for an even count, and p95 is index size*95/100 clamped to the last. For example,
// 200 samples use index 190, and 2 samples use index min(1, 1) = 1.
Stats stats(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return {v.front(), v[v.size() / 2], v[std::min(v.size() - 1, v.size() * 95 / 100)], v.back()};
}
void print(const char* what, const std::vector<double>& v) {
    const Stats s = stats(v);
    std::printf("%-44s min %7.3f  median %7.3f  p95 %7.3f  max %7.3f ms\n", what, s.min, s.median, s.p95,
                s.max);
}

} // namespace

int main(int argc, char* argv[]) {
    // Without an explicit platform the bench runs offscreen, so it needs no display; a platform
    // set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::setUpApplication(app);
    // A run count below 2, or one that atoi cannot read (giving 0), becomes 2, so every sample
    // vector holds at least two values.
    const int runs = argc > 1 ? std::max(2, std::atoi(argv[1])) : 200;

    QTemporaryDir temp;
    const data::DataFolder folder(temp.path() + QStringLiteral("/data"));
    data::seedDataFolder(folder, QStringLiteral(ZEMTAL2_BENCH_DEMO_DIR));
    data::Store store(folder);
    data::Clients clients(store);
    addClient(clients, QStringLiteral("1"), kSexMale.data(), 11);
    addClient(clients, QStringLiteral("2"), kSexFemale.data(), 29);
    // Scripted mode is set before the window opens, so every message box raised from here on is
    // recorded instead of waiting for a click.
    ui::Dialogs::setScripted(true);

    scoringwin::ScoringWindow* window = scoringwin::openScoringWindow(store, nullptr);
    if (!window) return 1;
    // Lets the window show and lay out before the first timed click, so that work is not counted
    // in run one.
    QApplication::processEvents();
    QPushButton* quick = window->button(scoringwin::Command::QuickScore);

    std::vector<double> filled, painted;
    for (int i = 0; i < runs; ++i) {
        ui::Dialogs::clearRecorded();
        // clearRecorded keeps recordedTexts to this run's messages only. The answer alternates "1"
        // (even i) and "2" (odd i), so consecutive runs load different data.
        ui::Dialogs::pushAnswer(QString::number(1 + i % 2));
        QElapsedTimer t;
        t.start();
        quick->click();
        filled.push_back(double(t.nsecsElapsed()) / 1e6);
        window->repaint();
        // The same timer keeps running, so each painted time includes the filled time before it.
        painted.push_back(double(t.nsecsElapsed()) / 1e6);
        // An empty BRNN24 field shows that the click did not fill the sheet. The recorded message
        // texts are then printed to show why.
        if (window->session().sheet()[Field::BRNN24].empty()) {
            std::fprintf(stderr, "the sheet was not filled: %s\n",
                         qPrintable(ui::Dialogs::recordedTexts().join(" / ")));
            return 1;
        }
    }
    std::printf("scoring window %dx%d, platform %s, %d runs (first run: %.3f ms filled)\n", window->width(),
                window->height(), qPrintable(QGuiApplication::platformName()), runs, filled.front());
    print("quick scoring: click to filled sheet", filled);
    print("quick scoring: click to sheet painted", painted);
    // The scoring window is deleted before the typed-entry dialog is built, so the two do not
    // share the event loop.
    delete window;

    answers::TypedAnswerDialog typed(store);
    typed.resize(1340, 720);
    typed.show();
    QApplication::processEvents();
    std::vector<double> keys, sheets;
    // The number of typed rounds is a twentieth of runs, at least 2; for example, 200 runs give 10
    // rounds.
    for (int r = 0; r < std::max(2, runs / 20); ++r) {
        // Setting the code field and calling selectClient loads client 1 before each round's timer
        // starts.
        typed.findChild<QLineEdit*>(QStringLiteral("TxtCode"))->setText(QStringLiteral("1"));
        typed.selectClient();
        QElapsedTimer whole;
        whole.start();
        for (int n = 1; n <= data::kItemCount; ++n) {
            QElapsedTimer t;
            t.start();
            // Each key goes to whichever widget holds focus, since every keystroke moves the
            // selection on. The digit is (n + r) % 3, so r = 0, n = 1 types '1', and each round
            // shifts the pattern.
            QTest::keyClick(typed.focusWidget(), char('0' + (n + r) % 3));
            keys.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        QApplication::processEvents(); // the repaint of the cells typed
        sheets.push_back(double(whole.nsecsElapsed()) / 1e6);
    }
    print("typed entry: one keystroke", keys);
    print("typed entry: 175 keystrokes and the repaint", sheets);
    return 0;
}
