// The show's pointer, parked out of sight.
#pragma once

#include "saver/core/app_state.h"

namespace morlo::core {

// Sends the pointer beyond the bottom-right corner and remembers where (in twips,
// which lie far beyond the screen's pixels).
void ParkCursor(AppState& state);

}  // namespace morlo::core
