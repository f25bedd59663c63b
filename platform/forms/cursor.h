// The mouse pointer: a show/hide counter as the desktop keeps it, and moving it.
#pragma once

namespace platform::forms {

// Each false hides once more, each true undoes one hide; the pointer shows at >= 0.
// Returns the new display count.
int ShowCursor(bool show);

// Moves the pointer to (x, y) in pixels; the window system keeps it on the screen.
void SetCursorPos(int x, int y);

}  // namespace platform::forms
