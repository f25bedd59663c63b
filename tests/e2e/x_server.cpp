/*
 * Runs Xvfb and openbox as child processes and talks to the display over Xlib: one connection
 * reads the screens and plays the user, further ones compete for grabs, focus and stacking. The
 * server comes first, because its constructor yields the display name and the connection that the
 * rest builds on; ok() has to hold before a query or an input call is made. Requests that change
 * something are flushed or synced before the method returns, but other clients react in their own
 * time, so their effect is something to poll for with waitFor.
 */
#include "x_server.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace e2e {

namespace {
// Bounds two waits separately: for Xvfb to report its display number and for openbox to announce
// itself.
constexpr Ms kServerStart = 15s;
// The pause that follows a fake press or release, so key() holds a key for at least 25 ms and
// takes at least 50 ms in all.
constexpr Ms kKeyGap = 25ms;

// Windows come and go under the test's feet; a vanished one is no failure.
int ignoreErrors(Display*, XErrorEvent*) { return 0; }

// Bits above the low 24 are dropped: 0xff8000 gives {255, 128, 0}.
Rgb rgbOf(uint32_t p) { return {int((p >> 16) & 0xff), int((p >> 8) & 0xff), int(p & 0xff)}; }

// Reads the number a byte at a time up to the newline. A number cut short by the deadline or by
// end of file is thrown away, so the result is either complete or empty.
std::string readDisplayNumber(int fd) {
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + kServerStart;
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        // Waits in slices of 100 ms so that the deadline is looked at again even when the server
        // stays silent.
        if (::poll(&p, 1, 100) <= 0) continue;
        char c = 0;
        // End of file lands here too: a server that exits early closes the pipe, which ends the
        // wait at once.
        if (::read(fd, &c, 1) != 1) break;
        if (c == '\n') return number;
        number += c;
    }
    return {};
}

void sleepFor(Ms gap) { std::this_thread::sleep_for(gap); }
}  // namespace

// There is no bounds check; x and y have to lie inside the shot.
Rgb Shot::at(int x, int y) const { return rgbOf(pixels[static_cast<size_t>(y) * width + x]); }

Rect Shot::inkBox() const {
    // The box starts inverted, so the first pixel found sets all four edges, and x1 still at -1
    // afterwards means that nothing was found.
    int x0 = width, y0 = height, x1 = -1, y1 = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if ((pixels[static_cast<size_t>(y) * width + x] & 0xffffff) != 0) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    if (x1 < 0) return {};
    // Both edges are inclusive, hence the + 1: a single pixel at (3, 2) gives {3, 2, 1, 1}.
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

int Shot::count(const Rect& area, Rgb colour) const {
    int n = 0;
    // The area is clipped to the shot, so it may hang over an edge: x -2 with width 5 counts
    // columns 0 to 2.
    for (int y = std::max(0, area.y); y < std::min(height, area.y + area.height); ++y)
        for (int x = std::max(0, area.x); x < std::min(width, area.x + area.width); ++x)
            if (at(x, y) == colour) ++n;
    return n;
}

bool waitFor(const std::function<bool()>& done, Ms limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        // The condition is tested before the clock, so it runs at least once even with a limit of
        // zero, and once more after the last sleep.
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        sleepFor(25ms);
    }
}

XServer::XServer(std::vector<Size> screens) {
    // The handler is global to the process, so it covers OtherClient's connections as well. Xlib's
    // default handler would end the test process on the first error.
    XSetErrorHandler(ignoreErrors);
    int fds[2];
    // An early return leaves display_ null, which is what ok() reports.
    if (::pipe(fds) != 0) return;
    ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    // With -displayfd the server picks a free display itself and writes its number to the pipe.
    // The write end is left without FD_CLOEXEC because it has to survive the exec.
    std::vector<std::string> args{"Xvfb", "-displayfd", std::to_string(fds[1]), "-nolisten", "tcp", "-wr"};
    for (size_t i = 0; i < screens.size(); ++i) {
        // Sizes 800 x 600 and 640 x 480 become "-screen 0 800x600x24 -screen 1 640x480x24".
        args.insert(args.end(), {"-screen", std::to_string(i),
                                 std::to_string(screens[i].width) + "x" + std::to_string(screens[i].height) + "x24"});
    }
    // These pointers lead into the strings of args, so args must not change between here and the
    // exec.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    server_ = ::fork();
    if (server_ == 0) {
        // A case stopped at its time limit takes its server with it.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    const std::string number = server_ > 0 ? readDisplayNumber(fds[0]) : std::string();
    ::close(fds[0]);
    // server_ keeps its process id here, so the destructor still stops a server that never
    // reported a display.
    if (number.empty()) return;
    name_ = ":" + number;
    display_ = XOpenDisplay(name_.c_str());
}

XServer::~XServer() {
    // The connection is closed while the server still runs, since Xlib ends the process when it
    // finds a connection broken. The wait after the signal reaps the child.
    if (display_) XCloseDisplay(display_);
    if (server_ > 0) {
        ::kill(server_, SIGTERM);
        ::waitpid(server_, nullptr, 0);
    }
}

Size XServer::size(int screen) const {
    return {DisplayWidth(display_, screen), DisplayHeight(display_, screen)};
}

Shot XServer::shot(int screen) const {
    const Size s = size(screen);
    Shot shot{s.width, s.height, {}};
    // Reading the root window takes in the visible windows on top of it, so the shot shows what is
    // on the screen.
    XImage* image = XGetImage(display_, RootWindow(display_, screen), 0, 0, s.width, s.height, AllPlanes, ZPixmap);
    // The shot then has its size but no pixels.
    if (!image) return shot;
    shot.pixels.resize(static_cast<size_t>(s.width) * s.height);
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x)
            shot.pixels[static_cast<size_t>(y) * s.width + x] = static_cast<uint32_t>(XGetPixel(image, x, y));
    XDestroyImage(image);
    return shot;
}

std::vector<Rect> XServer::windowsTitled(const std::string& title, int screen) const {
    std::vector<Rect> found;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned n = 0;
    // Only direct children of the root are looked at. A window that a window manager has put
    // inside a frame is found by clientsTitled instead.
    if (!XQueryTree(display_, RootWindow(display_, screen), &root, &parent, &children, &n)) return found;
    for (unsigned i = 0; i < n; ++i) {
        XWindowAttributes a{};
        if (!XGetWindowAttributes(display_, children[i], &a) || a.map_state != IsViewable) continue;
        char* name = nullptr;
        if (XFetchName(display_, children[i], &name) && name) {
            // The attributes are relative to the parent, which is the root here, so they need no
            // translation.
            if (title == name) found.push_back({a.x, a.y, a.width, a.height});
            XFree(name);
        }
    }
    if (children) XFree(children);
    return found;
}

std::vector<long> XServer::motifHints(const std::string& title, int screen) const {
    std::vector<long> hints;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned n = 0;
    if (!XQueryTree(display_, RootWindow(display_, screen), &root, &parent, &children, &n)) return hints;
    const Atom motif = XInternAtom(display_, "_MOTIF_WM_HINTS", False);
    // Goes on past a window with the right title but no hints, and stops at the first that has
    // some.
    for (unsigned i = 0; i < n && hints.empty(); ++i) {
        char* name = nullptr;
        if (!XFetchName(display_, children[i], &name) || !name) continue;
        const bool match = title == name;
        XFree(name);
        if (!match) continue;
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display_, children[i], motif, 0, 5, False, AnyPropertyType, &type, &format, &count,
                               &after, &data) == Success && data) {
            // Xlib hands out 32-bit property items as longs, whatever the size of a long. Of the
            // five asked for, at most the first three are kept.
            const auto* values = reinterpret_cast<const long*>(data);
            hints.assign(values, values + std::min<unsigned long>(count, 3));
            XFree(data);
        }
    }
    if (children) XFree(children);
    return hints;
}

std::string XServer::focused() const {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display_, &focus, &revert);
    char* name = nullptr;
    std::string title;
    // None and PointerRoot are special values, not windows; for them, as for a window without a
    // name, the title stays empty.
    if (focus > PointerRoot && XFetchName(display_, focus, &name) && name) {
        title = name;
        XFree(name);
    }
    return title;
}

namespace {
// Tests the window itself and then its children, depth first, so a parent comes before its
// descendants in found. A window that vanishes during the walk just adds nothing.
void collectTitled(Display* d, Window w, const std::string& title, std::vector<unsigned long>& found) {
    char* name = nullptr;
    if (XFetchName(d, w, &name) && name) {
        if (title == name) found.push_back(w);
        XFree(name);
    }
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned n = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &n)) return;
    for (unsigned i = 0; i < n; ++i) collectTitled(d, children[i], title, found);
    if (children) XFree(children);
}
}  // namespace

std::vector<unsigned long> XServer::clientsTitled(const std::string& title, int screen) const {
    std::vector<unsigned long> found;
    collectTitled(display_, RootWindow(display_, screen), title, found);
    return found;
}

bool XServer::viewable(unsigned long window) const {
    XWindowAttributes a{};
    return XGetWindowAttributes(display_, window, &a) && a.map_state == IsViewable;
}

Rect XServer::placeOf(unsigned long window, int screen) const {
    XWindowAttributes a{};
    if (!XGetWindowAttributes(display_, window, &a)) return {};
    int x = 0, y = 0;
    Window child = 0;
    // The attributes give a position relative to the parent, perhaps a window manager's frame, so
    // the window's own origin is translated: a borderless client at (1, 20) in a frame at (100,
    // 50) is at (101, 70).
    XTranslateCoordinates(display_, window, RootWindow(display_, screen), 0, 0, &x, &y, &child);
    return {x, y, a.width, a.height};
}

void XServer::iconify(unsigned long window, int screen) const {
    // This only sends a message to the root window; without a window manager to act on it, nothing
    // is minimised.
    XIconifyWindow(display_, window, screen);
    XFlush(display_);
}

// The modifier goes down before key() and up after it, so both the press and the release of the
// key happen while it is held.
void XServer::keyWith(const std::string& modifier, const std::string& keysym) const {
    const KeyCode held = XKeysymToKeycode(display_, XStringToKeysym(modifier.c_str()));
    XTestFakeKeyEvent(display_, held, True, CurrentTime);
    XFlush(display_);
    sleepFor(kKeyGap);
    key(keysym);
    XTestFakeKeyEvent(display_, held, False, CurrentTime);
    XFlush(display_);
    sleepFor(kKeyGap);
}

void XServer::key(const std::string& keysym) const {
    const KeyCode code = XKeysymToKeycode(display_, XStringToKeysym(keysym.c_str()));
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    XFlush(display_);
    sleepFor(kKeyGap);
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    XFlush(display_);
    sleepFor(kKeyGap);
}

// Each character serves as its own keysym name, which holds for letters and digits. "aB" is sent
// as a, Shift down, b, Shift up.
void XServer::type(const std::string& text) const {
    const KeyCode shift = XKeysymToKeycode(display_, XK_Shift_L);
    for (const char c : text) {
        const bool upper = std::isupper(static_cast<unsigned char>(c));
        if (upper) XTestFakeKeyEvent(display_, shift, True, CurrentTime);
        key(std::string(1, static_cast<char>(std::tolower(static_cast<unsigned char>(c)))));
        if (upper) XTestFakeKeyEvent(display_, shift, False, CurrentTime);
        // key() has already flushed the Shift press; this flush sends its release.
        XFlush(display_);
    }
}

void XServer::moveTo(int x, int y, int screen) const {
    XTestFakeMotionEvent(display_, screen, x, y, CurrentTime);
    XFlush(display_);
    sleepFor(kKeyGap);
}

void XServer::click(int x, int y, int screen, unsigned button) const {
    // A fake button event carries no position and takes effect where the pointer is, so the move
    // comes first.
    moveTo(x, y, screen);
    XTestFakeButtonEvent(display_, button, True, CurrentTime);
    XFlush(display_);
    sleepFor(kKeyGap);
    XTestFakeButtonEvent(display_, button, False, CurrentTime);
    XFlush(display_);
    sleepFor(kKeyGap);
}

WindowManager::WindowManager(const XServer& server) {
    pid_ = ::fork();
    if (pid_ == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        ::setenv("DISPLAY", server.name().c_str(), 1);
        ::execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    if (pid_ < 0) return;
    Display* d = server.display();
    const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
    // Window managers set this root property once they are in charge. If openbox cannot be run,
    // the wait uses up its limit and ok_ is false.
    ok_ = waitFor(
        [&] {
            Atom type = 0;
            int format = 0;
            unsigned long count = 0, after = 0;
            unsigned char* data = nullptr;
            const bool set = XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, AnyPropertyType, &type,
                                                &format, &count, &after, &data) == Success &&
                             data && count > 0;
            if (data) XFree(data);
            return set;
        },
        kServerStart);
}

WindowManager::~WindowManager() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
}

// A separate connection is essential: the server answers AlreadyGrabbed only when a different
// client holds the grab.
OtherClient::OtherClient(const XServer& server) : display_(XOpenDisplay(server.name().c_str())) {}

OtherClient::~OtherClient() {
    if (display_) XCloseDisplay(display_);
}

bool OtherClient::keyboardRefused(int screen) const {
    const int status =
        XGrabKeyboard(display_, RootWindow(display_, screen), False, GrabModeAsync, GrabModeAsync, CurrentTime);
    // The sync below makes sure the server has let the trial grab go before the caller continues.
    // Refusals for other reasons count as false.
    if (status == GrabSuccess) XUngrabKeyboard(display_, CurrentTime);
    XSync(display_, False);
    return status == AlreadyGrabbed;
}

bool OtherClient::pointerRefused(int screen) const {
    const int status = XGrabPointer(display_, RootWindow(display_, screen), False, ButtonPressMask, GrabModeAsync,
                                    GrabModeAsync, None, None, CurrentTime);
    if (status == GrabSuccess) XUngrabPointer(display_, CurrentTime);
    XSync(display_, False);
    return status == AlreadyGrabbed;
}

// When only one grab is granted the result is false, yet that one stays held until releaseGrabs()
// or the end of the connection.
bool OtherClient::holdGrabs() {
    const Window root = DefaultRootWindow(display_);
    const int k = XGrabKeyboard(display_, root, False, GrabModeAsync, GrabModeAsync, CurrentTime);
    const int p = XGrabPointer(display_, root, False, ButtonPressMask, GrabModeAsync, GrabModeAsync, None, None,
                               CurrentTime);
    XSync(display_, False);
    return k == GrabSuccess && p == GrabSuccess;
}

void OtherClient::releaseGrabs() {
    XUngrabKeyboard(display_, CurrentTime);
    XUngrabPointer(display_, CurrentTime);
    XSync(display_, False);
}

void OtherClient::mapWhiteWindow(const Rect& where, bool overrideRedirect) {
    const int screen = DefaultScreen(display_);
    XSetWindowAttributes a{};
    a.background_pixel = WhitePixel(display_, screen);
    a.override_redirect = overrideRedirect ? True : False;
    const Window w = XCreateWindow(display_, RootWindow(display_, screen), where.x, where.y,
                                   static_cast<unsigned>(where.width), static_cast<unsigned>(where.height), 0,
                                   CopyFromParent, InputOutput, CopyFromParent, CWBackPixel | CWOverrideRedirect, &a);
    XStoreName(display_, w, "other");
    XMapRaised(display_, w);
    XSync(display_, False);
    // Only the latest window is remembered; earlier ones stay on the display until the connection
    // closes.
    window_ = w;
}

void OtherClient::takeFocus() {
    // The server accepts this only for a viewable window; otherwise the error is swallowed and the
    // focus stays where it was.
    XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
    XSync(display_, False);
}

void OtherClient::raise() {
    XRaiseWindow(display_, window_);
    XSync(display_, False);
}

void OtherClient::circulateUp() {
    // The server chooses the window: the lowest mapped child of the root that another one covers,
    // at least in part. window_ plays no role.
    XCirculateSubwindowsUp(display_, DefaultRootWindow(display_));
    XSync(display_, False);
}

}  // namespace e2e
