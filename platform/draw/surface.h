// The memory behind a DrawSurface handle and the process-wide bookkeeping (live count,
// observer) that every drawing operation reports to.
#pragma once

#include "platform/draw/changed_area.h"
#include "platform/draw/draw.h"
#include "platform/draw/pending_read.h"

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
// Pixels in the owner's memory (DrawMemory) start at the block's first byte and go
// back to the owner.
struct AlignedFree {
    size_t alignment = kPixelsPage;
    DrawMemory owner{};
    void operator()(uint32_t* p) const {
        if (owner.release) owner.release(owner.context, p);
        else ::operator delete[](reinterpret_cast<char*>(p) - kPixelsOffset, std::align_val_t(alignment));
    }
};
using Pixels = std::unique_ptr<uint32_t[], AlignedFree>;

// Fresh black pixels, in the owner's memory when one is given, or null when the size
// is beyond the limit or memory is short.
Pixels allocateBlack(int32_t width, int32_t height, const DrawMemory& owner = {});

struct Surface {
    int32_t width = 0;
    int32_t height = 0;
    Pixels pixels;
    DrawFlushCallback flush = nullptr;
    void* flushContext = nullptr;
    bool interrupted = false;
    DrawMemory memory{};  // where its pixels are allocated; none: the heap
    ChangedArea area{};
    PendingRead pending{};  // what its reader may still be reading
    DrawWaitCallback waitForReader = nullptr;
    void* readerContext = nullptr;

    uint32_t* row(int64_t y) { return pixels.get() + y * width; }

    // Adds the block of w × h pixels at (x, y), which lies inside the surface.
    void changed(int64_t x, int64_t y, int64_t w, int64_t h) { area.add(x, y, w, h); }

    // Before the block of w × h pixels at (x, y) is written: where the reader may
    // still read any of it, waits until it is done with the block's rows.
    void beforeWrite(int64_t x, int64_t y, int64_t w, int64_t h) {
        if (!pending.any()) return;
        const int64_t last = pending.lastTouched(x, y, w, h);
        if (last >= 0) waitForRows(last);
    }
    // Waits until the reader is done with rows 0 … row.
    void waitForRows(int64_t row);
    // Waits until the reader is done with all of it, if it is not.
    void waitForRead() { waitForRows(height); }
};

inline Surface* surfaceOf(DrawSurface s) { return reinterpret_cast<Surface*>(s); }
inline DrawSurface handleOf(Surface* s) { return reinterpret_cast<DrawSurface>(s); }

// Passes one finished operation to the observer, if one is set.
void notify(const DrawOp& op);

}  // namespace platform::draw
