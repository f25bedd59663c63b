/*
 * Opens an X connection of its own and maps a white window on the root, then sends every later
 * change over that connection. XSync closes each step, so the server has processed it before the
 * test goes on.
 */
#include "host_client.h"

#include <X11/Xlib.h>

namespace e2e {

HostClient::HostClient(const XServer& server, const Rect& where) : display_(XOpenDisplay(server.name().c_str())) {
    // Without a display, window_ stays 0, which a test can check through id().
    if (!display_) return;
    const int screen = DefaultScreen(display_);
    XSetWindowAttributes a{};
    a.background_pixel = WhitePixel(display_, screen);
    a.override_redirect = True;
    window_ = XCreateWindow(display_, RootWindow(display_, screen), where.x, where.y,
                            static_cast<unsigned>(where.width), static_cast<unsigned>(where.height), 0, CopyFromParent,
                            InputOutput, CopyFromParent, CWBackPixel | CWOverrideRedirect, &a);
    XStoreName(display_, window_, "host");
    XMapRaised(display_, window_);
    XSync(display_, False);
}

HostClient::~HostClient() {
    if (display_) XCloseDisplay(display_);
}

void HostClient::resize(int width, int height) {
    XResizeWindow(display_, window_, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSync(display_, False);
}

void HostClient::destroy() {
    XDestroyWindow(display_, window_);
    XSync(display_, False);
    window_ = 0;
}

}  // namespace e2e
