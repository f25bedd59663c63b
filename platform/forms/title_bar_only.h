// A dialog with no control box: under a window manager it keeps its title bar and
// border, with no minimise, maximise or close button and no window menu, and the
// manager offers no way to close, resize or minimise it. Without X it does nothing.
#pragma once

class QWidget;

namespace platform::forms {

// Call before the window is first shown.
void titleBarOnly(QWidget* window);

}  // namespace platform::forms
