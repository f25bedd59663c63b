// The show holds the screen against other programs: a grab someone else has at the
// start, windows mapped or raised over the show, and a second screen.
#include "e2e_test.h"

#include <fstream>
#include <sstream>
#include <thread>

namespace e2e {
namespace {

using Hold = E2e;

// Until the lock holds both grabs nothing pretends to be locked: the screen says so
// in words, the log says which grab is missing, and no slide shows; once they are
// free the lock takes them and the show starts.
TEST_F(Hold, AGrabHeldElsewhereAtTheStartIsTakenOnceReleased) {
    dir_.picture("a.bmp", 200, 100, kRed);
    dir_.protect("Secret");
    OtherClient menu(x_);
    ASSERT_TRUE(menu.holdGrabs());
    const Rect words{80, 260, 640, 80};
    const auto morlo = start();
    const auto said = [&] {
        std::ifstream in(dir_.path() + "/morlo.log");
        std::stringstream text;
        text << in.rdbuf();
        return text.str().find("Waiting for the keyboard and the pointer: another program holds them. The screen is "
                               "not locked yet.") != std::string::npos;
    };
    EXPECT_TRUE(waitFor(said, 3s)) << "the log says which grabs are missing";
    std::this_thread::sleep_for(2s);
    EXPECT_TRUE(covered(0, words)) << "the screen is covered while the grab is elsewhere";
    EXPECT_GT(words.width * words.height - x_.shot().count(words, kBlack), 500) << "the words on the screen";
    EXPECT_EQ(x_.shot().count(words, kRed), 0) << "a slide before the lock";
    EXPECT_TRUE(morlo->running());
    menu.releaseGrabs();
    const OtherClient other(x_);
    EXPECT_TRUE(waitFor([&] { return other.keyboardRefused() && other.pointerRefused(); }, 1s));
    EXPECT_TRUE(waitFor([&] { return x_.shot().at(400, 300) == kRed; }, 5s)) << "the show once locked";
}

class WindowOver : public E2e, public testing::WithParamInterface<bool> {};

TEST_P(WindowOver, AnotherProgramsWindowIsCoveredAgain) {
    dir_.picture("a.bmp", 200, 100, kRed);
    const auto morlo = start();
    OtherClient other(x_);
    other.mapWhiteWindow({50, 50, 200, 150}, GetParam());
    EXPECT_TRUE(waitFor([&] { return covered(0, {300, 250, 200, 100}); }, 2s));
    EXPECT_TRUE(morlo->running());
}

INSTANTIATE_TEST_SUITE_P(Kinds, WindowOver, testing::Values(false, true),
                         [](const auto& info) { return info.param ? "OverrideRedirect" : "Managed"; });

// Each way a window comes over the show, or takes the focus from it, is reported by
// the X server and answered at once, by the show alone and by a protected show's
// guard.
class WindowComesOver : public E2e, public testing::WithParamInterface<bool> {};

TEST_P(WindowComesOver, MappedRaisedOrCirculatedToTheTopItIsCoveredAndTheFocusComesBack) {
    dir_.picture("a.bmp", 200, 100, kRed);
    if (GetParam()) dir_.protect("Secret");
    const auto morlo = start();
    OtherClient other(x_);
    const auto coveredSoon = [&] { return waitFor([&] { return covered(0, {300, 250, 200, 100}); }, 1s); };
    other.mapWhiteWindow({50, 50, 200, 150}, false);
    EXPECT_TRUE(coveredSoon()) << "mapped";
    other.raise();
    EXPECT_TRUE(coveredSoon()) << "raised";
    other.circulateUp();
    EXPECT_TRUE(coveredSoon()) << "circulated to the top";
    // Taken once the show is done with the window, so that only the focus leaving
    // it brings it back.
    std::this_thread::sleep_for(200ms);
    other.takeFocus();
    EXPECT_TRUE(waitFor([&] { return x_.focused() == kShowTitle; }, 1s)) << "the focus back on the show";
    EXPECT_TRUE(morlo->running());
}

INSTANTIATE_TEST_SUITE_P(Shows, WindowComesOver, testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Protected" : "Alone"; });

class TwoScreens : public E2e {
protected:
    TwoScreens() : E2e({{800, 600}, {640, 480}}) {}
};

TEST_F(TwoScreens, TheOtherScreenIsCoveredAndGrabbedThePromptComesUpOnThePrimary) {
    dir_.picture("a.bmp", 200, 100, kRed);
    dir_.protect("Secret");
    const auto morlo = start();
    EXPECT_TRUE(waitFor([&] { return covered(1); }, 3s)) << "the second screen black";
    const OtherClient other(x_);
    EXPECT_TRUE(other.keyboardRefused(1));
    EXPECT_TRUE(other.pointerRefused(1));
    x_.click(320, 240, 1);
    x_.key("space");
    EXPECT_TRUE(waitFor([&] { return x_.hasWindow(kPromptTitle, 0); }, 3s)) << "the prompt on the primary screen";
    x_.type("Secret");
    x_.key("Return");
    EXPECT_EQ(morlo->waitForExit(2s), 0);
}

TEST_F(TwoScreens, MovementOnTheOtherScreenEndsTheShow) {
    dir_.picture("a.bmp", 200, 100, kRed);
    const auto morlo = start();
    ASSERT_TRUE(waitFor([&] { return covered(1); }, 3s));
    for (int i = 0; i < 20 && morlo->running(); ++i) {
        x_.moveTo(100 + 20 * i, 100 + 15 * i, 1);
        std::this_thread::sleep_for(50ms);
    }
    EXPECT_EQ(morlo->waitForExit(2s), 0);
}

}  // namespace
}  // namespace e2e
