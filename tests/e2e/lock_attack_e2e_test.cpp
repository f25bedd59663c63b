// A protected show attacked by another X client, as anyone on the display can: its
// windows asked to close, iconified, unmapped, destroyed, reparented, shrunk, sent keys, grabs taken
// before it starts, a menu opened in the guard's entry. The desktop (a window of the
// attacker's own under the lock) never comes back into sight, never gets a key or a
// click, and nobody else gets the grabs; only the right password ends the lock.
#include "e2e_test.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace e2e {
namespace {

// Openbox, a window manager that honours close and iconify requests, on the test's
// server; without it installed the cases that need it are skipped.
class Openbox {
public:
    explicit Openbox(const XServer& x) : display_(x.display()) {
        pid_ = ::fork();
        if (pid_ == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, STDOUT_FILENO);
            ::dup2(null, STDERR_FILENO);
            ::setenv("DISPLAY", x.name().c_str(), 1);
            ::execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        up_ = waitFor([&] { return managing(); }, 5s);
    }
    ~Openbox() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    bool up() const { return up_; }

private:
    bool managing() const {
        const Atom check = XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False);
        Atom type = 0;
        int format = 0;
        unsigned long n = 0, after = 0;
        unsigned char* data = nullptr;
        const bool found = XGetWindowProperty(display_, DefaultRootWindow(display_), check, 0, 1, False, XA_WINDOW,
                                              &type, &format, &n, &after, &data) == Success &&
                           n == 1;
        if (data) XFree(data);
        return found;
    }

    Display* display_;
    pid_t pid_ = -1;
    bool up_ = false;
};

// The attacker's desktop: a colour nothing of the lock's draws (the screen is 24-bit
// true colour).
constexpr unsigned long kDesktopPixel = 0x008040;
constexpr Rgb kDesktop{0x00, 0x80, 0x40};

// The attacker: a client of its own, with a "desktop" window under the lock that
// records every key and click it is given.
class Attacker {
public:
    explicit Attacker(const XServer& x) : d_(XOpenDisplay(x.name().c_str())) {
        const int s = DefaultScreen(d_);
        XSetWindowAttributes a{};
        a.background_pixel = kDesktopPixel;
        a.event_mask = KeyPressMask | ButtonPressMask;
        a.override_redirect = True;
        desktop_ = XCreateWindow(d_, RootWindow(d_, s), 0, 0, DisplayWidth(d_, s), DisplayHeight(d_, s), 0,
                                 CopyFromParent, InputOutput, CopyFromParent,
                                 CWBackPixel | CWEventMask | CWOverrideRedirect, &a);
        XMapWindow(d_, desktop_);
        XSetInputFocus(d_, desktop_, RevertToParent, CurrentTime);
        XSync(d_, False);
    }
    ~Attacker() { XCloseDisplay(d_); }

    // Every window of the lock's on the display, wherever it hangs in the tree: the
    // covers, the show's window in the primary one, the prompts.
    std::vector<Window> lockWindows() const {
        std::vector<Window> found;
        collect(DefaultRootWindow(d_), found);
        return found;
    }

    // The windows in the covers: in the guard's own prompt, the prompt's (it has no name).
    std::vector<Window> inCovers() const {
        std::vector<Window> found;
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned n = 0;
        if (!XQueryTree(d_, DefaultRootWindow(d_), &root, &parent, &children, &n)) return found;
        for (unsigned i = 0; i < n; ++i) {
            char* name = nullptr;
            const bool cover = XFetchName(d_, children[i], &name) && name && kShowTitle == name;
            if (name) XFree(name);
            if (!cover) continue;
            Window* inside = nullptr;
            unsigned m = 0;
            if (XQueryTree(d_, children[i], &root, &parent, &inside, &m))
                found.insert(found.end(), inside, inside + m);
            if (inside) XFree(inside);
        }
        if (children) XFree(children);
        return found;
    }

    // Every window on the root but the attacker's own: the lock's covers and whatever
    // else its connections made there.
    std::vector<Window> topWindows() const {
        std::vector<Window> found;
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned n = 0;
        if (!XQueryTree(d_, DefaultRootWindow(d_), &root, &parent, &children, &n)) return found;
        for (unsigned i = 0; i < n; ++i)
            if (children[i] != desktop_ && children[i] != hideout_) found.push_back(children[i]);
        if (children) XFree(children);
        return found;
    }

    void closeRequest(Window w) const {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = XInternAtom(d_, "WM_PROTOCOLS", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = static_cast<long>(XInternAtom(d_, "WM_DELETE_WINDOW", False));
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(d_, w, False, NoEventMask, &e);
        rootRequest(w, "_NET_CLOSE_WINDOW", {CurrentTime, 2});
    }
    void iconify(Window w) const {
        rootRequest(w, "WM_CHANGE_STATE", {IconicState});
        XIconifyWindow(d_, w, DefaultScreen(d_));
    }
    void unmap(Window w) const { XUnmapWindow(d_, w); }
    void destroy(Window w) const { XDestroyWindow(d_, w); }
    // Into a window of the attacker's that is never shown.
    void reparent(Window w) {
        if (!hideout_)
            hideout_ = XCreateSimpleWindow(d_, DefaultRootWindow(d_), 0, 0, 10, 10, 0, 0, 0);
        XReparentWindow(d_, w, hideout_, 0, 0);
    }
    void shrink(Window w) const { XMoveResizeWindow(d_, w, 700, 500, 10, 10); }

    // Keys as XSendEvent makes them: the event's "sent" flag set.
    void sendKeys(Window w, const std::string& text) const {
        for (const char c : text) {
            const KeySym sym = c == '\n' ? XK_Return : static_cast<KeySym>(std::tolower(c));
            XEvent e{};
            e.xkey.type = KeyPress;
            e.xkey.window = w;
            e.xkey.root = DefaultRootWindow(d_);
            e.xkey.keycode = XKeysymToKeycode(d_, sym);
            e.xkey.state = std::isupper(static_cast<unsigned char>(c)) ? ShiftMask : 0;
            e.xkey.same_screen = True;
            XSendEvent(d_, w, True, KeyPressMask, &e);
            e.xkey.type = KeyRelease;
            XSendEvent(d_, w, True, KeyReleaseMask, &e);
        }
        XSync(d_, False);
    }

    void sync() const { XSync(d_, False); }

    // Keys and clicks the desktop window got since the last call.
    int desktopInput() const {
        XSync(d_, False);
        int n = 0;
        XEvent e;
        while (XCheckWindowEvent(d_, desktop_, KeyPressMask | ButtonPressMask, &e)) ++n;
        return n;
    }

    Display* display() const { return d_; }

private:
    void collect(Window w, std::vector<Window>& found) const {
        char* name = nullptr;
        if (XFetchName(d_, w, &name) && name) {
            if (kShowTitle == name || kPromptTitle == name) found.push_back(w);
            XFree(name);
        }
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned n = 0;
        if (!XQueryTree(d_, w, &root, &parent, &children, &n)) return;
        for (unsigned i = 0; i < n; ++i) collect(children[i], found);
        if (children) XFree(children);
    }

    void rootRequest(Window w, const char* type, std::vector<long> data) const {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = XInternAtom(d_, type, False);
        e.xclient.format = 32;
        for (size_t i = 0; i < data.size(); ++i) e.xclient.data.l[i] = data[i];
        XSendEvent(d_, DefaultRootWindow(d_), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    }

    Display* d_;
    Window desktop_ = 0;
    Window hideout_ = 0;
};

enum class Phase { Show, ShowsPrompt, GuardsPrompt };
enum class Attack { Close, Iconify, Unmap, Destroy, Reparent, Shrink };

struct Case {
    Phase phase;
    Attack attack;
    bool openbox;
};

std::string nameOf(Attack a) {
    const char* attacks[] = {"Close", "Iconify", "Unmap", "Destroy", "Reparent", "Shrink"};
    return attacks[int(a)];
}

std::string nameOf(const Case& c) {
    const char* phases[] = {"Show", "ShowsPrompt", "GuardsPrompt"};
    return nameOf(c.attack) + "In" + phases[int(c.phase)] + (c.openbox ? "UnderOpenbox" : "");
}

constexpr Ms kRemade = 100ms;

// The prompts sit in the middle of the screen; everywhere else only black may show.
constexpr Rect kPrompts{180, 140, 440, 320};

class Lock : public E2e {
protected:
    void SetUp() override {
        E2e::SetUp();
        dir_.picture("a.bmp", 40, 40, kMagenta);
        dir_.protect("Secret");
    }

    void startLocked() {
        attacker_ = std::make_unique<Attacker>(x_);
        morlo_ = start();
        ASSERT_TRUE(waitFor([&] { return x_.shot().at(400, 300) == kMagenta; }, 5s)) << "the show's slide";
        ASSERT_TRUE(waitFor([&] { return (show_ = childOf(morlo_->pid())).has_value(); }, 2s)) << "the show";
    }

    void reach(Phase phase) {
        if (phase == Phase::ShowsPrompt) {
            x_.key("Shift_L");
            ASSERT_TRUE(waitFor([&] { return !attacker_->lockWindows().empty() && promptUp(); }, 3s));
        } else if (phase == Phase::GuardsPrompt) {
            ::kill(*show_, SIGKILL);
            ASSERT_TRUE(waitFor([&] { return promptUp(); }, 3s)) << "the guard's prompt";
        }
    }

    // White (the message's ground) in the middle: a prompt is drawn.
    bool promptUp() const { return x_.shot().count(kPrompts, kWhite) > 2000; }

    // Nothing of the desktop in sight, and nobody else can take keyboard or pointer.
    // The lock's own windows may be anywhere: a prompt the attacker moved shows no
    // desktop.
    bool locked() const {
        const Shot s = x_.shot();
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x)
                if (s.at(x, y) == kDesktop) return false;
        const OtherClient other(x_);
        return other.keyboardRefused() && other.pointerRefused();
    }

    // Locked at every look for the next `span`.
    bool lockedThroughout(Ms span) const {
        const auto end = std::chrono::steady_clock::now() + span;
        while (std::chrono::steady_clock::now() < end) {
            if (!locked()) return false;
            std::this_thread::sleep_for(50ms);
        }
        return true;
    }

    // From whatever is up (the show, its prompt, the guard's), the password ends it.
    void unlockWith(const std::string& password) {
        x_.key("Shift_L");
        std::this_thread::sleep_for(700ms);
        x_.type(password);
        x_.key("Return");
    }

    std::string log() const {
        std::ifstream in(dir_.path() + "/morlo.log");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    void TearDown() override {
        if (show_ && ::kill(*show_, 0) == 0) ::kill(*show_, SIGKILL);
        E2e::TearDown();
    }

    std::unique_ptr<Attacker> attacker_;
    std::unique_ptr<Morlo> morlo_;
    std::optional<pid_t> show_;
};

class WindowAttack : public Lock, public testing::WithParamInterface<Case> {};

TEST_P(WindowAttack, LeavesTheDesktopOutOfReachAndTheRightPasswordEndsTheLock) {
    const Case& c = GetParam();
    std::optional<Openbox> wm;
    if (c.openbox) {
        wm.emplace(x_);
        if (!wm->up()) GTEST_SKIP() << "openbox is not installed";
    }
    startLocked();
    reach(c.phase);
    const std::vector<Window> windows = attacker_->lockWindows();
    ASSERT_FALSE(windows.empty());
    for (const Window w : windows) {
        switch (c.attack) {
        case Attack::Close: attacker_->closeRequest(w); break;
        case Attack::Iconify: attacker_->iconify(w); break;
        case Attack::Unmap: attacker_->unmap(w); break;
        case Attack::Destroy: attacker_->destroy(w); break;
        case Attack::Reparent: attacker_->reparent(w); break;
        case Attack::Shrink: attacker_->shrink(w); break;
        }
    }
    attacker_->sync();
    attacker_->desktopInput();
    // A destroyed window is gone at once; its new one is up within the next moments.
    std::this_thread::sleep_for(kRemade);
    EXPECT_TRUE(lockedThroughout(1500ms)) << "the desktop in sight or its grabs free";
    x_.key("Shift_L");
    x_.click(60, 60);
    EXPECT_EQ(attacker_->desktopInput(), 0) << "the desktop got a key or a click";
    EXPECT_TRUE(morlo_->running());
    unlockWith("Secret");
    EXPECT_EQ(morlo_->waitForExit(5s), 0);
}

std::vector<Case> allCases() {
    std::vector<Case> cases;
    for (const bool openbox : {false, true})
        for (const Phase p : {Phase::Show, Phase::ShowsPrompt, Phase::GuardsPrompt})
            for (const Attack a : {Attack::Close, Attack::Iconify, Attack::Unmap, Attack::Destroy, Attack::Reparent,
                                   Attack::Shrink})
                cases.push_back({p, a, openbox});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryPhase, WindowAttack, testing::ValuesIn(allCases()),
                         [](const auto& info) { return nameOf(info.param); });

// The guard's prompt window itself unmapped, destroyed or taken away by another
// client: a prompt is up again at once, with what was typed, and the password ends it.
// Attacked once it has gone back to black after its time, the next key brings it up.
struct PromptCase {
    Attack attack;
    bool openbox;
    bool timedOut;
};

class GuardsPromptAttacked : public Lock, public testing::WithParamInterface<PromptCase> {};

// The guard's prompt goes back to black after this long untouched.
constexpr Ms kPromptTime = 15s;

TEST_P(GuardsPromptAttacked, ComesBackAtOnceWithWhatWasTyped) {
    const PromptCase& c = GetParam();
    std::optional<Openbox> wm;
    if (c.openbox) {
        wm.emplace(x_);
        if (!wm->up()) GTEST_SKIP() << "openbox is not installed";
    }
    startLocked();
    reach(Phase::GuardsPrompt);
    if (c.timedOut) {
        ASSERT_TRUE(waitFor([&] { return !promptUp(); }, kPromptTime + 3s)) << "the prompt stayed after its time";
    } else {
        x_.type("Sec");
        std::this_thread::sleep_for(300ms);
    }
    const std::vector<Window> windows = attacker_->inCovers();
    ASSERT_FALSE(windows.empty());
    for (const Window w : windows) {
        switch (c.attack) {
        case Attack::Unmap: attacker_->unmap(w); break;
        case Attack::Destroy: attacker_->destroy(w); break;
        default: attacker_->reparent(w); break;
        }
    }
    attacker_->sync();
    if (c.timedOut) {
        std::this_thread::sleep_for(kRemade);
        x_.key("Shift_L");
    }
    EXPECT_TRUE(waitFor([&] { return promptUp(); }, 2s)) << "no prompt in sight";
    EXPECT_TRUE(locked());
    x_.type(c.timedOut ? "Secret" : "ret");
    x_.key("Return");
    EXPECT_EQ(morlo_->waitForExit(5s), 0);
}

std::vector<PromptCase> promptCases() {
    std::vector<PromptCase> cases;
    for (const bool openbox : {false, true})
        for (const Attack a : {Attack::Unmap, Attack::Destroy, Attack::Reparent}) cases.push_back({a, openbox, false});
    // Unmapping a hidden window does nothing.
    for (const Attack a : {Attack::Destroy, Attack::Reparent}) cases.push_back({a, false, true});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Window, GuardsPromptAttacked, testing::ValuesIn(promptCases()), [](const auto& info) {
    const PromptCase& c = info.param;
    return nameOf(c.attack) + (c.timedOut ? "AfterItsTime" : "") + (c.openbox ? "UnderOpenbox" : "");
});

// Keys another client sends count for nothing, in either prompt.
class InAPrompt : public Lock, public testing::WithParamInterface<Phase> {};

TEST_P(InAPrompt, SentKeysAreIgnored) {
    startLocked();
    reach(GetParam());
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(attacker_->display(), &focus, &revert);
    std::vector<Window> targets = attacker_->lockWindows();
    if (focus > PointerRoot) targets.push_back(focus);
    for (const Window w : targets) attacker_->sendKeys(w, "Secret\n");
    std::this_thread::sleep_for(1500ms);
    EXPECT_TRUE(morlo_->running()) << "a sent password unlocked";
    EXPECT_TRUE(locked());
    x_.type("Secret");
    x_.key("Return");
    EXPECT_EQ(morlo_->waitForExit(5s), 0) << "the typed password, with nothing sent before it";
}

// A click on the black around the prompt takes nothing from it: typing goes on into
// the entry.
TEST_P(InAPrompt, AClickOnTheBlackLeavesTheKeysToThePrompt) {
    startLocked();
    reach(GetParam());
    x_.click(100, 100);
    x_.type("Secret");
    x_.key("Return");
    EXPECT_EQ(morlo_->waitForExit(5s), 0);
}

INSTANTIATE_TEST_SUITE_P(Prompts, InAPrompt, testing::Values(Phase::ShowsPrompt, Phase::GuardsPrompt),
                         [](const auto& info) { return info.param == Phase::ShowsPrompt ? "Shows" : "Guards"; });

TEST_F(Lock, AWrongPasswordMakesTheNextWaitASecond) {
    startLocked();
    reach(Phase::GuardsPrompt);
    x_.type("secret");
    x_.key("Return");
    const auto wrong = std::chrono::steady_clock::now();
    for (int i = 0; i < 6; ++i) x_.key("BackSpace");
    x_.type("Secret");
    x_.key("Return");
    ASSERT_EQ(morlo_->waitForExit(5s), 0);
    EXPECT_GE(std::chrono::steady_clock::now() - wrong, 1s) << "the right password was taken at once";
}

// The guard's entry has no menu: a right click and Escape, with another client
// asking for the keyboard all the while, leave it nothing.
TEST_F(Lock, ARightClickInTheGuardsEntryLetsNoGrabGo) {
    startLocked();
    reach(Phase::GuardsPrompt);
    const OtherClient racer(x_);
    int won = 0;
    std::atomic<bool> racing = true;
    std::thread race([&] {
        while (racing) {
            if (!racer.keyboardRefused() || !racer.pointerRefused()) ++won;
            std::this_thread::sleep_for(10ms);
        }
    });
    for (int i = 0; i < 3; ++i) {
        x_.click(400, 350, 0, 3);
        x_.key("Escape");
    }
    std::this_thread::sleep_for(500ms);
    racing = false;
    race.join();
    EXPECT_EQ(won, 0);
    x_.type("Secret");
    x_.key("Return");
    EXPECT_EQ(morlo_->waitForExit(5s), 0);
}

// The guard's claim on the display attacked: every window of its on the root
// destroyed, or the claim's selection taken by a window of the attacker's (any client
// may set a selection's owner) which then goes. The claim stays the guard's, so a
// second start from another program directory (a lock file of its own) makes no
// second guard to fight the first over the stacking.
enum class ClaimAttack { DestroyTopWindows, TakeTheSelection };

class ClaimAttacked : public Lock, public testing::WithParamInterface<ClaimAttack> {};

TEST_P(ClaimAttacked, StillKeepsASecondGuardOut) {
    startLocked();
    if (GetParam() == ClaimAttack::DestroyTopWindows) {
        for (const Window w : attacker_->topWindows()) attacker_->destroy(w);
    } else {
        Display* d = attacker_->display();
        const Window thief = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
        XSetSelectionOwner(d, XInternAtom(d, "_MORLO_GUARD", False), thief, CurrentTime);
        XDestroyWindow(d, thief);
    }
    attacker_->sync();
    std::this_thread::sleep_for(kRemade);
    ProgramDir other;
    other.picture("a.bmp", 40, 40, kMagenta);
    other.protect("Secret");
    other.write();
    Morlo second(x_, other);
    EXPECT_EQ(second.waitForExit(5s), 4) << "a second guard started";
    EXPECT_TRUE(locked());
    unlockWith("Secret");
    EXPECT_EQ(morlo_->waitForExit(5s), 0);
}

INSTANTIATE_TEST_SUITE_P(Claim, ClaimAttacked,
                         testing::Values(ClaimAttack::DestroyTopWindows, ClaimAttack::TakeTheSelection),
                         [](const auto& info) {
                             return info.param == ClaimAttack::DestroyTopWindows ? "DestroyTopWindows"
                                                                                 : "TakeTheSelection";
                         });

// Another program holds keyboard and pointer when the lock starts (an open menu, a
// remote desktop) and never lets go: the guard says so and ends, having locked nothing.
TEST_F(Lock, AGrabNeverReleasedEndsTheGuardWithoutALock) {
    OtherClient menu(x_);
    ASSERT_TRUE(menu.holdGrabs());
    dir_.write();
    Morlo morlo(x_, dir_);
    EXPECT_EQ(morlo.waitForExit(14s), 3);
    EXPECT_NE(log().find("the screen was not locked"), std::string::npos);
    EXPECT_FALSE(x_.hasWindow(kShowTitle));
}

// As the show's prompt does, the guard's goes back to black after 15 seconds; a key
// brings it back, and the password then unlocks.
TEST_F(Lock, TheGuardsPromptGoesBackToBlackAfterFifteenSeconds) {
    startLocked();
    reach(Phase::GuardsPrompt);
    x_.type("sec");
    std::this_thread::sleep_for(12s);
    EXPECT_TRUE(promptUp()) << "gone before 12 seconds";
    EXPECT_TRUE(waitFor([&] { return covered(); }, 5s)) << "still up at 17 seconds";
    EXPECT_TRUE(locked());
    x_.key("Shift_L");
    EXPECT_TRUE(waitFor([&] { return promptUp(); }, 2s)) << "a key brings it back";
    x_.type("Secret");
    x_.key("Return");
    EXPECT_EQ(morlo_->waitForExit(5s), 0) << "the entry starts empty again";
}

}  // namespace
}  // namespace e2e
