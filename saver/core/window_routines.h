// Small routines several windows share: centring a window, parking the pointer.
#pragma once

#include "saver/core/app_state.h"

class QWidget;

namespace morlo::core {

// Twips per pixel at 96 dpi.
constexpr int kTwipsPerPixel = 15;

// Middle of the primary screen; a window larger than the screen is pinned to the
// top-left corner; a minimised or maximised window stays where it is.
void CenterForm(QWidget* window);

// Sends the pointer beyond the bottom-right corner and remembers where (in twips,
// which lie far beyond the screen's pixels).
void ParkCursor(AppState& state);

}  // namespace morlo::core
