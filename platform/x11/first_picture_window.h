// The show's first picture before Qt's windows exist: a window over the whole screen,
// black, with the picture put into it, on a connection of its own. It stays until the
// show's own window has the same picture on screen over it; the server takes it away
// with the connection, so a process that ends never leaves it behind.
#pragma once

#include <QImage>
#include <QPoint>
#include <QSize>
#include <memory>

struct xcb_connection_t;

namespace platform::x11 {

class FirstPictureWindow {
public:
    // Nothing without an X display, where the show's window would not cover the same
    // screen (more than one monitor, or one not at the root's corner), or under a
    // window manager, whose frame for the show's window would come over this one
    // before the show's first picture.
    static std::unique_ptr<FirstPictureWindow> connect();
    ~FirstPictureWindow();
    FirstPictureWindow(const FirstPictureWindow&) = delete;
    FirstPictureWindow& operator=(const FirstPictureWindow&) = delete;

    QSize size() const { return size_; }
    // Maps the window, takes the keyboard's focus and puts `picture` at `at`.
    void show(const QImage& picture, QPoint at);
    // A key or a button was pressed on it since it came up.
    bool userActed();
    // The window and the connection gone; nothing after that.
    void close();

private:
    FirstPictureWindow(xcb_connection_t* c, int screen, QSize size) : c_(c), screen_(screen), size_(size) {}

    xcb_connection_t* c_;
    int screen_;
    QSize size_;
    bool acted_ = false;
};

}  // namespace platform::x11
