// The memory behind a DrawSurface handle and the process-wide bookkeeping (live count,
// observer) that every drawing operation reports to.
#pragma once

#include "platform/draw/draw.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

namespace platform::draw {

// Pixels start half a page into a page-aligned block, so rows start on cache-line
// boundaries when the width is a multiple of 16, and a copy between a surface and a
// page-aligned buffer (a window's shared-memory image) is never slowed by their
// addresses being a few bytes apart modulo the page, where each load waits on a
// store it only seems to depend on. Between two surfaces the offsets are equal.
constexpr size_t kPixelsPage = 4096, kPixelsOffset = kPixelsPage / 2;
// Blocks of at least a large page start on one and are asked to be held in large
// pages: stretches and copies stream through whole surfaces, and on small pages
// every few kilobytes of them cost a page walk (a stretch of full-HD surfaces took
// a sixth longer).
constexpr size_t kLargePage = size_t(2) << 20;
struct AlignedFree {
    size_t alignment = kPixelsPage;
    void operator()(uint32_t* p) const {
        ::operator delete[](reinterpret_cast<char*>(p) - kPixelsOffset, std::align_val_t(alignment));
    }
};
using Pixels = std::unique_ptr<uint32_t[], AlignedFree>;

// Fresh black pixels, or null when the size is beyond the limit or memory is short.
Pixels allocateBlack(int32_t width, int32_t height);

struct Surface {
    int32_t width = 0;
    int32_t height = 0;
    Pixels pixels;
    DrawFlushCallback flush = nullptr;
    void* flushContext = nullptr;
    bool interrupted = false;
    // The changed area since it was last taken: columns and rows [left, right) ×
    // [top, bottom), empty while right <= left.
    int32_t changedLeft = 0, changedTop = 0, changedRight = 0, changedBottom = 0;

    uint32_t* row(int64_t y) { return pixels.get() + y * width; }

    // Adds the block of w × h pixels at (x, y), which lies inside the surface.
    void changed(int64_t x, int64_t y, int64_t w, int64_t h) {
        if (w <= 0 || h <= 0) return;
        if (changedRight <= changedLeft) {
            changedLeft = int32_t(x), changedTop = int32_t(y), changedRight = int32_t(x + w),
            changedBottom = int32_t(y + h);
            return;
        }
        changedLeft = int32_t(std::min<int64_t>(changedLeft, x));
        changedTop = int32_t(std::min<int64_t>(changedTop, y));
        changedRight = int32_t(std::max<int64_t>(changedRight, x + w));
        changedBottom = int32_t(std::max<int64_t>(changedBottom, y + h));
    }
};

inline Surface* surfaceOf(DrawSurface s) { return reinterpret_cast<Surface*>(s); }
inline DrawSurface handleOf(Surface* s) { return reinterpret_cast<DrawSurface>(s); }

// Passes one finished operation to the observer, if one is set.
void notify(const DrawOp& op);

}  // namespace platform::draw
