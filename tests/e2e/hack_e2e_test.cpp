// The show as a display hack of a screen saver daemon: drawn into a window another
// program owns (or on the root window), centred in it and following its size, deaf
// to the user, without boxes, and ended by SIGTERM or by its window going away.
#include "e2e_test.h"
#include "host_client.h"

#include <csignal>
#include <fstream>
#include <sstream>
#include <thread>

namespace e2e {
namespace {

constexpr Ms kUp = 10s;
constexpr Ms kEndWithin = 1s;
constexpr Rect kHost{100, 50, 400, 300};

std::string hex(unsigned long id) {
    std::ostringstream s;
    s << "0x" << std::hex << std::uppercase << id;
    return s.str();
}

class Hack : public E2e {
protected:
    void SetUp() override {
        E2e::SetUp();
        dir_.picture("a.bmp", 100, 60, kRed);
        // One picture shown once and kept: what is on screen stays still to be read.
        dir_.set("Playspeed", "60000");
    }

    std::unique_ptr<Morlo> run(const std::vector<std::string>& arguments, const std::vector<std::string>& env = {}) {
        dir_.write();
        return std::make_unique<Morlo>(x_, dir_, arguments, env);
    }

    // The red picture at `place`, black everywhere else inside `area`, and the white
    // of the root and the host nowhere touched outside it.
    bool shows(const Rect& area, const Rect& place) const {
        const Shot s = x_.shot();
        if (s.pixels.empty()) return false;
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x) {
                const Rgb want = place.contains(x, y) ? kRed : area.contains(x, y) ? kBlack : kWhite;
                if (s.at(x, y) != want) return false;
            }
        return true;
    }

    bool waitShows(const Rect& area, const Rect& place) const {
        return waitFor([&] { return shows(area, place); }, kUp);
    }

    std::string log() const {
        std::ifstream in(dir_.path() + "/morlo.log");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // SIGTERM ends the show and the process, cleanly.
    void endBySignal(Morlo& morlo) const {
        ::kill(morlo.pid(), SIGTERM);
        EXPECT_EQ(morlo.waitForExit(kEndWithin), 0);
    }
};

TEST_F(Hack, EveryWayOfNamingTheWindowDrawsTheFirstSlideCentredInIt) {
    HostClient host(x_, kHost);
    ASSERT_NE(host.id(), 0u);
    struct Case {
        std::vector<std::string> arguments;
        std::vector<std::string> env;
    };
    const Case cases[] = {
        {{"-window-id", hex(host.id())}, {}},
        {{"--window-id", std::to_string(host.id())}, {}},
        {{}, {"XSCREENSAVER_WINDOW=" + hex(host.id())}},
        // XScreenSaver starts its hacks with -root and names its own window.
        {{"-root"}, {"XSCREENSAVER_WINDOW=" + hex(host.id())}},
        // Its settings dialog's preview names the window too, which wins.
        {{"--root", "--window-id", hex(host.id())}, {"XSCREENSAVER_WINDOW=0x5"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.arguments.empty() ? "" : c.arguments.front()) << " "
                                        << (c.env.empty() ? "" : c.env.front()));
        const auto morlo = run(c.arguments, c.env);
        EXPECT_TRUE(waitShows(kHost, {kHost.x + 150, kHost.y + 120, 100, 60}));
        endBySignal(*morlo);
    }
}

TEST_F(Hack, TheSlideIsCentredAgainWhenTheWindowIsResized) {
    HostClient host(x_, kHost);
    const auto morlo = run({"-window-id", hex(host.id())});
    ASSERT_TRUE(waitShows(kHost, {250, 170, 100, 60}));
    struct Step {
        Size size;
        Rect place;
    };
    const Step steps[] = {
        {{600, 450}, {350, 245, 100, 60}},
        {{200, 100}, {150, 70, 100, 60}},
        {{80, 40}, {100, 50, 80, 40}},  // smaller than the picture: its middle
        {{400, 300}, {250, 170, 100, 60}},  // and all of it again
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(testing::Message() << step.size.width << "x" << step.size.height);
        host.resize(step.size.width, step.size.height);
        EXPECT_TRUE(waitShows({kHost.x, kHost.y, step.size.width, step.size.height}, step.place));
    }
    EXPECT_TRUE(morlo->running());
    endBySignal(*morlo);
}

TEST_F(Hack, RootDrawsTheSlideCentredOnTheRootWindow) {
    const auto morlo = run({"-root"});
    EXPECT_TRUE(waitShows({0, 0, 800, 600}, {350, 270, 100, 60}));
    endBySignal(*morlo);
}

TEST_F(Hack, TheShowEndsWhenItsWindowGoesAway) {
    HostClient host(x_, kHost);
    const auto morlo = run({"-window-id", hex(host.id())});
    ASSERT_TRUE(waitShows(kHost, {250, 170, 100, 60}));
    host.destroy();
    EXPECT_EQ(morlo->waitForExit(kEndWithin), 0);
}

TEST_F(Hack, TheDaemonOwnsInputNoPasswordNoGrabsNoEnd) {
    dir_.protect("secret");
    HostClient host(x_, kHost);
    const auto morlo = run({"-window-id", hex(host.id())});
    ASSERT_TRUE(waitShows(kHost, {250, 170, 100, 60}));
    x_.key("space");
    x_.type("abc");
    for (int i = 0; i < 10; ++i) x_.moveTo(150 + 20 * i, 100 + 15 * i);
    x_.click(300, 200);
    std::this_thread::sleep_for(1500ms);
    EXPECT_TRUE(morlo->running()) << "input does not end a hack";
    EXPECT_FALSE(prompt()) << "nor asks for the password";
    EXPECT_TRUE(shows(kHost, {250, 170, 100, 60}));
    OtherClient daemon(x_);
    EXPECT_FALSE(daemon.keyboardRefused());
    EXPECT_FALSE(daemon.pointerRefused());
    endBySignal(*morlo);
}

TEST_F(Hack, MessagesGoToStderrWithoutABox) {
    dir_.set("GFileDir", dir_.path() + "/nowhere/");
    HostClient host(x_, kHost);
    const auto morlo = run({"-window-id", hex(host.id())});
    const std::string line = "morlo: Could not find image path : " + dir_.path() + "/nowhere/.";
    EXPECT_TRUE(waitFor([&] { return log().find(line) != std::string::npos; }, kUp)) << log();
    // The empty directory's slide: its message, drawn in the window.
    EXPECT_TRUE(waitFor([&] { return x_.shot().count(kHost, {0, 255, 255}) > 0; }, kUp));
    EXPECT_FALSE(x_.hasWindow(kBoxTitle));
    endBySignal(*morlo);
}

TEST_F(Hack, AHackAndAShowRunSideBySide) {
    HostClient host(x_, kHost);
    const auto hack = run({"-window-id", hex(host.id())});
    ASSERT_TRUE(waitShows(kHost, {250, 170, 100, 60}));
    // The daemon's full-screen run while its settings dialog previews.
    const auto show = start();
    EXPECT_TRUE(hack->running());
    EXPECT_TRUE(show->running());
    endBySignal(*hack);
}

TEST_F(Hack, AWindowIdThatNamesNoWindowIsAClearError) {
    struct Case {
        std::vector<std::string> arguments;
        int code;
        std::string line;
    };
    const Case cases[] = {
        {{"-window-id", "0x7fffff0"}, 1, "morlo: cannot draw into window 0x7fffff0: there is no such window"},
        {{"-window-id", "zero"}, 2, "morlo: -window-id zero: not a window id (decimal, or hex after 0x)"},
        {{"-window-id"}, 2, "morlo: -window-id needs a window id"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const auto morlo = run(c.arguments);
        EXPECT_EQ(morlo->waitForExit(kUp), c.code);
        EXPECT_NE(log().find(c.line + "\n"), std::string::npos) << log();
        EXPECT_FALSE(x_.hasWindow(kShowTitle));
    }
}

}  // namespace
}  // namespace e2e
