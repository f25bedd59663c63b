// The program's connection to the X server, the one Qt holds, for the few things Qt
// does not do itself (grabs held through dialogs, stacking, window-manager hints).
#pragma once

struct xcb_connection_t;

namespace platform::x11 {

// Null without an X display (the offscreen platform of the tests, Wayland).
xcb_connection_t* xConnection();

}  // namespace platform::x11
