// Shows that push the slide loop hard: whatever the settings, the show keeps running
// and a key ends it at once.
#include "e2e_test.h"

#include <thread>

namespace e2e {
namespace {

// One row of kHard, run as a test of its own.
struct Hard {
    const char* name;
    std::vector<std::pair<std::string, std::string>> settings;
    Size pictures;
    std::vector<Transition> transitions;
    Ms running;  // how long the show runs before the key
};

const Hard kHard[] = {
    {"PlainSeq", {{"Playspeed", "1000"}}, {200, 100}, {}, 2s},
    {"Playspeed1", {{"Playspeed", "1"}}, {200, 100}, {}, 30s},
    {"TwoHugePicturesAtPlayspeed100", {{"Playspeed", "100"}}, {4000, 3000}, {}, 10s},
    {"SlideLeftAtSpeed32767Grain1",
     {{"Playspeed", "1000"}, {"UseFX", "True"}},
     {800, 600},
     {{"1", "32767", "1"}, {"1", "32767", "1"}},
     3s},
};

// GoogleTest finds this by argument lookup and prints the row's name in messages instead of its
// raw bytes.
void PrintTo(const Hard& h, std::ostream* os) { *os << h.name; }

class HardShow : public E2e, public testing::WithParamInterface<Hard> {};

TEST_P(HardShow, KeepsRunningAndAKeyEndsItWithinTwoSeconds) {
    const Hard& h = GetParam();
    for (const auto& [key, value] : h.settings) dir_.set(key, value);
    dir_.transitions(h.transitions);
    dir_.picture("a.bmp", h.pictures.width, h.pictures.height, kRed);
    dir_.picture("b.bmp", h.pictures.width, h.pictures.height, kBlue);
    const auto morlo = start();
    std::this_thread::sleep_for(h.running);
    ASSERT_TRUE(morlo->running()) << "the show died";
    x_.key("space");
    EXPECT_EQ(morlo->waitForExit(2s), 0);
}

// The row's name becomes part of the test's name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Settings, HardShow, testing::ValuesIn(kHard),
                         [](const auto& info) { return std::string(info.param.name); });

using Damaged = E2e;

// The predicate below returns false on purpose: waitFor then keeps polling for the whole six
// seconds, and each poll raises `most` if more boxes are up than before. A pile that came and went
// between other checks is still counted if a poll saw it. Expecting exactly 1 also fails a show
// that puts up no box at all.
TEST_F(Damaged, ADamagedPictureInAOneSecondShowGivesOneBoxNotAPile) {
    dir_.damagedPicture("a.bmp");
    const auto morlo = start();
    size_t most = 0;
    waitFor(
        [&] {
            most = std::max(most, x_.windowsTitled(kBoxTitle).size());
            return false;
        },
        6s);
    EXPECT_EQ(most, 1u);
    EXPECT_TRUE(morlo->running());
}

}  // namespace
}  // namespace e2e
