// The shared wait: lets window events run for a number of seconds, unless the show
// is aborted, StopPause is set, or another wait is already running.
#pragma once

#include "saver/core/app_state.h"

#include <functional>

namespace morlo::core {

// Seconds since midnight, with fractions.
using DayClock = std::function<double()>;
double secondsSinceMidnight();

void Pause(AppState& state, double seconds, const DayClock& clock = secondsSinceMidnight);

}  // namespace morlo::core
