#include "host_window.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>
#include <cstdlib>
#include <xcb/xcb.h>

namespace platform::x11 {

namespace {

xcb_connection_t* connection() {
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// The screen number DISPLAY names (":0.1" is screen 1), else 0.
int defaultScreen() {
    const QByteArray display = qgetenv("DISPLAY");
    const qsizetype colon = display.lastIndexOf(':');
    const qsizetype dot = display.indexOf('.', colon);
    if (colon < 0 || dot < 0) return 0;
    bool ok = false;
    const int screen = display.mid(dot + 1).toInt(&ok);
    return ok ? screen : 0;
}

xcb_window_t rootWindow(xcb_connection_t* c) {
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = defaultScreen(); i > 0 && it.rem > 1; --i) xcb_screen_next(&it);
    return it.rem > 0 ? it.data->root : 0;
}

}  // namespace

HostWindow::HostWindow(quint32 id, QObject* parent) : QObject(parent) {
    xcb_connection_t* c = connection();
    if (!c) return;
    const xcb_window_t root = rootWindow(c);
    id_ = id == 0 ? root : id;
    root_ = id_ == root;
    if (id_ == 0) return;
    // Qt's own interest in the window (it watches the root) is kept; structure
    // events are added to it. Asked before the size, so no change falls between.
    // A window that is not there is an answer here, not an error for Qt to print.
    xcb_generic_error_t* error = nullptr;
    auto* attributes = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, id_), &error);
    free(error);
    if (!attributes) return;
    const uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    free(attributes);
    xcb_change_window_attributes(c, id_, XCB_CW_EVENT_MASK, &mask);
    auto* geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, id_), &error);
    free(error);
    if (!geometry) return;
    size_ = QSize(geometry->width, geometry->height);
    free(geometry);
    exists_ = true;
    QCoreApplication::instance()->installNativeEventFilter(this);
}

HostWindow::~HostWindow() {
    if (exists_) QCoreApplication::instance()->removeNativeEventFilter(this);
    // A window still inside would go with the foreign window that stands for the host.
    if (embedded_ && embedded_->windowHandle()) embedded_->windowHandle()->setParent(nullptr);
}

void HostWindow::embed(QWidget* window) {
    if (!exists_) return;
    embedded_ = window;
    window->setAttribute(Qt::WA_NativeWindow);
    const auto own = static_cast<xcb_window_t>(window->winId());
    if (!foreign_) foreign_.reset(QWindow::fromWinId(id_));
    window->windowHandle()->setParent(foreign_.get());
    window->setGeometry(0, 0, size_.width(), size_.height());
    if (root_) {
        // A child of the root is a top-level window to the X server: no window manager
        // may frame it, and like a picture on the root it lies below all others.
        xcb_connection_t* c = connection();
        const uint32_t overrideRedirect = 1;
        xcb_change_window_attributes(c, own, XCB_CW_OVERRIDE_REDIRECT, &overrideRedirect);
        const uint32_t below = XCB_STACK_MODE_BELOW;
        xcb_configure_window(c, own, XCB_CONFIG_WINDOW_STACK_MODE, &below);
        xcb_flush(c);
    }
}

bool HostWindow::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    switch (event->response_type & ~0x80) {
    case XCB_CONFIGURE_NOTIFY: {
        const auto* configure = static_cast<const xcb_configure_notify_event_t*>(message);
        if (configure->window != id_ || configure->event != id_) return false;
        const QSize size(configure->width, configure->height);
        if (size == size_) return false;
        size_ = size;
        if (embedded_) embedded_->setGeometry(0, 0, size.width(), size.height());
        emit resized(size);
        return false;
    }
    case XCB_DESTROY_NOTIFY: {
        const auto* destroy = static_cast<const xcb_destroy_notify_event_t*>(message);
        if (destroy->window != id_) return false;
        exists_ = false;
        QCoreApplication::instance()->removeNativeEventFilter(this);
        emit gone();
        return false;
    }
    default: return false;
    }
}

}  // namespace platform::x11
