/*
 * Tries a connection to a named display and puts a failure into words, keeping the connection
 * object until the next try or destruction.
 */
#include "display_probe.h"

#include <xcb/xcb.h>

namespace platform::x11 {

DisplayProbe::~DisplayProbe() {
    if (connection_) xcb_disconnect(connection_);
}

std::optional<QString> DisplayProbe::fault(const QString& display) {
    if (connection_) xcb_disconnect(connection_);
    // xcb_connect returns an object even on failure, so the error is asked for separately and
    // xcb_disconnect is still due.
    connection_ = xcb_connect(display.toLocal8Bit().constData(), nullptr);
    switch (xcb_connection_has_error(connection_)) {
    case 0: return std::nullopt;
    case XCB_CONN_CLOSED_PARSE_ERR: return QStringLiteral("not a display name");
    case XCB_CONN_CLOSED_INVALID_SCREEN: return QStringLiteral("the server has no such screen");
    case XCB_CONN_CLOSED_MEM_INSUFFICIENT: return QStringLiteral("out of memory");
    default: return QStringLiteral("no X server answers there, or it refuses this user");
    }
}

}  // namespace platform::x11
