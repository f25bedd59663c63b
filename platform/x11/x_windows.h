// Asking the X server about windows, for the stacking of the show and of its guard.
#pragma once

#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

namespace platform::forms {

// A reply of the server's, freed as the library asks.
template <typename T>
using XReply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
XReply<T> ownReply(T* reply) {
    return XReply<T>(reply, &std::free);
}

// The root's child that holds `window`: the window itself, or a window manager's
// frame around it; its root goes to `root`. None when the window is gone.
xcb_window_t topOf(xcb_connection_t* c, xcb_window_t window, xcb_window_t* root);

// Mapped, on a mapped parent, and drawn (not an input-only window).
bool viewable(xcb_connection_t* c, xcb_window_t window);

}  // namespace platform::forms
