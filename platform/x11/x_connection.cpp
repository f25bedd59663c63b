/*
 * Borrows Qt's own xcb connection; null also while no application object exists.
 */
#include "x_connection.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

namespace platform::x11 {

xcb_connection_t* xConnection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

}  // namespace platform::x11
