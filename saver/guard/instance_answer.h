// A later start of the program asks the running one to raise its window: the guard
// raises its primary cover, which has the program's caption.
#pragma once

namespace morlo::guard {

// False when no such window is up.
bool raiseCaptionWindow();

}  // namespace morlo::guard
