// A protected show: the password is typed on the keyboard, the prompt answers, and
// no other program gets keyboard or pointer while the show, its prompt or a box
// is up.
#include "e2e_test.h"

#include <thread>

namespace e2e {
namespace {

// Motif hints a window manager reads: functions and decorations given; of the
// functions only moving; of the decorations only the border and the title bar.
const std::vector<long> kTitleBarOnly{0x1 | 0x2, 0x4, 0x2 | 0x8};

class Protected : public E2e {
protected:
    void SetUp() override {
        E2e::SetUp();
        dir_.picture("a.bmp", 40, 40, kMagenta);
        dir_.protect("Secret");
    }

    // Ends the show's quiet with a key and waits for the prompt, drawn.
    Rect openPrompt() {
        x_.key("space");
        std::optional<Rect> p;
        const int area = kPromptMessage.width * kPromptMessage.height;
        EXPECT_TRUE(waitFor([&] { return (p = prompt()) && messageInk(*p) < area / 2; }, 3s)) << "no prompt";
        return p.value_or(Rect{});
    }

    bool nobodyElseGetsInput() const {
        const OtherClient other(x_);
        return other.keyboardRefused() && other.pointerRefused();
    }

    bool slideBack() const {
        return waitFor([&] { return covered(0, {380, 280, 40, 40}) && x_.shot().at(400, 300) == kMagenta; }, 2s);
    }
};

TEST_F(Protected, TheTypedPasswordShowsAsDashesAWrongOneIsRefusedTheRightOneEndsTheShow) {
    const auto morlo = start();
    EXPECT_TRUE(nobodyElseGetsInput()) << "during the show";
    const Rect p = openPrompt();
    EXPECT_TRUE(nobodyElseGetsInput()) << "during the prompt";
    EXPECT_EQ(x_.motifHints(kPromptTitle), kTitleBarOnly) << "no window buttons";
    const int firstMessage = messageInk(p);

    x_.type("secret");
    Typed t;
    EXPECT_TRUE(waitFor([&] { return (t = typed(p)).dashes == 6; }, 2s)) << t.dashes << " dashes";
    EXPECT_TRUE(t.onlyDashes) << "the typed letters are not shown";

    x_.key("Return");
    EXPECT_TRUE(waitFor([&] { return messageInk(p) > 2 * firstMessage; }, 2s)) << "the longer second message";
    EXPECT_TRUE(morlo->running());
    EXPECT_TRUE(prompt().has_value());
    EXPECT_EQ(typed(p).dashes, 6) << "the typed text stays";

    for (int i = 0; i < 6; ++i) x_.key("BackSpace");
    x_.type("Secret");
    EXPECT_TRUE(waitFor([&] { return typed(p).dashes == 6; }, 2s));
    x_.key("Return");
    EXPECT_EQ(morlo->waitForExit(2s), 0);
}

TEST_F(Protected, CancelClickedReturnsToTheShowStillGuarded) {
    const auto morlo = start();
    const Rect p = openPrompt();
    x_.click(p.x + kPromptCancelX, p.y + kPromptCancelY);
    EXPECT_TRUE(waitFor([&] { return !prompt(); }, 2s)) << "the prompt closes";
    EXPECT_TRUE(slideBack()) << "the slide is painted again over the prompt";
    EXPECT_TRUE(morlo->running());
    EXPECT_TRUE(nobodyElseGetsInput());
}

TEST_F(Protected, FifteenSecondsWithoutThePasswordReturnToTheShow) {
    const auto morlo = start();
    openPrompt();
    x_.type("sec");
    std::this_thread::sleep_for(12s);
    EXPECT_TRUE(prompt().has_value()) << "still open after 12 seconds";
    EXPECT_TRUE(waitFor([&] { return !prompt(); }, 5s)) << "closed by 17 seconds";
    EXPECT_TRUE(slideBack());
    EXPECT_TRUE(morlo->running());
    EXPECT_TRUE(nobodyElseGetsInput());
}

TEST_F(Protected, AnotherProgramsWindowTakingTheFocusIsCoveredAndTheKeysComeBackToThePrompt) {
    const auto morlo = start();
    const Rect p = openPrompt();
    OtherClient other(x_);
    other.mapWhiteWindow({20, 20, 200, 150}, false);
    other.takeFocus();
    EXPECT_TRUE(waitFor([&] { return covered(0, p); }, 2s)) << "the other window covered again";
    EXPECT_TRUE(waitFor([&] { return x_.focused() == kPromptTitle; }, 2s)) << "the focus back on the prompt";
    x_.type("Secret");
    EXPECT_TRUE(waitFor([&] { return typed(p).dashes == 6; }, 2s));
    x_.key("Return");
    EXPECT_EQ(morlo->waitForExit(2s), 0);
}

TEST_F(Protected, TheFocusTakenByAWindowAlreadyCoveredComesBackToThePrompt) {
    const auto morlo = start();
    OtherClient other(x_);
    other.mapWhiteWindow({20, 20, 200, 150}, false);
    const Rect p = openPrompt();
    ASSERT_TRUE(waitFor([&] { return covered(0, p); }, 2s));
    // Taken once the guard is done with the window, so that only the focus leaving
    // the prompt brings it back.
    std::this_thread::sleep_for(200ms);
    other.takeFocus();
    EXPECT_TRUE(waitFor([&] { return x_.focused() == kPromptTitle; }, 1s));
    x_.type("Secret");
    x_.key("Return");
    EXPECT_EQ(morlo->waitForExit(2s), 0);
}

TEST_F(Protected, AMessageBoxDuringTheShowKeepsOthersOut) {
    dir_.damagedPicture("a.bmp");
    const auto morlo = start();
    EXPECT_TRUE(waitFor([&] { return x_.hasWindow(kBoxTitle); }, 5s)) << "the damaged picture's box";
    EXPECT_TRUE(nobodyElseGetsInput());
    std::this_thread::sleep_for(500ms);
    const auto boxes = x_.windowsTitled(kBoxTitle);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(x_.motifHints(kBoxTitle), kTitleBarOnly) << "no window buttons";
    const Rect& b = boxes.front();
    EXPECT_NE(x_.shot().at(b.x + b.width / 2, b.y + b.height - 5), kBlack) << "the box in sight, above the show";
    EXPECT_TRUE(morlo->running());
}

}  // namespace
}  // namespace e2e
