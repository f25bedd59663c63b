// Slide order: stepping by show type and the random pick.
#include "saver/core/random_pick.h"
#include "saver/show/slide_order.h"

#include <gtest/gtest.h>
#include <vector>

using morlo::core::RandomPick;
using namespace morlo::show;

namespace {

// Makes a number source that hands out the given draws in order and then repeats the last one, so
// {0.5} can serve five draws. The list must hold at least one value. The position sits behind a
// shared pointer, so copies of the returned function move on together instead of each starting
// over.
morlo::core::UniformSource scripted(std::vector<double> draws, int* used = nullptr) {
    auto i = std::make_shared<size_t>(0);
    return [draws, i, used] {
        if (used) ++*used;
        const double d = draws[std::min(*i, draws.size() - 1)];
        ++*i;
        return d;
    };
}

// The rows fit an index of draw times n, rounded down. With n 10 and last 3, a draw of 0.35 gives
// 3, the previous index, so 2 is expected after one draw. With last 0, two draws of 0.05 both land
// on 0 and are drawn again, and 0.55 then gives 5.
TEST(RandomPick, FollowsItsDrawRules) {
    struct Case {
        int n, last;
        std::vector<double> draws;
        int expected, drawsUsed;
    };
    const Case cases[] = {
        {10, 3, {0.35}, 2, 1},              // a draw of the previous index steps below it
        {10, 3, {0.75}, 7, 1},
        {10, 0, {0.05, 0.05, 0.55}, 5, 3},  // below 0 comes back to 0 and draws again
        {1, 0, {0.5}, 0, 5},                // one picture: five draws, then 0
        {2, 0, {0.1}, 1, 5},                // five draws of 0: the next picture after all
        {0, -1, {0.5}, 0, 1},
        {2, 1, {0.9}, 0, 1},
    };
    for (const auto& c : cases) {
        int used = 0;
        // Labels a failure with both inputs in one number: n 10 and last 3 show as 1003.
        SCOPED_TRACE(c.n * 100 + c.last);
        EXPECT_EQ(RandomPick(c.n, c.last, scripted(c.draws, &used)), c.expected);
        EXPECT_EQ(used, c.drawsUsed);
    }
}

TEST(RandomPick, NeverRepeatsWithAChoice) {
    int last = 0;
    for (int i = 0; i < 200; ++i) {
        // Uses the default number source. The count runs from 2 to 6 and drops back to 2, so the
        // previous index can lie beyond the new range.
        const int r = RandomPick(2 + i % 5, last);
        EXPECT_NE(r, last);
        EXPECT_GE(r, 0);
        last = r;
    }
}

// The counts are images, sounds and list records, in that order. Seq wraps each index at its own
// count, so 3 images and 2 sounds drift apart; Lst wraps both at the record count and ignores the
// other two. A count of 0 keeps the index at 0. The lowercase "seq" matches no type, and both
// indexes stay at -1.
TEST(stepSlide, StepsAndWrapsByShowType) {
    struct Case {
        const char* type;
        ListCounts counts;
        int steps;
        std::vector<int> images, sounds;
    };
    const Case cases[] = {
        {"Seq", {3, 2, 0}, 5, {0, 1, 2, 0, 1}, {0, 1, 0, 1, 0}},
        {"Seq", {0, 0, 0}, 2, {0, 0}, {0, 0}},
        {"Lst", {9, 9, 2}, 3, {0, 1, 0}, {0, 1, 0}},
        {"Lst", {0, 0, 0}, 2, {0, 0}, {0, 0}},
        {"seq", {3, 3, 3}, 2, {-1, -1}, {-1, -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // Fresh indexes for each row, carried from step to step within it.
        SlideIndexes ix;
        for (int i = 0; i < c.steps; ++i) {
            stepSlide(morlo::core::showKind(QString::fromLatin1(c.type)), ix, c.counts);
            EXPECT_EQ(ix.ImageIndex, c.images[i]);
            EXPECT_EQ(ix.SoundIndex, c.sounds[i]);
        }
    }
}

// The picker must be asked for the image first and the sound second, each with its own count and
// previous index. It returns the last index of each range, so 10 and 3 give 9 and 2.
TEST(stepSlide, RandomPicksImageAndSoundIndependently) {
    SlideIndexes ix;
    ix.ImageIndex = 4;
    ix.SoundIndex = 1;
    std::vector<std::pair<int, int>> asked;
    stepSlide(morlo::core::ShowKind::Random, ix, {10, 3, 0}, [&](int n, int last) {
        asked.emplace_back(n, last);
        return n - 1;
    });
    EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{10, 4}, {3, 1}}));
    EXPECT_EQ(ix.ImageIndex, 9);
    EXPECT_EQ(ix.SoundIndex, 2);
}

}  // namespace
