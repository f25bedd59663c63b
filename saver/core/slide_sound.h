// The wave sound of a slide: the slide's own in a playlist show, else the chosen
// file of the sound directory; played to its end, skipped silently when missing.
#pragma once

#include "saver/core/app_state.h"

namespace morlo::core {

void PlaySlideSound(AppState& state);

}  // namespace morlo::core
