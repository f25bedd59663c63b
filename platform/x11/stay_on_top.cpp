#include "stay_on_top.h"

#include "platform/x11/x_connection.h"
#include "platform/x11/x_windows.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <map>
#include <xcb/xcb.h>

namespace platform::x11 {

namespace {

// The program's windows on one root, by their top.
struct Ours {
    Layers layers;
    std::map<xcb_window_t, QWindow*> windows;
};
using Stacks = std::map<xcb_window_t, Ours>;

// A window the show opened: the prompt, a box, or a window opened from those.
bool openedBy(const QWidget* w, const std::vector<QWindow*>& bases) {
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (std::find(bases.begin(), bases.end(), p->windowHandle()) != bases.end()) return true;
    return false;
}

// A window another program maps may take the keyboard focus, even beneath the show:
// the focus goes back to the program's window that should have it (the prompt or a
// box when one is up, else the show), so that typing reaches it.
void keepFocus(xcb_connection_t* c, const Stacks& byRoot, const std::vector<QWindow*>& bases) {
    const auto focus = ownReply(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    if (!focus) return;
    if (focus->focus != XCB_NONE && focus->focus != XCB_INPUT_FOCUS_POINTER_ROOT) {
        xcb_window_t root = XCB_NONE;
        const xcb_window_t top = topOf(c, focus->focus, &root);
        const auto stack = byRoot.find(root);
        if (stack != byRoot.end() && stack->second.layers.count(top)) return;
    }
    const QWidget* modal = QApplication::activeModalWidget();
    QWindow* target = modal && modal->isVisible() ? modal->windowHandle() : nullptr;
    if (!target && !bases.empty()) target = bases.back();
    if (!target || !target->isVisible()) return;
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, static_cast<xcb_window_t>(target->winId()), XCB_CURRENT_TIME);
}
}  // namespace

StayOnTop::StayOnTop(QObject* parent) : QObject(parent), watch_([this] { check(); }) {}

void StayOnTop::start(Windows bases) {
    bases_ = std::move(bases);
    if (!watch_.start()) bases_ = nullptr;
}

void StayOnTop::stop() {
    watch_.stop();
    bases_ = nullptr;
}

void StayOnTop::check() {
    xcb_connection_t* c = xConnection();
    if (!c || !bases_) return;
    const std::vector<QWindow*> bases = bases_();
    Stacks byRoot;
    const auto place = [&](QWindow* w, Layer layer) {
        xcb_window_t root = XCB_NONE;
        const xcb_window_t top = topOf(c, static_cast<xcb_window_t>(w->winId()), &root);
        if (top == XCB_NONE) return;
        byRoot[root].layers[top] = layer;
        byRoot[root].windows[top] = w;
    };
    for (QWindow* w : bases)
        if (w && w->isVisible()) place(w, Layer::Base);
    // Other windows of the program (the setup window behind a show started from it)
    // count as any other program's.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->testAttribute(Qt::WA_WState_Created) && openedBy(w, bases))
            place(w->windowHandle(), Layer::Over);
    keepFocus(c, byRoot, bases);
    for (const auto& [root, ours] : byRoot) {
        const std::vector<xcb_window_t> stack = stackOf(c, root);
        if (inOrder(stack, ours.layers, [c](xcb_window_t w) { return viewable(c, w); })) continue;
        for (const xcb_window_t w : raiseOrder(stack, ours.layers)) ours.windows.at(w)->raise();
    }
    xcb_flush(c);
}

}  // namespace platform::x11
