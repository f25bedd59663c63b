#include "real_input.h"

#include "platform/x11/x_connection.h"
#include "platform/x11/x_windows.h"

#include <QCoreApplication>
#include <cstring>
#include <xcb/xcb.h>

namespace platform::x11 {

namespace {
constexpr uint8_t kSent = 0x80;

uint32_t atom(xcb_connection_t* c, const char* name) {
    const auto reply =
        ownReply(xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : 0;
}
}  // namespace

bool refused(const void* message, uint32_t protocols, uint32_t deleteWindow) {
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const uint8_t type = event->response_type & ~kSent;
    if (type == XCB_CLIENT_MESSAGE) {
        const auto* m = static_cast<const xcb_client_message_event_t*>(message);
        return protocols != 0 && m->type == protocols && m->format == 32 && m->data.data32[0] == deleteWindow;
    }
    if (!(event->response_type & kSent)) return false;
    switch (type) {
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE:
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE:
    case XCB_MOTION_NOTIFY:
    case XCB_ENTER_NOTIFY:
    case XCB_LEAVE_NOTIFY:
    case XCB_FOCUS_IN:
    case XCB_FOCUS_OUT: return true;
    default: return false;
    }
}

RealInputOnly::RealInputOnly() {
    xcb_connection_t* c = xConnection();
    if (!c) return;
    protocols_ = atom(c, "WM_PROTOCOLS");
    deleteWindow_ = atom(c, "WM_DELETE_WINDOW");
    QCoreApplication::instance()->installNativeEventFilter(this);
    installed_ = true;
}

RealInputOnly::~RealInputOnly() {
    if (installed_ && QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool RealInputOnly::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    return eventType == "xcb_generic_event_t" && refused(message, protocols_, deleteWindow_);
}

}  // namespace platform::x11
