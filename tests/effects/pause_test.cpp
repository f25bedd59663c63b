// The wait after each intermediate frame, measured on a fake clock: none for a
// delay of 1 or less, otherwise `delay` microseconds per frame, always after the
// frame was flushed to the destination.
#include "effects/vantor.h"
#include "tests/effects/recording.h"

#include <gtest/gtest.h>

namespace tests::effects {
namespace {

struct FakeClock {
    int64_t now = 0;
    int waits = 0;
    int flushes = 0;
    std::vector<int> flushesAtWait;
};

class Pause : public testing::TestWithParam<std::pair<int16_t, int64_t>> {
protected:
    void SetUp() override {
        vantor_test_set_sleep(
            [](void* context, int64_t us) {
                auto* c = static_cast<FakeClock*>(context);
                c->now += us;
                ++c->waits;
                c->flushesAtWait.push_back(c->flushes);
            },
            &clock);
    }
    void TearDown() override { vantor_test_set_sleep(nullptr, nullptr); }
    FakeClock clock;
};

TEST_P(Pause, WaitsDelayMicrosecondsAfterEachFlushedFrame) {
    const auto [delay, perFrame] = GetParam();
    // A strip, a composed and a line effect: W div G, W div G and G frames.
    const std::pair<int16_t, int> kEffects[] = {{0, 4}, {24, 4}, {35, 10}};
    for (const auto& [effect, frames] : kEffects) {
        SCOPED_TRACE(testing::Message() << "effect " << effect);
        clock = {};
        DrawSurface d = patterned(40, 8, oldPixel), p = patterned(40, 8, newPixel);
        draw_set_flush_callback(d, [](void* c, DrawSurface) { ++static_cast<FakeClock*>(c)->flushes; }, &clock);
        SHOWBMP(d, 0, 0, 40, 8, p, 0, 0, effect, delay, 10);
        EXPECT_EQ(clock.flushes, frames);
        EXPECT_EQ(clock.now, frames * perFrame);
        if (perFrame > 0) {
            std::vector<int> eachAfterItsFlush;
            for (int k = 1; k <= frames; ++k) eachAfterItsFlush.push_back(k);
            EXPECT_EQ(clock.flushesAtWait, eachAfterItsFlush);
        } else {
            EXPECT_EQ(clock.waits, 0);
        }
        draw_destroy(p);
        draw_destroy(d);
    }
}

INSTANTIATE_TEST_SUITE_P(Delays, Pause,
                         testing::Values(std::pair<int16_t, int64_t>{0, 0}, std::pair<int16_t, int64_t>{1, 0},
                                         std::pair<int16_t, int64_t>{-1, 0},
                                         std::pair<int16_t, int64_t>{-32768, 0},
                                         std::pair<int16_t, int64_t>{2, 2},
                                         std::pair<int16_t, int64_t>{1000, 1000},
                                         std::pair<int16_t, int64_t>{32767, 32767}));

}  // namespace
}  // namespace tests::effects
