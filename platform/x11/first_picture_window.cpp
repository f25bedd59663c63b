#include "first_picture_window.h"

#include "platform/x11/x_windows.h"

#include <xcb/randr.h>
#include <xcb/xcb.h>
#include <algorithm>
#include <cstdlib>

namespace platform::x11 {

namespace {

// The display's default screen, where Qt puts the show's window.
xcb_screen_t* screenOf(xcb_connection_t* c, int number) {
    auto it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < number && it.rem; ++i) xcb_screen_next(&it);
    return it.rem ? it.data : nullptr;
}

// The show's window is the primary screen's size at the root's corner; only where
// that is the whole root is this window where the show's will be.
bool oneMonitorOverTheRoot(xcb_connection_t* c, const xcb_screen_t* screen) {
    const auto* randr = xcb_get_extension_data(c, &xcb_randr_id);
    if (!randr || !randr->present) return true;
    xcb_randr_get_monitors_reply_t* monitors =
        xcb_randr_get_monitors_reply(c, xcb_randr_get_monitors(c, screen->root, 1), nullptr);
    if (!monitors) return false;
    bool whole = monitors->nMonitors == 0;
    if (monitors->nMonitors == 1) {
        const xcb_randr_monitor_info_t* m = xcb_randr_get_monitors_monitors_iterator(monitors).data;
        whole = m->x == 0 && m->y == 0 && m->width == screen->width_in_pixels && m->height == screen->height_in_pixels;
    }
    std::free(monitors);
    return whole;
}

// A window manager would put the frame of the show's window over this one before the
// show's first picture is in it. It holds the redirection of the root's children,
// which a client can ask for only when nobody has it.
bool windowManagerRuns(xcb_connection_t* c, const xcb_screen_t* screen) {
    const uint32_t redirect = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT, none = 0;
    xcb_generic_error_t* refused =
        xcb_request_check(c, xcb_change_window_attributes_checked(c, screen->root, XCB_CW_EVENT_MASK, &redirect));
    if (!refused) xcb_change_window_attributes(c, screen->root, XCB_CW_EVENT_MASK, &none);
    const bool held = refused != nullptr;
    std::free(refused);
    return held;
}

}  // namespace

std::unique_ptr<FirstPictureWindow> FirstPictureWindow::connect() {
    int number = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &number);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return nullptr;
    }
    const xcb_screen_t* screen = screenOf(c, number);
    // The picture's rows go as they are.
    const bool takesRows =
        screen && screen->root_depth == 24 && takesSurfacePixels(c, screen->root_visual, screen->root_depth);
    if (!takesRows || !oneMonitorOverTheRoot(c, screen) || windowManagerRuns(c, screen)) {
        xcb_disconnect(c);
        return nullptr;
    }
    return std::unique_ptr<FirstPictureWindow>(
        new FirstPictureWindow(c, number, QSize(screen->width_in_pixels, screen->height_in_pixels)));
}

FirstPictureWindow::~FirstPictureWindow() { close(); }

void FirstPictureWindow::show(const QImage& picture, QPoint at) {
    if (!c_) return;
    const xcb_screen_t* screen = screenOf(c_, screen_);
    const xcb_window_t window = xcb_generate_id(c_);
    // Over the whole screen past any window manager, like the show's own window.
    const uint32_t values[] = {screen->black_pixel, 1,
                               XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_BUTTON_PRESS};
    xcb_create_window(c_, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, screen->width_in_pixels,
                      screen->height_in_pixels, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    xcb_map_window(c_, window);
    xcb_set_input_focus(c_, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
    const xcb_gcontext_t gc = xcb_generate_id(c_);
    xcb_create_gc(c_, gc, window, 0, nullptr);
    // In pieces of whole rows that each fit one request.
    const qsizetype row = picture.bytesPerLine();
    const auto most = static_cast<qsizetype>(xcb_get_maximum_request_length(c_)) * 4 - 64;
    const int rows = static_cast<int>(std::max<qsizetype>(1, most / std::max<qsizetype>(1, row)));
    for (int y = 0; y < picture.height(); y += rows) {
        const int h = std::min(rows, picture.height() - y);
        xcb_put_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, gc, picture.width(), h, at.x(), at.y() + y, 0,
                      screen->root_depth, static_cast<uint32_t>(h * row), picture.constScanLine(y));
    }
    xcb_free_gc(c_, gc);
    xcb_flush(c_);
}

bool FirstPictureWindow::userActed() {
    if (!c_) return acted_;
    while (xcb_generic_event_t* e = xcb_poll_for_event(c_)) {
        const uint8_t type = e->response_type & 0x7f;
        if (type == XCB_KEY_PRESS || type == XCB_BUTTON_PRESS) acted_ = true;
        std::free(e);
    }
    return acted_;
}

void FirstPictureWindow::close() {
    if (!c_) return;
    xcb_disconnect(c_);
    c_ = nullptr;
}

}  // namespace platform::x11
