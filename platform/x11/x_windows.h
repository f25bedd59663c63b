// Asking the X server about windows, for the stacking of the show and of its guard.
#pragma once

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <vector>
#include <xcb/xcb.h>

namespace platform::x11 {

// A reply of the server's, freed as the library asks.
template <typename T>
using XReply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
XReply<T> ownReply(T* reply) {
    return XReply<T>(reply, &std::free);
}

// 0xAARRGGBB words stored little-endian, as the program's surfaces and pictures hold
// them: whether a window of `visual` and `depth` takes them as they are in Z format.
bool takesSurfacePixels(xcb_connection_t* c, xcb_visualid_t visual, uint8_t depth);

// The root's child that holds `window`: the window itself, or a window manager's
// frame around it; its root goes to `root`. None when the window is gone.
xcb_window_t topOf(xcb_connection_t* c, xcb_window_t window, xcb_window_t* root);

// Mapped, on a mapped parent, and drawn (not an input-only window).
bool viewable(xcb_connection_t* c, xcb_window_t window);

// The root's children, bottom to top; none when the server does not answer.
std::vector<xcb_window_t> stackOf(xcb_connection_t* c, xcb_window_t root);

// Where one of the program's windows belongs on its root: the bases (the show's
// full-screen windows, the guard's covers) lowest, the program's other windows
// (a prompt, a box) over them.
enum class Layer { Base, Over };
using Layers = std::map<xcb_window_t, Layer>;

// Bottom to top on one root: a base first, the bases below every other window of
// `ours`, nothing of another client's that `inSight` says is in sight above the first
// base (asked of those windows only).
bool inOrder(const std::vector<xcb_window_t>& stack, const Layers& ours,
             const std::function<bool(xcb_window_t)>& inSight);

// The windows of `ours` as they are to be raised, one after the other, to come into
// that order: the bases, then the rest, each layer in the order it has on `stack`.
std::vector<xcb_window_t> raiseOrder(const std::vector<xcb_window_t>& stack, const Layers& ours);

// The server paints the window black wherever it shows, so the program keeps no
// picture of it.
void paintBlack(xcb_connection_t* c, xcb_window_t window);

// No window manager handles the window (it must not be mapped yet): it stays where
// the program puts it, above or below, and nobody's close or iconify request to a
// window manager reaches it.
void bypassWindowManager(xcb_connection_t* c, xcb_window_t window);

}  // namespace platform::x11
