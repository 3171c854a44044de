#pragma once
// How the main window opens the windows built elsewhere in the program. Each part of the
// program that provides one of these windows sets its opener (in main() before the main
// window opens); a command whose opener is not set stays disabled with the tooltip
// "not available yet".
#include <functional>

class QWidget;

namespace zemtal::ui {

struct AppContext;

struct WindowOpeners {
    // "کليد گذاري": creates the scoring window (not modal, deleted on close) and returns
    // it; the main window hides and shows itself again when that window is destroyed.
    std::function<QWidget*(AppContext&, QWidget* mainWindow)> scoring;
    // Modal windows: each runs its window and returns when it has closed.
    std::function<void(AppContext&, QWidget* mainWindow)> runTest;    // "اجراي تست"
    std::function<void(AppContext&, QWidget* mainWindow)> sheet1;     // "پاسخنامه 1"
    std::function<void(AppContext&, QWidget* mainWindow)> sheet2;     // "پاسخنامه 2"
    std::function<void(AppContext&, QWidget* mainWindow)> answerFile; // "فايل آزمودني"
    std::function<void(AppContext&, QWidget* mainWindow)> update;     // "بروز رساني"
    // The automatic update check, run once when the main window's one-second timer fires;
    // it calls showUpdateNotice on the main window when a newer version exists.
    std::function<void(AppContext&, QWidget* mainWindow)> automaticUpdateCheck;
};

WindowOpeners& windowOpeners();

} // namespace zemtal::ui
