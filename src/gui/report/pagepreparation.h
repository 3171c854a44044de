#pragma once
// The preparation of a profile window for its capture, shared by printing and the Word
// export: the commands, the interpretation panel (and on the worksheet the title and the
// unanswered count) hidden, the background in the window colour, the border removed and
// the clipboard cleared; after the repaint delay the window is captured, its border and
// everything hidden come back, and the capture is handed on.
#include <QImage>
#include <functional>

namespace zemtal::profile {
class ProfileWorksheetWindow;
class ProfileChartWindow;
} // namespace zemtal::profile

namespace zemtal::report {

// Delays between the preparation and the capture.
inline constexpr int kWorksheetDelayMs = 500;
inline constexpr int kChartDelayMs = 700;

// `captured` runs after the delay, with the window restored; it does not run when the
// window is gone by then. False (and nothing done) while a capture of the window is
// already under way.
using CaptureDone = std::function<void(const QImage& capture)>;
bool captureWorksheet(profile::ProfileWorksheetWindow* window, CaptureDone captured);
bool captureChart(profile::ProfileChartWindow* window, CaptureDone captured);

} // namespace zemtal::report
