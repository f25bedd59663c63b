// Cost of one intermediate frame of every effect at 1920 × 1080, against a memcpy of
// the bytes that frame writes, both measured in this run.
//
// Time per frame is taken between the first and the last flush of a call, so the
// set-up and the final frame are left out. Each call is followed by the floor: the
// best of a few memcpy runs of the bytes one frame writes (source and destination
// hot in the cache), so that both see the same load on the machine. Counters:
// frames per call, MB written per frame, and the medians over the calls of the
// time per frame, the floor and their ratio.
//
// A memcpy reads as much as it writes; a shrink reads more than it writes: every
// 64-byte line of the source rows it samples, which for shrinks to a sixteenth or
// less is the whole of those rows. So the bytes a frame must move are also counted
// (read_MB_per_frame: the lines its stretches sample, as much as they write for
// copies, nothing for fills) and the frame is timed against a memcpy that moves as
// many (half of them read, half written): traffic_us and traffic_ratio.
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
    int64_t pixelsAfterFirstFlush = 0, readAfterFirstFlush = 0;  // up to the last flush; read in bytes
    int64_t pending = 0, pendingRead = 0;
};

// The sample a destination offset takes, by the stretch's rule.
int64_t sampled(int64_t i, int64_t from, int64_t size, int64_t onto) { return from + (2 * i + 1) * size / (2 * onto); }

// Bytes of the 64-byte source lines a stretch reads: each source row it samples
// once (repeated rows are copies of the row before), and in it the lines that hold
// a sampled column.
int64_t stretchReads(const DrawOp& op) {
    const int64_t sourceWidth = draw_width(op.src), sourceHeight = draw_height(op.src);
    const uintptr_t origin = reinterpret_cast<uintptr_t>(draw_pixels(op.src));
    std::vector<int64_t> columns;
    for (int64_t i = 0; i < op.dw; ++i) {
        const int64_t u = sampled(i, op.sx, op.sw, op.dw);
        if (op.dx + i >= 0 && op.dx + i < draw_width(op.dst) && u >= 0 && u < sourceWidth) columns.push_back(u);
    }
    int64_t linesByOffset[64 / sizeof(uint32_t)] = {};  // per start of the row within its line; 0 = not yet counted
    auto lines = [&](int64_t row) {
        const uintptr_t start = origin + uintptr_t(row * sourceWidth) * sizeof(uint32_t);
        int64_t& n = linesByOffset[start % 64 / sizeof(uint32_t)];
        if (n == 0) {
            int64_t last = -1;
            for (int64_t u : columns) {
                const int64_t line = int64_t((start % 64 + uint64_t(u) * sizeof(uint32_t)) / 64);
                n += line != last;
                last = line;
            }
        }
        return n;
    };
    int64_t bytes = 0, previous = -1;
    for (int64_t j = 0; j < op.dh && !columns.empty(); ++j) {
        const int64_t v = sampled(j, op.sy, op.sh, op.dh);
        if (op.dy + j < 0 || op.dy + j >= draw_height(op.dst) || v < 0 || v >= sourceHeight || v == previous) continue;
        bytes += lines(v) * 64;
        previous = v;
    }
    return bytes;
}

void onOp(void* context, const DrawOp* op) {
    auto* w = static_cast<Written*>(context);
    if (op->kind == DRAW_OP_FLUSH) {
        if (w->flushes++ > 0) {
            w->pixelsAfterFirstFlush += w->pending;
            w->readAfterFirstFlush += w->pendingRead;
        }
        w->pending = w->pendingRead = 0;
    } else if (op->kind == DRAW_OP_COPY || op->kind == DRAW_OP_STRETCH || op->kind == DRAW_OP_FILL_BLACK) {
        w->pending += op->pixels;
        if (op->kind == DRAW_OP_COPY) w->pendingRead += op->pixels * int64_t(sizeof(uint32_t));
        if (op->kind == DRAW_OP_STRETCH && op->pixels > 0) w->pendingRead += stretchReads(*op);
    }
}

// Seconds for one memcpy of `from.size()` bytes between two distinct, touched buffers.
double memcpySeconds(const std::vector<char>& from, std::vector<char>& to) {
    const size_t bytes = from.size();
    double best = 1e9;
    for (int rep = 0; rep < 8; ++rep) {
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
    const double readPerFrame = double(written.readAfterFirstFlush) / (frames - 1);
    const double movedPerFrame = (bytesPerFrame + readPerFrame) / 2;

    FlushTimes times;
    draw_set_flush_callback(d, onFlush, &times);
    std::vector<char> from(size_t(bytesPerFrame), 1), to(size_t(bytesPerFrame), 2);
    std::vector<char> movedFrom(size_t(movedPerFrame), 1), movedTo(size_t(movedPerFrame), 2);
    std::vector<double> frame, floor, ratio, traffic, trafficRatio;
    for (auto _ : state) {
        times = {};
        SHOWBMP(d, 0, 0, kWidth, kHeight, p, 0, 0, effect, 0, grain);
        const double s = std::chrono::duration<double>(times.last - times.first).count() / (frames - 1);
        state.SetIterationTime(s);
        frame.push_back(s);
        floor.push_back(memcpySeconds(from, to));
        ratio.push_back(frame.back() / floor.back());
        traffic.push_back(memcpySeconds(movedFrom, movedTo));
        trafficRatio.push_back(frame.back() / traffic.back());
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    state.counters["frames"] = frames;
    state.counters["MB_per_frame"] = bytesPerFrame / 1e6;
    state.counters["frame_us"] = median(frame) * 1e6;
    state.counters["memcpy_us"] = median(floor) * 1e6;
    state.counters["ratio"] = median(ratio);
    state.counters["read_MB_per_frame"] = readPerFrame / 1e6;
    state.counters["traffic_us"] = median(traffic) * 1e6;
    state.counters["traffic_ratio"] = median(trafficRatio);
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
                ->Iterations(7);
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
