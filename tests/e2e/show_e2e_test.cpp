// A plain show as a user sees it: the slides in order, each centred on black, and
// how it reacts to the mouse and the keyboard.
#include "e2e_test.h"

#include <thread>

namespace e2e {
namespace {

using Show = E2e;

TEST_F(Show, SeqShowsEachPictureCentredOnBlackInOrder) {
    dir_.picture("a.bmp", 200, 100, kRed);
    dir_.picture("b.bmp", 120, 160, kGreen);
    dir_.picture("c.bmp", 160, 80, kBlue);
    const auto morlo = start();
    struct Slide {
        Rgb colour;
        Rect place;  // centred on the 800 x 600 screen
    };
    // A place is half of what the picture leaves free: 200 x 100 on 800 x 600 gives x = (800 -
    // 200) / 2 = 300 and y = (600 - 100) / 2 = 250. Red stands at the end again because the show
    // starts over after the last picture.
    const Slide order[] = {
        {kRed, {300, 250, 200, 100}},
        {kGreen, {340, 220, 120, 160}},
        {kBlue, {320, 260, 160, 80}},
        {kRed, {300, 250, 200, 100}},
    };
    for (const auto& slide : order) {
        SCOPED_TRACE(testing::Message() << "slide at " << slide.place.x << "," << slide.place.y);
        const bool whole = waitFor(
            [&] {
                // Both checks read the same shot, so a slide change between them cannot mix two
                // pictures. The box rules out anything drawn outside the place, the count any gap
                // or wrong colour inside it.
                const Shot s = x_.shot();
                return s.inkBox() == slide.place &&
                       s.count(slide.place, slide.colour) == slide.place.width * slide.place.height;
            },
            3s);
        EXPECT_TRUE(whole) << "the picture, alone on black, at its place";
    }
}

TEST_F(Show, AFolderOfPhotosInFitShowsEachFittedAndCentred) {
    dir_.photo("a.jpg", 400, 100, kRed);
    dir_.photo("B.JPG", 100, 300, kGreen);
    dir_.own("Pictures", "All");
    dir_.own("Scale", "Fit");
    const auto morlo = start();
    struct Slide {
        Rgb colour;
        Rect place;  // fitted to the 800 x 600 screen, centred
    };
    // Fit scales by the side that reaches the screen's edge first: 400 x 100 doubles to 800 x 200
    // with 200 rows free above, 100 x 300 doubles to 200 x 600 with 300 columns free at the left.
    for (const Slide& slide : {Slide{kRed, {0, 200, 800, 200}}, Slide{kGreen, {300, 0, 200, 600}}}) {
        SCOPED_TRACE(testing::Message() << "slide at " << slide.place.x << "," << slide.place.y);
        const bool fitted = waitFor(
            [&] {
                const Shot s = x_.shot();
                // JPEG is lossy, so the colour is compared at one pixel and within 8 per channel
                // instead of counted exactly.
                const Rgb middle = s.at(slide.place.x + slide.place.width / 2, slide.place.y + slide.place.height / 2);
                return s.inkBox() == slide.place && std::abs(middle.r - slide.colour.r) < 8 &&
                       std::abs(middle.g - slide.colour.g) < 8 && std::abs(middle.b - slide.colour.b) < 8;
            },
            4s);
        EXPECT_TRUE(fitted) << "the photo, fitted to the screen, alone on black, centred";
    }
}

TEST_F(Show, OneSmallMovementIsAbsorbedContinuedMovementEndsTheShow) {
    dir_.picture("a.bmp", 200, 100, kRed);
    const auto morlo = start();
    x_.moveTo(770, 570);
    std::this_thread::sleep_for(1500ms);
    EXPECT_TRUE(morlo->running()) << "one small movement does not end the show";
    // Twenty steps 50 ms apart make at most a second of movement, and the loop stops early once
    // the program has gone.
    for (int i = 0; i < 20 && morlo->running(); ++i) {
        x_.moveTo(700 - 15 * i, 500 - 10 * i);
        std::this_thread::sleep_for(50ms);
    }
    EXPECT_EQ(morlo->waitForExit(2s), 0);
}

TEST_F(Show, AKeyEndsTheShowWithinASecondInTheMiddleOfATransition) {
    // The picture fills the screen, so the number of red pixels tells how far the transition has
    // come.
    dir_.picture("a.bmp", 800, 600, kRed);
    dir_.set("UseFX", "True");
    // Vert Interlace, 300 frames 20 ms apart: six seconds of transition.
    dir_.transitions({{"36", "20000", "10"}});
    const auto morlo = start();
    const Rect screen{0, 0, 800, 600};
    // Some red but under 240000 of the 480000 pixels means the key arrives with much of the slide
    // still to be drawn.
    ASSERT_TRUE(waitFor(
        [&] {
            const int red = x_.shot().count(screen, kRed);
            return red > 0 && red < 800 * 600 / 2;
        },
        3s))
        << "the transition under way";
    x_.key("space");
    EXPECT_EQ(morlo->waitForExit(1s), 0);
}

}  // namespace
}  // namespace e2e
