// The wait after each intermediate frame, measured on a fake clock: none for a
// delay of 1 or less, otherwise `delay` microseconds per frame, always after the
// frame was flushed to the destination; none, and no flush, once the destination is
// marked interrupted: the steps stop there and the call ends on its exact final frame.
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

struct Interrupted {
    DrawSurface dest = 0;
    int interruptAtFlush = 0;  // 0: marked before the call
    int flushes = 0;
    int waits = 0;
    int drawn = 0;      // copies and stretches, on any surface
    int drawnToDest = 0;  // of them, those onto the destination
};

Interrupted runInterrupted(int16_t effect, int interruptAtFlush) {
    Interrupted r;
    r.interruptAtFlush = interruptAtFlush;
    r.dest = patterned(40, 8, oldPixel);
    DrawSurface p = patterned(40, 8, newPixel);
    draw_set_interrupted(r.dest, interruptAtFlush == 0);
    draw_set_flush_callback(
        r.dest,
        [](void* c, DrawSurface s) {
            auto* r = static_cast<Interrupted*>(c);
            if (++r->flushes == r->interruptAtFlush) draw_set_interrupted(s, 1);
        },
        &r);
    vantor_test_set_sleep([](void* c, int64_t) { ++static_cast<Interrupted*>(c)->waits; }, &r);
    draw_set_observer(
        [](void* c, const DrawOp* op) {
            if (op->kind != DRAW_OP_COPY && op->kind != DRAW_OP_STRETCH) return;
            auto* r = static_cast<Interrupted*>(c);
            ++r->drawn;
            if (op->dst == r->dest) ++r->drawnToDest;
        },
        &r);
    SHOWBMP(r.dest, 0, 0, 40, 8, p, 0, 0, effect, 1000, 10);
    draw_set_observer(nullptr, nullptr);
    vantor_test_set_sleep(nullptr, nullptr);
    EXPECT_EQ(pixelsOf(r.dest), pixelsOf(p)) << "the final frame is exact";
    draw_destroy(p);
    draw_destroy(r.dest);
    return r;
}

TEST(PauseInterrupted, StepsStopAtTheMarkAndTheFinalFrameFollows) {
    // A strip, a grain-step, a composed and a line effect; each has at least 4 frames.
    for (const int16_t effect : {0, 13, 24, 35}) {
        const Interrupted whole = runInterrupted(effect, 1000);
        for (const int at : {0, 1, 3}) {
            SCOPED_TRACE(testing::Message() << "effect " << effect << ", marked at flush " << at);
            const Interrupted cut = runInterrupted(effect, at);
            EXPECT_EQ(cut.flushes, at);
            EXPECT_EQ(cut.waits, at == 0 ? 0 : at - 1);
            EXPECT_LT(cut.drawn, whole.drawn);
            // The frames before the mark, then the final frame's one copy.
            const int perFrame = (whole.drawnToDest - 1) / whole.flushes;
            EXPECT_EQ(cut.drawnToDest, perFrame * at + 1);
        }
    }
}

}  // namespace
}  // namespace tests::effects
