#include "stay_on_top.h"

#include "platform/x11/x_connection.h"
#include "platform/x11/x_windows.h"

#include <QApplication>
#include <QWidget>
#include <algorithm>
#include <map>
#include <xcb/xcb.h>

namespace morlo::show {

namespace {

using platform::forms::ownReply;
using platform::forms::topOf;
using platform::forms::viewable;

struct Placed {
    QWidget* widget;
    bool base;
};

// Bottom to top on one root: a base first, bases below every other window of the
// program, nothing of another client's in sight above them.
bool inOrder(xcb_connection_t* c, const std::vector<xcb_window_t>& stack,
             const std::map<xcb_window_t, Placed>& ours) {
    bool started = false;
    bool seenOther = false;
    for (const xcb_window_t child : stack) {
        const auto it = ours.find(child);
        if (it == ours.end()) {
            if (started && viewable(c, child)) return false;
            continue;
        }
        if (!it->second.base) {
            if (!started) return false;
            seenOther = true;
        } else {
            if (seenOther) return false;
            started = true;
        }
    }
    return true;
}

using Stacks = std::map<xcb_window_t, std::map<xcb_window_t, Placed>>;

// A window the show opened: the prompt, a box, or a window opened from those.
bool openedBy(const QWidget* w, const std::vector<QWidget*>& bases) {
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (std::find(bases.begin(), bases.end(), p) != bases.end()) return true;
    return false;
}

// A window another program maps may take the keyboard focus, even beneath the show:
// the focus goes back to the program's window that should have it (the prompt or a
// box when one is up, else the show), so that typing reaches it.
void keepFocus(xcb_connection_t* c, const Stacks& byRoot, const std::vector<QWidget*>& bases) {
    const auto focus = ownReply(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    if (!focus) return;
    if (focus->focus != XCB_NONE && focus->focus != XCB_INPUT_FOCUS_POINTER_ROOT) {
        xcb_window_t root = XCB_NONE;
        const xcb_window_t top = topOf(c, focus->focus, &root);
        const auto stack = byRoot.find(root);
        if (stack != byRoot.end() && stack->second.count(top)) return;
    }
    QWidget* target = QApplication::activeModalWidget();
    if ((!target || !target->isVisible()) && !bases.empty()) target = bases.back();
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
    xcb_connection_t* c = platform::forms::XConnection();
    if (!c || !bases_) return;
    const std::vector<QWidget*> bases = bases_();
    Stacks byRoot;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || !w->testAttribute(Qt::WA_WState_Created)) continue;
        const bool base = std::find(bases.begin(), bases.end(), w) != bases.end();
        // Other windows of the program (the setup window behind a show started from
        // it) count as any other program's.
        if (!base && !openedBy(w, bases)) continue;
        xcb_window_t root = XCB_NONE;
        const xcb_window_t top = topOf(c, static_cast<xcb_window_t>(w->winId()), &root);
        if (top == XCB_NONE) continue;
        byRoot[root][top] = {w, base};
    }
    keepFocus(c, byRoot, bases);
    for (const auto& [root, ours] : byRoot) {
        const auto tree = ownReply(xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr));
        if (!tree) continue;
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        const std::vector<xcb_window_t> stack(children, children + xcb_query_tree_children_length(tree.get()));
        if (inOrder(c, stack, ours)) continue;
        for (const bool base : {true, false})
            for (const xcb_window_t child : stack)
                if (const auto it = ours.find(child); it != ours.end() && it->second.base == base)
                    it->second.widget->raise();
    }
    xcb_flush(c);
}

}  // namespace morlo::show
