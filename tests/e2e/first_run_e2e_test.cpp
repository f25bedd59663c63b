// A new user's first show: no settings anywhere, `morlo /S`, and pictures on the
// screen at once without a box: the user's Pictures folder when it holds pictures,
// else the samples installed with the program.
#include "e2e_test.h"

#include <chrono>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace e2e {
namespace {

using FirstRun = E2e;
using Clock = std::chrono::steady_clock;

// The case's home: an empty configuration and, when asked for, a Pictures folder.
std::vector<std::string> freshUser(const ProgramDir& dir, bool pictures) {
    const std::string home = dir.path() + "/home";
    ::mkdir(home.c_str(), 0700);
    ::mkdir((home + "/.config").c_str(), 0700);
    if (pictures) ::mkdir((home + "/Pictures").c_str(), 0700);
    return {"HOME=" + home, "XDG_CONFIG_HOME=" + home + "/.config"};
}

std::string settingsOf(const ProgramDir& dir) {
    std::ifstream in(dir.path() + "/morlo.ini");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(FirstRun, ThreePicturesOfThePicturesFolderShowWithinTwoSecondsWithoutABox) {
    const auto environment = freshUser(dir_, true);
    dir_.picture("home/Pictures/a.bmp", 200, 100, kRed);
    dir_.picture("home/Pictures/b.bmp", 120, 160, kGreen);
    dir_.picture("home/Pictures/c.bmp", 160, 80, kBlue);
    const auto started = Clock::now();
    Morlo morlo(x_, dir_, {"/S"}, environment);
    struct Slide {
        Rgb colour;
        Rect place;  // centred on the 800 x 600 screen, natural size
        Ms within;
    };
    const Slide order[] = {
        {kRed, {300, 250, 200, 100}, 2s},
        {kGreen, {340, 220, 120, 160}, 7s},
        {kBlue, {320, 260, 160, 80}, 7s},
    };
    for (const auto& slide : order) {
        SCOPED_TRACE(testing::Message() << "slide at " << slide.place.x << "," << slide.place.y);
        const bool shown = waitFor(
            [&] {
                const Shot s = x_.shot();
                return s.inkBox() == slide.place &&
                       s.count(slide.place, slide.colour) == slide.place.width * slide.place.height;
            },
            slide.within);
        EXPECT_TRUE(shown) << "the picture, alone on black, in time";
        EXPECT_FALSE(x_.hasWindow(kBoxTitle)) << "no box on a first run";
        if (&slide == &order[0]) {
            EXPECT_LT(Clock::now() - started, 2s) << "the first picture within 2 s of /S";
        }
    }
    EXPECT_TRUE(morlo.running());
    const std::string ini = settingsOf(dir_);
    EXPECT_NE(ini.find("GFileDir=" + dir_.path() + "/home/Pictures/"), std::string::npos) << ini;
    EXPECT_NE(ini.find("Pictures=All"), std::string::npos) << ini;
}

TEST_F(FirstRun, WithoutAPicturesFolderTheSamplesShow) {
    const auto environment = freshUser(dir_, false);
    Morlo morlo(x_, dir_, {"/S"}, environment);
    // The first sample fills an 800 x 600 screen: its corner is neither the white root
    // nor the show's black.
    const bool shown = waitFor(
        [&] {
            const Rgb corner = x_.shot().at(10, 10);
            return corner != Rgb{255, 255, 255} && corner != Rgb{0, 0, 0};
        },
        2s);
    EXPECT_TRUE(shown) << "a sample picture within 2 s";
    EXPECT_FALSE(x_.hasWindow(kBoxTitle)) << "no box on a first run";
    EXPECT_TRUE(morlo.running());
    const std::string ini = settingsOf(dir_);
    EXPECT_NE(ini.find("/share/morlo/samples/"), std::string::npos) << ini;
}

}  // namespace
}  // namespace e2e
