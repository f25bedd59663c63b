// Stacking and focus, from the X server's events.
#include "keep_above.h"

#include "platform/x11/x_connection.h"
#include "platform/x11/x_windows.h"

#include <algorithm>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

namespace platform::x11 {

namespace {
// Focus changes come in bursts (out of one window, into another): one look for all.
constexpr int kSettleMs = 10;

void raise(xcb_connection_t* c, xcb_window_t w) {
    const uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(c, w, XCB_CONFIG_WINDOW_STACK_MODE, &above);
}

// The window may be gone already: its error is nobody's business.
void selectQuietly(xcb_connection_t* c, xcb_window_t window, uint32_t mask) {
    xcb_discard_reply(c, xcb_change_window_attributes_checked(c, window, XCB_CW_EVENT_MASK, &mask).sequence);
}

std::vector<StackModel::Child> childrenOf(xcb_connection_t* c, xcb_window_t root) {
    const std::vector<xcb_window_t> stack = stackOf(c, root);
    std::vector<xcb_get_window_attributes_cookie_t> asked;
    for (const xcb_window_t w : stack) asked.push_back(xcb_get_window_attributes(c, w));
    std::vector<StackModel::Child> children;
    for (size_t i = 0; i < stack.size(); ++i) {
        const auto a = ownReply(xcb_get_window_attributes_reply(c, asked[i], nullptr));
        children.push_back({stack[i], a && a->map_state != XCB_MAP_STATE_UNMAPPED});
    }
    return children;
}
}  // namespace

KeepAbove::KeepAbove(Covers covers, ShowWindows showWindows)
    : covers_(std::move(covers)), showWindows_(std::move(showWindows)) {
    soon_.setSingleShot(true);
    soon_.setInterval(kSettleMs);
    connect(&soon_, &QTimer::timeout, this, &KeepAbove::check);
}

KeepAbove::~KeepAbove() {
    readable_.reset();
    if (c_) xcb_disconnect(c_);
}

void KeepAbove::start() {
    if (!xConnection() || c_) return;
    c_ = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c_)) {
        xcb_disconnect(c_);
        c_ = nullptr;
        return;
    }
    // Selected before the tree is asked for, so that no change falls between.
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(c_)); it.rem; xcb_screen_next(&it)) {
        const xcb_window_t id = it.data->root;
        xcb_change_window_attributes(c_, id, XCB_CW_EVENT_MASK, &mask);
        roots_[id].stack.reset(childrenOf(c_, id));
    }
    readable_ = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(c_), QSocketNotifier::Read);
    connect(readable_.get(), &QSocketNotifier::activated, this, &KeepAbove::events);
    check();
}

// Also what came in while a reply was awaited: the socket does not tell of that again.
void KeepAbove::events() {
    for (;;) {
        while (xcb_generic_event_t* e = xcb_poll_for_event(c_)) {
            handle(e);
            std::free(e);
        }
        void* reply = nullptr;
        xcb_generic_error_t* error = nullptr;
        if (!raising_ || !xcb_poll_for_reply(c_, answered_, &reply, &error)) break;
        std::free(reply);
        std::free(error);
        raising_ = false;
        for (auto& [id, root] : roots_) enforce(root);
    }
    xcb_flush(c_);
}

void KeepAbove::check() {
    xcb_connection_t* c = c_;
    if (!c) return;
    known_ = covers_();
    const std::vector<quint32> showWindows = showWindows_();
    watchFocusOf(showWindows);
    for (auto& [id, root] : roots_) root.ours.clear();
    std::vector<xcb_window_t> showTops;
    for (const Cover& cover : known_) {
        // Its focus leaving is told on this connection too.
        if (!focusWatched_.count(cover.window)) selectQuietly(c, cover.window, XCB_EVENT_MASK_FOCUS_CHANGE);
        xcb_window_t root = XCB_NONE;
        const xcb_window_t top = topOf(c, cover.window, &root);
        if (top != XCB_NONE && roots_.count(root)) roots_[root].ours[top] = Layer::Base;
    }
    // One not in sight yet (a window manager about to map its frame) has its place
    // all the same; only one in sight can take the focus.
    for (const quint32 id : showWindows) {
        xcb_window_t root = XCB_NONE;
        const xcb_window_t top = topOf(c, id, &root);
        if (top == XCB_NONE || !roots_.count(root)) continue;
        roots_[root].ours[top] = Layer::Over;
        if (viewable(c, id)) showTops.push_back(id);
    }
    shown_ = std::set<quint32>(showWindows.begin(), showWindows.end());
    const xcb_window_t primary = known_.empty() ? XCB_NONE : known_.front().window;
    const auto focus = ownReply(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    if (focus) {
        bool ours = false;
        if (focus->focus != XCB_NONE && focus->focus != XCB_INPUT_FOCUS_POINTER_ROOT) {
            xcb_window_t root = XCB_NONE;
            const xcb_window_t top = topOf(c, focus->focus, &root);
            const auto it = roots_.find(root);
            ours = it != roots_.end() && it->second.ours.count(top);
            // The show's window in front has the keys, not a cover behind it.
            if (ours && !showTops.empty() && it->second.ours.at(top) == Layer::Base) ours = false;
        }
        const xcb_window_t target = showTops.empty() ? primary : showTops.back();
        if (!ours && target != XCB_NONE) xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, target, XCB_CURRENT_TIME);
    }
    for (auto& [id, root] : roots_) enforce(root);
    xcb_flush(c);
    QTimer::singleShot(0, this, &KeepAbove::events);
}

// Raised in order, then nothing more until the server has answered a question asked
// after the raises: by then it has told of every raise, and the model is the server's
// again. (Judged on each raise's report, the model would show the order half made and
// call for the raises again, for ever.)
void KeepAbove::enforce(Root& root) {
    if (raising_ || root.stack.inOrder(root.ours, [this](uint32_t w) { return drawn(w); })) return;
    for (const uint32_t w : root.stack.raiseOrder(root.ours)) raise(c_, w);
    answered_ = xcb_get_input_focus(c_).sequence;
    raising_ = true;
}

// Asked once per window, and only of one mapped over the covers.
bool KeepAbove::drawn(uint32_t window) {
    const auto it = drawn_.find(window);
    if (it != drawn_.end()) return it->second;
    const auto a = ownReply(xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, window), nullptr));
    const bool io = a && a->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT;
    drawn_[window] = io;
    return io;
}

const KeepAbove::Cover* KeepAbove::cover(uint32_t window) const {
    const auto it = std::find_if(known_.begin(), known_.end(), [window](const Cover& c) { return c.window == window; });
    return it == known_.end() ? nullptr : &*it;
}

void KeepAbove::watchFocusOf(const std::vector<quint32>& windows) {
    xcb_connection_t* c = c_;
    const std::set<quint32> named(windows.begin(), windows.end());
    for (const quint32 w : named)
        if (!focusWatched_.count(w)) selectQuietly(c, w, XCB_EVENT_MASK_FOCUS_CHANGE);
    for (const quint32 w : focusWatched_)
        if (!named.count(w)) selectQuietly(c, w, 0);
    focusWatched_ = named;
}

void KeepAbove::onRoot(const void* message, Root& root, uint32_t rootId) {
    xcb_connection_t* c = c_;
    bool known = true;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    switch (event->response_type & 0x7F) {
    case XCB_CREATE_NOTIFY:
        root.stack.created(static_cast<const xcb_create_notify_event_t*>(message)->window);
        break;
    case XCB_DESTROY_NOTIFY: {
        const xcb_window_t w = static_cast<const xcb_destroy_notify_event_t*>(message)->window;
        root.stack.destroyed(w);
        drawn_.erase(w);
        if (cover(w) && coverGone) coverGone(w);
        break;
    }
    case XCB_MAP_NOTIFY:
        known = root.stack.mapped(static_cast<const xcb_map_notify_event_t*>(message)->window, true);
        break;
    case XCB_UNMAP_NOTIFY: {
        const xcb_window_t w = static_cast<const xcb_unmap_notify_event_t*>(message)->window;
        known = root.stack.mapped(w, false);
        if (cover(w)) xcb_map_window(c, w);
        break;
    }
    case XCB_REPARENT_NOTIFY: {
        const auto* r = static_cast<const xcb_reparent_notify_event_t*>(message);
        if (r->parent == rootId) {
            root.stack.created(r->window);
        } else {
            root.stack.destroyed(r->window);
            if (const Cover* k = cover(r->window)) {
                xcb_reparent_window(c, r->window, rootId, static_cast<int16_t>(k->place.x()),
                                    static_cast<int16_t>(k->place.y()));
                xcb_map_window(c, r->window);
            }
        }
        // A window manager framing one of the show's windows gives it a new top, to be
        // known before the frame is mapped.
        if (shown_.count(r->window)) {
            check();
            return;
        }
        break;
    }
    case XCB_CONFIGURE_NOTIFY: {
        const auto* e = static_cast<const xcb_configure_notify_event_t*>(message);
        known = root.stack.restacked(e->window, e->above_sibling);
        if (const Cover* k = cover(e->window); k && QRect(e->x, e->y, e->width, e->height) != k->place) {
            const uint32_t place[] = {static_cast<uint32_t>(k->place.x()), static_cast<uint32_t>(k->place.y()),
                                      static_cast<uint32_t>(k->place.width()),
                                      static_cast<uint32_t>(k->place.height())};
            xcb_configure_window(c, e->window,
                                 XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                                     XCB_CONFIG_WINDOW_HEIGHT,
                                 place);
        }
        break;
    }
    case XCB_CIRCULATE_NOTIFY: {
        const auto* e = static_cast<const xcb_circulate_notify_event_t*>(message);
        known = root.stack.circulated(e->window, e->place == XCB_PLACE_ON_TOP);
        break;
    }
    default: return;
    }
    // A window the model never heard of: an event went past it (one that came while
    // the tree was first asked for). Asked anew rather than guessed.
    if (!known) root.stack.reset(childrenOf(c, rootId));
    enforce(root);
}

void KeepAbove::handle(const xcb_generic_event_t* event) {
    const uint8_t type = event->response_type & 0x7F;
    if (type == XCB_FOCUS_OUT) {
        const uint8_t mode = reinterpret_cast<const xcb_focus_out_event_t*>(event)->mode;
        // A grab taken or let go moves no focus.
        if (mode == XCB_NOTIFY_MODE_NORMAL || mode == XCB_NOTIFY_MODE_WHILE_GRABBED) soon_.start();
        return;
    }
    // The root's substructure events name the root as their event window; all but
    // the create event, whose first field is the parent.
    uint32_t on = 0;
    switch (type) {
    case XCB_CREATE_NOTIFY: on = reinterpret_cast<const xcb_create_notify_event_t*>(event)->parent; break;
    case XCB_DESTROY_NOTIFY:
    case XCB_MAP_NOTIFY:
    case XCB_UNMAP_NOTIFY:
    case XCB_REPARENT_NOTIFY:
    case XCB_CONFIGURE_NOTIFY:
    case XCB_CIRCULATE_NOTIFY: on = reinterpret_cast<const xcb_map_notify_event_t*>(event)->event; break;
    default: return;
    }
    const auto it = roots_.find(on);
    if (it == roots_.end()) return;
    if (type != XCB_CREATE_NOTIFY && reinterpret_cast<const xcb_map_notify_event_t*>(event)->window == on) return;
    onRoot(event, it->second, on);
}

}  // namespace platform::x11
