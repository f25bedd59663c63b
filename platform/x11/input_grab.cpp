#include "input_grab.h"

#include "platform/x11/x_connection.h"
#include "platform/x11/x_windows.h"

#include <QCoreApplication>
#include <QWindow>
#include <xcb/xcb.h>

namespace platform::x11 {

namespace {
constexpr int kRetryMs = 100;

constexpr uint16_t kPointerEvents =
    XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION |
    XCB_EVENT_MASK_ENTER_WINDOW | XCB_EVENT_MASK_LEAVE_WINDOW;
// On the root, only to hear of the grabs' ends.
constexpr uint32_t kWatch = XCB_EVENT_MASK_FOCUS_CHANGE | XCB_EVENT_MASK_ENTER_WINDOW | XCB_EVENT_MASK_LEAVE_WINDOW;

template <typename Reply>
bool granted(Reply* reply) {
    const auto owned = ownReply(reply);
    return owned && owned->status == XCB_GRAB_STATUS_SUCCESS;
}

xcb_window_t defaultRoot(xcb_connection_t* c) {
    const auto it = xcb_setup_roots_iterator(xcb_get_setup(c));
    return it.rem ? it.data->root : XCB_NONE;
}
}  // namespace

InputGrab::InputGrab(QObject* parent) : QObject(parent) {
    retry_.setInterval(kRetryMs);
    connect(&retry_, &QTimer::timeout, this, &InputGrab::attempt);
}

InputGrab::~InputGrab() { stop(); }

void InputGrab::start(Targets targets) {
    xcb_connection_t* c = xConnection();
    if (!c || started_) return;
    targets_ = std::move(targets);
    root_ = defaultRoot(c);
    const auto a = ownReply(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, root_), nullptr));
    rootMask_ = a ? a->your_event_mask : 0;
    const uint32_t mask = rootMask_ | kWatch;
    xcb_change_window_attributes(c, root_, XCB_CW_EVENT_MASK, &mask);
    QCoreApplication::instance()->installNativeEventFilter(this);
    started_ = true;
    attempt();
}

void InputGrab::stop() {
    retry_.stop();
    if (!started_) return;
    started_ = false;
    if (auto* app = QCoreApplication::instance()) app->removeNativeEventFilter(this);
    if (xcb_connection_t* c = xConnection()) {
        if (keyboard_) xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
        if (pointer_) xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
        xcb_change_window_attributes(c, root_, XCB_CW_EVENT_MASK, &rootMask_);
        xcb_flush(c);
    }
    keyboard_ = false;
    pointer_ = false;
}

// Owner events on: a key or click meant for one of the program's windows goes to
// it as usual; the rest comes to the root, and from there to the targets.
void InputGrab::attempt() {
    xcb_connection_t* c = xConnection();
    if (!c || !started_) return;
    const bool wasKeyboard = keyboard_;
    const bool wasPointer = pointer_;
    const auto keyboard = keyboard_ ? xcb_grab_keyboard_cookie_t{}
                                    : xcb_grab_keyboard(c, 1, root_, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC,
                                                        XCB_GRAB_MODE_ASYNC);
    const auto pointer = pointer_ ? xcb_grab_pointer_cookie_t{}
                                  : xcb_grab_pointer(c, 1, root_, kPointerEvents, XCB_GRAB_MODE_ASYNC,
                                                     XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, XCB_CURRENT_TIME);
    if (!keyboard_) keyboard_ = granted(xcb_grab_keyboard_reply(c, keyboard, nullptr));
    if (!pointer_) pointer_ = granted(xcb_grab_pointer_reply(c, pointer, nullptr));
    if (held())
        retry_.stop();
    else if (!retry_.isActive())
        retry_.start();
    if ((keyboard_ != wasKeyboard || pointer_ != wasPointer) && changed) changed();
}

void InputGrab::ended(bool keyboard) {
    bool& held = keyboard ? keyboard_ : pointer_;
    if (held) {
        held = false;
        if (changed) changed();
    }
    attempt();
}

// The event becomes the target's own, at the same place on the screen.
bool InputGrab::handOn(void* message, bool key) {
    // Key, button and motion events share this layout.
    auto* e = static_cast<xcb_key_press_event_t*>(message);
    if (e->event != root_) return false;
    const QPoint global(e->root_x, e->root_y);
    QWindow* target = key ? (targets_.keys ? targets_.keys() : nullptr)
                          : (targets_.pointer && e->same_screen ? targets_.pointer(global) : nullptr);
    if (!target) return true;
    const QPoint origin = target->mapToGlobal(QPoint(0, 0));
    e->event = static_cast<xcb_window_t>(target->winId());
    e->child = XCB_NONE;
    e->event_x = static_cast<int16_t>(global.x() - origin.x());
    e->event_y = static_cast<int16_t>(global.y() - origin.y());
    e->same_screen = 1;
    return false;
}

bool InputGrab::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (!started_ || eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    switch (event->response_type & 0x7F) {
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE: return handOn(message, true);
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE:
    case XCB_MOTION_NOTIFY: return handOn(message, false);
    // The server ends a grab with focus (keyboard) or crossing (pointer) events in
    // "ungrab" mode, wherever the focus or the pointer was: one of the program's
    // windows or the root. While the program holds a grab nobody else has one to
    // end; while it waits, another client has just let go.
    case XCB_FOCUS_IN:
    case XCB_FOCUS_OUT: {
        const auto* f = static_cast<const xcb_focus_in_event_t*>(message);
        if (f->mode == XCB_NOTIFY_MODE_UNGRAB) ended(true);
        return f->event == root_;
    }
    case XCB_ENTER_NOTIFY:
    case XCB_LEAVE_NOTIFY: {
        const auto* n = static_cast<const xcb_enter_notify_event_t*>(message);
        if (n->mode == XCB_NOTIFY_MODE_UNGRAB) ended(false);
        return n->event == root_;
    }
    default: return false;
    }
}

}  // namespace platform::x11
