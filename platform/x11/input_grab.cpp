#include "input_grab.h"

#include "platform/x11/x_connection.h"

#include <QWidget>
#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

namespace platform::x11 {

namespace {
// Within a fifth of a second of another client letting go, the show holds again.
constexpr int kRetryMs = 150;

constexpr uint16_t kPointerEvents =
    XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION |
    XCB_EVENT_MASK_ENTER_WINDOW | XCB_EVENT_MASK_LEAVE_WINDOW;

template <typename Reply>
bool granted(Reply* reply) {
    const std::unique_ptr<Reply, decltype(&std::free)> owned(reply, &std::free);
    return owned && owned->status == XCB_GRAB_STATUS_SUCCESS;
}
}  // namespace

InputGrab::InputGrab(QObject* parent) : QObject(parent) {
    retry_.setInterval(kRetryMs);
    connect(&retry_, &QTimer::timeout, this, &InputGrab::attempt);
}

InputGrab::~InputGrab() { stop(); }

void InputGrab::start(QWidget* window) {
    if (!XConnection() || !window) return;
    window_ = window;
    attempt();
    retry_.start();
}

void InputGrab::stop() {
    retry_.stop();
    xcb_connection_t* c = XConnection();
    if (c && window_) {
        if (keyboard_) xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
        if (pointer_) xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
        xcb_flush(c);
    }
    window_ = nullptr;
    keyboard_ = false;
    pointer_ = false;
}

// Owner events on: a key or click meant for one of the program's windows goes to
// it as usual; only what would go to another client comes to the show instead.
// Asking again while held changes nothing, so every tick asks.
void InputGrab::attempt() {
    xcb_connection_t* c = XConnection();
    if (!c || !window_) return;
    const auto w = static_cast<xcb_window_t>(window_->winId());
    const auto keyboard =
        xcb_grab_keyboard(c, 1, w, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    const auto pointer = xcb_grab_pointer(c, 1, w, kPointerEvents, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC,
                                          XCB_NONE, XCB_NONE, XCB_CURRENT_TIME);
    keyboard_ = granted(xcb_grab_keyboard_reply(c, keyboard, nullptr));
    pointer_ = granted(xcb_grab_pointer_reply(c, pointer, nullptr));
}

}  // namespace platform::x11
