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
// many (half of them read, half written): traffic_us and traffic_ratio. And against
// the least a frame's stretches can do to move those lines, measured on the same
// surfaces: one word read from each line and the destination filled (lines_us,
// lines_ratio; copies and fills as they are).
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

// What a stretch must move at least: in each source row it samples once (repeated
// rows are copies of the row before) the 64-byte lines that hold a sampled column,
// and the destination pixels of that row.
struct StretchLines {
    struct Row {
        uint32_t* to;
        const char* from;  // the start of the row's first line
        size_t start;      // where the row starts in that line, in pixels
    };
    int64_t pixels = 0;  // per row
    // Byte offsets from `from` of the lines to read, by where the row starts in its line.
    std::vector<std::vector<int32_t>> lines = std::vector<std::vector<int32_t>>(64 / sizeof(uint32_t));
    std::vector<Row> rows;

    int64_t bytes() const {
        int64_t n = 0;
        for (const Row& r : rows) n += int64_t(lines[r.start].size()) * 64;
        return n;
    }
};

// The sample a destination offset takes, by the stretch's rule.
int64_t sampled(int64_t i, int64_t from, int64_t size, int64_t onto) { return from + (2 * i + 1) * size / (2 * onto); }

StretchLines stretchLines(const DrawOp& op) {
    StretchLines work;
    const int64_t sourceWidth = draw_width(op.src), sourceHeight = draw_height(op.src);
    std::vector<int64_t> columns;
    int64_t first = -1;
    for (int64_t i = 0; i < op.dw; ++i) {
        const int64_t u = sampled(i, op.sx, op.sw, op.dw);
        if (op.dx + i < 0 || op.dx + i >= draw_width(op.dst) || u < 0 || u >= sourceWidth) continue;
        if (first < 0) first = op.dx + i;
        columns.push_back(u);
    }
    work.pixels = int64_t(columns.size());
    int64_t previous = -1;
    for (int64_t j = 0; j < op.dh && !columns.empty(); ++j) {
        const int64_t v = sampled(j, op.sy, op.sh, op.dh);
        if (op.dy + j < 0 || op.dy + j >= draw_height(op.dst) || v < 0 || v >= sourceHeight || v == previous) continue;
        previous = v;
        const char* row = reinterpret_cast<const char*>(draw_pixels(op.src) + v * sourceWidth);
        const uintptr_t start = reinterpret_cast<uintptr_t>(row) % 64;
        std::vector<int32_t>& lines = work.lines[start / sizeof(uint32_t)];
        if (lines.empty()) {
            for (int64_t u : columns) {
                const int32_t line = int32_t((start + uint64_t(u) * sizeof(uint32_t)) / 64 * 64);
                if (lines.empty() || lines.back() != line) lines.push_back(line);
            }
        }
        work.rows.push_back(
            {draw_pixels(op.dst) + (op.dy + j) * draw_width(op.dst) + first, row - start, start / sizeof(uint32_t)});
    }
    return work;
}

// One intermediate frame's operations as the observer saw them, stretches with the
// lines they must move.
struct Frame {
    std::vector<DrawOp> ops;
    std::vector<StretchLines> stretches;  // one per stretch in `ops`, in order
};

struct Written {
    DrawSurface destination = 0, picture = 0;
    int flushes = 0;
    int64_t pixelsAfterFirstFlush = 0, readAfterFirstFlush = 0;  // up to the last flush; read in bytes
    int64_t pending = 0, pendingRead = 0;
    // After the first flush, up to the last; kept only while the frames draw between
    // the destination and the picture alone, since off-screen surfaces go with the call.
    std::vector<Frame> frames;
    bool replayable = true;
    Frame drawing;
};

void onOp(void* context, const DrawOp* op) {
    auto* w = static_cast<Written*>(context);
    if (op->kind == DRAW_OP_FLUSH) {
        if (w->flushes++ > 0) {
            w->pixelsAfterFirstFlush += w->pending;
            w->readAfterFirstFlush += w->pendingRead;
            w->frames.push_back(std::move(w->drawing));
        }
        w->pending = w->pendingRead = 0;
        w->drawing = {};
    } else if (op->kind == DRAW_OP_COPY || op->kind == DRAW_OP_STRETCH || op->kind == DRAW_OP_FILL_BLACK) {
        w->pending += op->pixels;
        w->replayable = w->replayable && op->dst == w->destination &&
                        (op->src == 0 || op->src == w->picture || op->src == w->destination);
        w->drawing.ops.push_back(*op);
        if (op->kind == DRAW_OP_COPY) w->pendingRead += op->pixels * int64_t(sizeof(uint32_t));
        if (op->kind == DRAW_OP_STRETCH && op->pixels > 0) {
            w->drawing.stretches.push_back(stretchLines(*op));
            w->pendingRead += w->drawing.stretches.back().bytes();
        }
    }
}

// Seconds for the frames' least work: each stretch reads one word of every line it
// must and fills the destination pixels, the two independent of each other as a
// stretch's rows are; copies and fills as they are.
double linesSeconds(const std::vector<Frame>& frames) {
    // The pixels come from a row that stays in the first-level cache, so that the
    // destination is written at the speed of a copy.
    static const std::vector<uint32_t> paint(kWidth, 0xFF336699u);
    const auto start = Clock::now();
    uint64_t seen = 0;
    for (const Frame& f : frames) {
        size_t next = 0;
        for (const DrawOp& op : f.ops) {
            if (op.kind == DRAW_OP_COPY) {
                draw_copy(op.dst, op.dx, op.dy, op.dw, op.dh, op.src, op.sx, op.sy);
            } else if (op.kind == DRAW_OP_FILL_BLACK) {
                draw_fill_black(op.dst, op.dx, op.dy, op.dw, op.dh);
            } else if (op.kind == DRAW_OP_STRETCH && op.pixels > 0) {
                const StretchLines& work = f.stretches[next++];
                for (const StretchLines::Row& r : work.rows) {
                    for (int32_t line : work.lines[r.start]) {
                        uint64_t word;
                        std::memcpy(&word, r.from + line, sizeof word);
                        seen += word;
                    }
                    std::memcpy(r.to, paint.data(), size_t(work.pixels) * sizeof(uint32_t));
                }
            }
        }
    }
    benchmark::DoNotOptimize(seen);
    benchmark::ClobberMemory();
    return std::chrono::duration<double>(Clock::now() - start).count() / double(frames.size());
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
    written.destination = d;
    written.picture = p;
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
    std::vector<double> frame, floor, ratio, traffic, trafficRatio, lines, linesRatio;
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
        if (written.replayable) {
            lines.push_back(linesSeconds(written.frames));
            linesRatio.push_back(frame.back() / lines.back());
        }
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
    if (written.replayable) {
        state.counters["lines_us"] = median(lines) * 1e6;
        state.counters["lines_ratio"] = median(linesRatio);
    }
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
