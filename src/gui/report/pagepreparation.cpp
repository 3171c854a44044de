/*
 * Runs one delayed capture per window. capture() marks the window with a dynamic property, swaps
 * in a palette whose Window colour is the Base colour, calls setMode(true), removes the frame and
 * clears the clipboard. A single-shot timer then grabs the page, undoes those steps and passes the
 * image on. The two public entry points differ only in their delay and in which setCaptureMode
 * they reach through a QPointer.
 */
#include "gui/report/pagepreparation.h"

#include <QApplication>
#include <QClipboard>
#include <QPalette>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "gui/common/capture.h"
#include "gui/profile/profilechartwindow.h"
#include "gui/profile/profileworksheetwindow.h"

namespace zemtal::report {

namespace {

// Dynamic property set while a capture is under way; a second request made during that time
// returns false and changes nothing.
constexpr char kCapturing[] = "zemtalCapturing";

void setBorderless(QWidget* w, bool on) {
    // Changing window flags hides a shown widget, so visibility, the maximized state and the
    // geometry are saved first and restored afterwards. Nothing happens when the flag already has
    // the wanted value.
    if (w->windowFlags().testFlag(Qt::FramelessWindowHint) == on) return;
    const bool visible = w->isVisible();
    const bool maximized = w->isMaximized();
    const QRect area = w->geometry();
    w->setWindowFlag(Qt::FramelessWindowHint, on);
    if (!visible) return;
    if (maximized) {
        w->showMaximized();
    } else {
        w->setGeometry(area);
        w->show();
    }
}

// Prepares, waits, captures and restores; setMode hides (true) or shows (false) what the
// capture leaves out.
bool capture(QWidget* window, int delayMs, std::function<void(bool)> setMode, CaptureDone captured) {
    if (!window || window->property(kCapturing).toBool()) return false;
    window->setProperty(kCapturing, true);
    // The palette is copied by value into the timer lambda, and that copy is restored after the
    // grab.
    const QPalette before = window->palette();
    QPalette prepared = before;
    prepared.setColor(QPalette::Window, before.color(QPalette::Base));
    window->setPalette(prepared);
    setMode(true);
    setBorderless(window, true);
    QApplication::clipboard()->clear();

    // The timer is a child of the window, so if the window is deleted during the delay, the timer
    // and its lambda go with it and captured never runs.
    auto* timer = new QTimer(window);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer); // a coarse timer may fire up to 5% early
    QObject::connect(timer, &QTimer::timeout, window,
                     [window, timer, before, setMode = std::move(setMode), captured = std::move(captured)] {
                         timer->deleteLater();
                         QApplication::setOverrideCursor(Qt::WaitCursor);
                         QApplication::clipboard()->clear();
                         // The grab happens before the border, the hidden parts and the palette
                         // are restored, and captured receives the image only once all of them are
                         // back.
                         const QImage image = ui::capturePage(window).toImage();
                         setBorderless(window, false);
                         setMode(false);
                         window->setPalette(before);
                         window->setProperty(kCapturing, false);
                         QApplication::restoreOverrideCursor();
                         captured(image);
                     });
    timer->start(delayMs);
    return true;
}

} // namespace

bool captureWorksheet(profile::ProfileWorksheetWindow* window, CaptureDone captured) {
    QPointer<profile::ProfileWorksheetWindow> w(window);
    return capture(
        window, kWorksheetDelayMs,
        [w](bool on) {
            // The QPointer keeps setMode from reaching a window that was deleted between the
            // preparation and the timer.
            if (w) w->setCaptureMode(on);
        },
        std::move(captured));
}

bool captureChart(profile::ProfileChartWindow* window, CaptureDone captured) {
    QPointer<profile::ProfileChartWindow> w(window);
    return capture(
        window, kChartDelayMs,
        [w](bool on) {
            if (w) w->setCaptureMode(on);
        },
        std::move(captured));
}

} // namespace zemtal::report
