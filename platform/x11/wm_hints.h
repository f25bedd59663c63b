// The window-manager hints Qt does not set itself.
#pragma once

class QWidget;

namespace platform::x11 {

// Asks the window manager for a border and a title bar and, of its functions, only
// moving: no way to close, resize or minimise the window. Without X it does nothing.
void titleBarOnlyHints(QWidget* window);

}  // namespace platform::x11
