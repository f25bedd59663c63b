// A plain show's first picture comes before the show's windows: alone on black over
// the whole screen, there until the show's own first slide replaces it unseen, and a
// key as soon as it is up ends the show as a key on the show does. Under a window
// manager the show comes up as it always did.
#include "e2e_test.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <algorithm>
#include <chrono>
#include <optional>

namespace e2e {
namespace {

constexpr Rect kRedPlace{300, 250, 200, 100};    // a 200 x 100 picture centred on 800 x 600
constexpr Rect kGreenPlace{340, 220, 120, 160};  // a 120 x 160 one

bool redAlone(const Shot& s) {
    return s.inkBox() == kRedPlace && s.count(kRedPlace, kRed) == kRedPlace.width * kRedPlace.height;
}

// Windows over the whole screen, past any window manager, without a title: the first
// picture's.
int untitledScreenWindows(const XServer& x) {
    Display* d = x.display();
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned n = 0;
    if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &n)) return 0;
    int found = 0;
    for (unsigned i = 0; i < n; ++i) {
        XWindowAttributes a{};
        char* name = nullptr;
        if (!XGetWindowAttributes(d, children[i], &a) || a.map_state != IsViewable || !a.override_redirect ||
            a.width != 800 || a.height != 600)
            continue;
        if (XFetchName(d, children[i], &name) && name)
            XFree(name);
        else
            ++found;
    }
    if (children) XFree(children);
    return found;
}

// Shots as fast as they go until `done` holds for one or `limit` has passed.
bool shotsUntil(const XServer& x, const std::function<bool(const Shot&)>& done, Ms limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end)
        if (const Shot s = x.shot(); !s.pixels.empty() && done(s)) return true;
    return false;
}

class FirstPicture : public E2e, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        E2e::SetUp();
        if (underWindowManager()) wm_.emplace(x_);
        dir_.picture("a.bmp", 200, 100, kRed);
        dir_.picture("b.bmp", 120, 160, kGreen);
        dir_.set("Playspeed", "2500");
        dir_.write();
    }
    bool underWindowManager() const { return GetParam(); }
    std::optional<WindowManager> wm_;
};

TEST_P(FirstPicture, ComesAloneOnBlackAndTheShowRunsOnFromIt) {
    Morlo morlo(x_, dir_);
    bool other = false;
    ASSERT_TRUE(shotsUntil(
        x_,
        [&](const Shot& s) {
            if (redAlone(s)) return true;
            // Before it: the root as it was, or the show's black window.
            other = other || (s.inkBox() != Rect{} && s.inkBox() != Rect{0, 0, 800, 600});
            return false;
        },
        8s))
        << "the first picture, alone on black, at its place";
    const auto shows = x_.clientsTitled(kShowTitle);
    const bool beforeTheShowWindow =
        std::none_of(shows.begin(), shows.end(), [&](unsigned long w) { return x_.viewable(w); });
    EXPECT_FALSE(other) << "nothing else before it";
    // The show's window comes up over it and takes over unseen.
    bool away = false;
    EXPECT_TRUE(shotsUntil(
        x_,
        [&](const Shot& s) {
            away = away || !redAlone(s);
            return away || untitledScreenWindows(x_) == 0;
        },
        5s))
        << "its window gone, the show's own over the screen";
    EXPECT_FALSE(away) << "never away in between";
    EXPECT_FALSE(shotsUntil(x_, [](const Shot& s) { return !redAlone(s); }, 500ms)) << "the show's first slide";
    EXPECT_TRUE(shotsUntil(
        x_, [](const Shot& s) { return s.count(kGreenPlace, kGreen) == kGreenPlace.width * kGreenPlace.height; },
        4s))
        << "the next slide";
    EXPECT_TRUE(morlo.running());
    EXPECT_EQ(beforeTheShowWindow, !underWindowManager()) << "before the show's window only without a window manager";
}

TEST_P(FirstPicture, AKeyAsSoonAsItIsUpEndsTheShow) {
    Morlo morlo(x_, dir_);
    ASSERT_TRUE(shotsUntil(x_, redAlone, 8s));
    x_.key("a");
    EXPECT_EQ(morlo.waitForExit(3s), 0) << "the key ends the show";
    EXPECT_EQ(x_.shot().count(kRedPlace, kRed), 0) << "and takes the picture with it";
}

INSTANTIATE_TEST_SUITE_P(WindowManager, FirstPicture, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Openbox" : "NoWindowManager"; });

}  // namespace
}  // namespace e2e
