#include "display_probe.h"

#include <xcb/xcb.h>

namespace platform::x11 {

std::optional<QString> displayProbeFault(const QString& display) {
    xcb_connection_t* c = xcb_connect(display.toLocal8Bit().constData(), nullptr);
    const int error = xcb_connection_has_error(c);
    xcb_disconnect(c);
    switch (error) {
    case 0: return std::nullopt;
    case XCB_CONN_CLOSED_PARSE_ERR: return QStringLiteral("not a display name");
    case XCB_CONN_CLOSED_INVALID_SCREEN: return QStringLiteral("the server has no such screen");
    case XCB_CONN_CLOSED_MEM_INSUFFICIENT: return QStringLiteral("out of memory");
    default: return QStringLiteral("no X server answers there, or it refuses this user");
    }
}

}  // namespace platform::x11
