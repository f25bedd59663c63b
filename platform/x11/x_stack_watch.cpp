#include "x_stack_watch.h"

#include "x_connection.h"
#include "x_windows.h"

#include <QCoreApplication>
#include <xcb/xcb.h>

namespace platform::x11 {

namespace {
// Long enough to take a mapped window's events, or the raises of all the program's
// windows, as one; short enough that nobody sees the other window.
constexpr int kSettleMs = 10;

// The window may be gone already: its error is nobody's business.
void selectQuietly(xcb_connection_t* c, xcb_window_t window, uint32_t mask) {
    xcb_discard_reply(c, xcb_change_window_attributes_checked(c, window, XCB_CW_EVENT_MASK, &mask).sequence);
}
}  // namespace

XStackWatch::XStackWatch(std::function<void()> changed) : changed_(std::move(changed)) {
    soon_.setSingleShot(true);
    soon_.setInterval(kSettleMs);
    QObject::connect(&soon_, &QTimer::timeout, [this] { changed_(); });
}

XStackWatch::~XStackWatch() { stop(); }

bool XStackWatch::start() {
    xcb_connection_t* c = xConnection();
    if (!c) return false;
    if (roots_.empty()) {
        for (auto it = xcb_setup_roots_iterator(xcb_get_setup(c)); it.rem; xcb_screen_next(&it)) {
            const xcb_window_t root = it.data->root;
            const auto a = ownReply(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, root), nullptr));
            if (!a) continue;
            const uint32_t mask = a->your_event_mask | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
            xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
            roots_[root] = a->your_event_mask;
        }
        xcb_flush(c);
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    soon();
    return true;
}

void XStackWatch::stop() {
    soon_.stop();
    if (roots_.empty()) return;
    if (auto* app = QCoreApplication::instance()) app->removeNativeEventFilter(this);
    if (xcb_connection_t* c = xConnection()) {
        for (const auto& [root, mask] : roots_) xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
        for (const quint32 window : foreign_) selectQuietly(c, window, 0);
        xcb_flush(c);
    }
    roots_.clear();
    foreign_.clear();
}

void XStackWatch::watchFocusOf(const std::vector<quint32>& windows) {
    xcb_connection_t* c = xConnection();
    if (!c || roots_.empty()) return;
    const std::set<quint32> named(windows.begin(), windows.end());
    for (const quint32 window : named)
        if (!foreign_.count(window)) selectQuietly(c, window, XCB_EVENT_MASK_FOCUS_CHANGE);
    for (const quint32 window : foreign_)
        if (!named.count(window)) selectQuietly(c, window, 0);
    foreign_ = named;
    xcb_flush(c);
}

void XStackWatch::soon() {
    if (!soon_.isActive()) soon_.start();
}

bool XStackWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    auto onRoot = [this](xcb_window_t window) {
        if (roots_.count(window)) soon();
    };
    switch (event->response_type & 0x7F) {
    case XCB_MAP_NOTIFY: onRoot(reinterpret_cast<const xcb_map_notify_event_t*>(event)->event); break;
    case XCB_REPARENT_NOTIFY: onRoot(reinterpret_cast<const xcb_reparent_notify_event_t*>(event)->event); break;
    case XCB_CIRCULATE_NOTIFY: onRoot(reinterpret_cast<const xcb_circulate_notify_event_t*>(event)->event); break;
    case XCB_CONFIGURE_NOTIFY: {
        const auto* configure = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
        const auto root = roots_.find(configure->event);
        if (root == roots_.end() || configure->window == configure->event) break;
        soon();
        // Qt takes any configure reported to a root for a change of the screens and
        // sets them all up anew; one that comes only because of this watch is kept
        // from it.
        return !(root->second & XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY);
    }
    case XCB_FOCUS_OUT: {
        const uint8_t mode = reinterpret_cast<const xcb_focus_out_event_t*>(event)->mode;
        // A grab taken or let go moves no focus.
        if (mode == XCB_NOTIFY_MODE_NORMAL || mode == XCB_NOTIFY_MODE_WHILE_GRABBED) soon();
        break;
    }
    default: break;
    }
    return false;
}

}  // namespace platform::x11
