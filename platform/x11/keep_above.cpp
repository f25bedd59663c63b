// Stacking and focus, straight from the X server.
#include "keep_above.h"

#include "platform/x11/x_connection.h"
#include "platform/x11/x_windows.h"

#include <QWidget>
#include <map>
#include <xcb/xcb.h>

namespace platform::x11 {

namespace {
void raise(xcb_connection_t* c, xcb_window_t w) {
    const uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(c, w, XCB_CONFIG_WINDOW_STACK_MODE, &above);
}
}  // namespace

KeepAbove::KeepAbove(Covers covers, ShowWindows showWindows)
    : covers_(std::move(covers)), showWindows_(std::move(showWindows)), watch_([this] { check(); }) {}

void KeepAbove::start() { watch_.start(); }

void KeepAbove::check() {
    xcb_connection_t* c = XConnection();
    if (!c) return;
    // The show's windows are another client's: the focus leaving them is reported
    // only to whoever asks.
    watch_.watchFocusOf(showWindows_());
    std::map<xcb_window_t, Layers> byRoot;
    std::vector<xcb_window_t> showTops;
    xcb_window_t primary = XCB_NONE;
    for (QWidget* w : covers_()) {
        if (!w->isVisible()) continue;
        xcb_window_t root = XCB_NONE;
        const xcb_window_t top = topOf(c, static_cast<xcb_window_t>(w->winId()), &root);
        if (top == XCB_NONE) continue;
        byRoot[root][top] = Layer::Base;
        if (primary == XCB_NONE) primary = static_cast<xcb_window_t>(w->winId());
    }
    for (const quint32 id : showWindows_()) {
        xcb_window_t root = XCB_NONE;
        const xcb_window_t top = topOf(c, id, &root);
        if (top == XCB_NONE || !viewable(c, id)) continue;
        byRoot[root][top] = Layer::Over;
        showTops.push_back(id);
    }
    const auto focus = ownReply(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    if (focus) {
        bool ours = false;
        if (focus->focus != XCB_NONE && focus->focus != XCB_INPUT_FOCUS_POINTER_ROOT) {
            xcb_window_t root = XCB_NONE;
            const xcb_window_t top = topOf(c, focus->focus, &root);
            const auto stack = byRoot.find(root);
            ours = stack != byRoot.end() && stack->second.count(top);
            // The show's window in front has the keys, not a cover behind it.
            if (ours && !showTops.empty() && stack->second.at(top) == Layer::Base) ours = false;
        }
        const xcb_window_t target = showTops.empty() ? primary : showTops.back();
        if (!ours && target != XCB_NONE) xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, target, XCB_CURRENT_TIME);
    }
    for (const auto& [root, ours] : byRoot) {
        const std::vector<xcb_window_t> stack = stackOf(c, root);
        if (!inOrder(c, stack, ours)) raiseInOrder(stack, ours, [c](xcb_window_t w) { raise(c, w); });
    }
    xcb_flush(c);
}

}  // namespace platform::x11
