#include "wm_hints.h"

#include "platform/x11/x_connection.h"

#include <QWidget>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <xcb/xcb.h>

namespace platform::x11 {

namespace {
// The Motif window-manager hints, which window managers read for buttons and
// functions; Qt leaves the functions to the manager when no button is asked for.
constexpr uint32_t kHintFunctions = 1;
constexpr uint32_t kHintDecorations = 2;
constexpr uint32_t kFunctionMove = 4;
constexpr uint32_t kDecorationBorder = 2;
constexpr uint32_t kDecorationTitle = 8;
constexpr char kMotifHints[] = "_MOTIF_WM_HINTS";
}  // namespace

void titleBarOnlyHints(QWidget* window) {
    xcb_connection_t* c = xConnection();
    if (!c) return;
    const auto id = static_cast<xcb_window_t>(window->winId());
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof kMotifHints - 1, kMotifHints), nullptr);
    if (!atom) return;
    const std::array<uint32_t, 5> hints{kHintFunctions | kHintDecorations, kFunctionMove,
                                        kDecorationBorder | kDecorationTitle, 0, 0};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, atom->atom, atom->atom, 32, hints.size(), hints.data());
    std::free(atom);
    xcb_flush(c);
}

}  // namespace platform::x11
