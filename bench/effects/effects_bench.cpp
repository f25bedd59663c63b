// Cost of one intermediate frame of every effect at 1920 × 1080, against a memcpy of
// the bytes that frame writes, both measured in this run.
//
// Time per frame is taken between the first and the last flush of a call, so the
// set-up and the final frame are left out. Counters: frames per call, MB written
// per frame, the best time per frame over the calls, the best time of a memcpy of
// those bytes (source and destination hot in the cache) and the ratio of the two.
#include "effects/effect_list.h"
#include "effects/vantor.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWidth = 1920, kHeight = 1080;

struct FlushTimes {
    int count = 0;
    Clock::time_point first, last;
};

void onFlush(void* context, DrawSurface) {
    auto* t = static_cast<FlushTimes*>(context);
    const auto now = Clock::now();
    if (t->count++ == 0) t->first = now;
    t->last = now;
}

struct Written {
    int flushes = 0;
    int framesSeen = 0;
    int64_t pixelsAfterFirstFlush = 0;  // up to the last flush
    int64_t pending = 0;
};

void onOp(void* context, const DrawOp* op) {
    auto* w = static_cast<Written*>(context);
    if (op->kind == DRAW_OP_FLUSH) {
        if (w->flushes++ > 0) w->pixelsAfterFirstFlush += w->pending;
        w->pending = 0;
    } else if (op->kind == DRAW_OP_COPY || op->kind == DRAW_OP_STRETCH || op->kind == DRAW_OP_FILL_BLACK) {
        w->pending += op->pixels;
    }
}

// Seconds for one memcpy of `bytes` between two distinct, already touched buffers.
double memcpySeconds(size_t bytes) {
    std::vector<char> from(bytes, 1), to(bytes, 2);
    double best = 1e9;
    for (int rep = 0; rep < 40; ++rep) {
        const auto start = Clock::now();
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return best;
}

void runEffect(benchmark::State& state, int16_t effect, int16_t grain) {
    DrawSurface d = draw_create(kWidth, kHeight), p = draw_create(kWidth, kHeight);
    std::fill_n(draw_pixels(p), kWidth * kHeight, 0xFF336699u);

    Written written;
    draw_set_observer(onOp, &written);
    SHOWBMP(d, 0, 0, kWidth, kHeight, p, 0, 0, effect, 0, grain);
    draw_set_observer(nullptr, nullptr);
    const int frames = written.flushes;
    if (frames < 2) {
        state.SkipWithError("fewer than two intermediate frames");
        draw_destroy(p);
        draw_destroy(d);
        return;
    }
    const double bytesPerFrame = double(written.pixelsAfterFirstFlush) * 4 / (frames - 1);

    FlushTimes times;
    draw_set_flush_callback(d, onFlush, &times);
    double bestFrame = 1e9;
    for (auto _ : state) {
        times = {};
        SHOWBMP(d, 0, 0, kWidth, kHeight, p, 0, 0, effect, 0, grain);
        const double s = std::chrono::duration<double>(times.last - times.first).count() / (frames - 1);
        state.SetIterationTime(s);
        bestFrame = std::min(bestFrame, s);
    }
    const double floor = memcpySeconds(size_t(bytesPerFrame));
    state.counters["frames"] = frames;
    state.counters["MB_per_frame"] = bytesPerFrame / 1e6;
    state.counters["frame_us"] = bestFrame * 1e6;
    state.counters["memcpy_us"] = floor * 1e6;
    state.counters["ratio"] = bestFrame / floor;
    draw_destroy(p);
    draw_destroy(d);
}

}  // namespace

int main(int argc, char** argv) {
    for (const auto& e : effects::kEffects) {
        if (e.family() == effects::Family::FinalOnly) continue;
        for (int16_t grain : {4, 10}) {
            const std::string name = std::to_string(e.number) + " " + std::string(e.name) + "/G" + std::to_string(grain);
            benchmark::RegisterBenchmark(name.c_str(), runEffect, e.number, grain)
                ->UseManualTime()
                ->Unit(benchmark::kMicrosecond)
                ->Iterations(5);
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
