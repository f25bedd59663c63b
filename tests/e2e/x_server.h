// An X server of the test's own (Xvfb on a free display, white root so that any
// uncovered spot shows) and one client of it that reads the screens back, finds
// the program's windows by title and acts as the user's keyboard and mouse through
// XTEST.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

// Xlib's macros stay out of the cases (they clash with GoogleTest's names).
struct _XDisplay;

namespace e2e {

using namespace std::chrono_literals;
using Ms = std::chrono::milliseconds;

struct Size {
    int width;
    int height;
};

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Rect&) const = default;
    bool contains(int px, int py) const { return px >= x && py >= y && px < x + width && py < y + height; }
};

struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;
    bool operator==(const Rgb&) const = default;
};

inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kWhite{255, 255, 255};

// The pixels of one screen at one moment.
struct Shot {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // 0xRRGGBB, row by row

    Rgb at(int x, int y) const;
    // The smallest rectangle holding every pixel that is not black.
    Rect inkBox() const;
    // How many pixels inside `area` are `colour`.
    int count(const Rect& area, Rgb colour) const;
};

// Polls `done` every 25 ms until it holds or `limit` has passed.
bool waitFor(const std::function<bool()>& done, Ms limit);

class XServer {
public:
    // One X screen per size: the show's primary screen first.
    explicit XServer(std::vector<Size> screens = {{800, 600}});
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    bool ok() const { return display_ != nullptr; }
    const std::string& name() const { return name_; }
    _XDisplay* display() const { return display_; }
    Size size(int screen = 0) const;

    Shot shot(int screen = 0) const;

    // Mapped top-level windows with this title on `screen`, in root coordinates.
    std::vector<Rect> windowsTitled(const std::string& title, int screen = 0) const;
    bool hasWindow(const std::string& title, int screen = 0) const { return !windowsTitled(title, screen).empty(); }
    // The title of the window that has the keyboard focus.
    std::string focused() const;
    // What the window titled so offers a window manager: its Motif hints (flags,
    // functions, decorations), empty when it sets none.
    std::vector<long> motifHints(const std::string& title, int screen = 0) const;

    // Windows with this title anywhere in the tree (a window manager reparents them),
    // mapped or not: their ids.
    std::vector<unsigned long> clientsTitled(const std::string& title, int screen = 0) const;
    // Whether it is mapped and all its ancestors are: the user can see it.
    bool viewable(unsigned long window) const;
    // Where it is, in root coordinates.
    Rect placeOf(unsigned long window, int screen = 0) const;
    // Asks the window manager to minimise it, as a title bar's button does.
    void iconify(unsigned long window, int screen = 0) const;

    // The user's devices.
    void key(const std::string& keysym) const;
    // `keysym` pressed while `modifier` ("Alt_L", "Control_L") is held.
    void keyWith(const std::string& modifier, const std::string& keysym) const;
    void type(const std::string& text) const;
    void moveTo(int x, int y, int screen = 0) const;
    void click(int x, int y, int screen = 0, unsigned button = 1) const;

private:
    pid_t server_ = -1;
    std::string name_;
    _XDisplay* display_ = nullptr;
};

// A window manager on the server, Debian's openbox, for as long as this lives.
class WindowManager {
public:
    explicit WindowManager(const XServer& server);
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    // It runs and has said so on the root window.
    bool ok() const { return ok_; }

private:
    pid_t pid_ = -1;
    bool ok_ = false;
};

// Another program on the same display, with a connection of its own.
class OtherClient {
public:
    explicit OtherClient(const XServer& server);
    ~OtherClient();
    OtherClient(const OtherClient&) = delete;
    OtherClient& operator=(const OtherClient&) = delete;

    // Whether a grab of keyboard or pointer is refused as already held by someone
    // else; a grab that is granted is let go at once.
    bool keyboardRefused(int screen = 0) const;
    bool pointerRefused(int screen = 0) const;

    // Takes and holds both grabs, as an open menu does; true when granted.
    bool holdGrabs();
    void releaseGrabs();

    // Maps a white window over part of the screen, as a program starting up would;
    // `overrideRedirect` for one that no window manager places (a menu, a tooltip).
    void mapWhiteWindow(const Rect& where, bool overrideRedirect);
    // Gives the keyboard focus to the window mapped last, as a program may.
    void takeFocus();
    // Brings the window mapped last to the top again: raised as a program raises
    // its own window, or by circulating the screen's windows.
    void raise();
    void circulateUp();

private:
    _XDisplay* display_ = nullptr;
    unsigned long window_ = 0;
};

}  // namespace e2e
