// One row of a copy onto a surface that keeps its changed rectangles: only the pixels
// that differ are written, and where they lie is told as runs.
#pragma once

#include "platform/draw/draw.h"

#include <cstdint>

namespace platform::draw {

struct Run {
    int64_t first = 0, last = 0;  // offsets in the row, last exclusive
    bool operator==(const Run&) const = default;
};

// Room for the runs of a row of n pixels.
inline int64_t mostRuns(int64_t n) { return n / (DRAW_CHANGED_GAP + 1) + 1; }

// to[i] = from[i] for 0 <= i < n, writing only where they differ; the differing
// offsets go into `runs` (room for mostRuns(n)) as runs, those closer together than
// DRAW_CHANGED_GAP pixels as one. Returns how many runs.
int64_t copyChanged(uint32_t* to, const uint32_t* from, int64_t n, Run* runs);

}  // namespace platform::draw
