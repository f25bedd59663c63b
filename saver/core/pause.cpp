/*
 * Waits by running the event loop until the clock has advanced far enough or a flag ends the wait.
 */
#include "pause.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTime>
#include <QTimer>

namespace morlo::core {

double secondsSinceMidnight() { return QTime::currentTime().msecsSinceStartOfDay() / 1000.0; }

void Pause(AppState& state, double seconds, const DayClock& clock) {
    auto& f = state.flags;
    if (f.ShowAborted || seconds <= 0 || f.PauseBusy) return;
    f.PauseBusy = true;
    constexpr double day = 24 * 60 * 60;
    double start = clock();
    double elapsed = 0;
    // Regular wake-ups let the loop sleep in the event queue instead of spinning.
    QTimer wake;
    wake.start(20);
    while (elapsed < seconds && !f.StopPause) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        // The events just handled may have set either flag.
        if (f.ShowAborted || f.StopPause) break;
        const double now = clock();
        // Past midnight the clock restarts: start 86399 and now 1 make start -1 and elapsed 2.
        if (now < start) start -= day;
        elapsed = now - start;
    }
    f.PauseBusy = false;
}

}  // namespace morlo::core
