// Making, sizing and destroying surfaces; flush callbacks, the changed area and the
// interrupt mark; the live count and the observer that tests and benchmarks read.
#include "platform/draw/surface.h"

#include <algorithm>
#include <atomic>
#include <new>
#include <sys/mman.h>

namespace platform::draw {
namespace {

// Atomic, so surfaces may be counted from several threads; the observer pair below is plain data.
std::atomic<int32_t> liveSurfaces{0};
DrawObserver observer = nullptr;
void* observerContext = nullptr;

DrawSurface make(int32_t width, int32_t height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    auto pixels = allocateBlack(width, height);
    if (!pixels) return 0;
    // When this allocation fails the initialiser is not run, so pixels still owns the block and
    // frees it on return.
    auto* s = new (std::nothrow) Surface{width, height, std::move(pixels)};
    if (!s) return 0;
    s->changed(0, 0, width, height);
    ++liveSurfaces;
    return handleOf(s);
}

}  // namespace

Pixels allocateBlack(int32_t width, int32_t height, const DrawMemory& owner) {
    // Multiplied in 64 bits: 65536 × 65536 is 4294967296, which an int32_t cannot hold, so the
    // limit check needs the wide product.
    const int64_t count = int64_t(width) * height;
    if (count > DRAW_MAX_PIXELS) return nullptr;
    if (owner.allocate) {
        // An empty surface still asks for room for one pixel, so a size of 0 is not mistaken for a
        // failure.
        void* block = owner.allocate(owner.context, size_t(std::max<int64_t>(count, 1)) * sizeof(uint32_t));
        Pixels p(static_cast<uint32_t*>(block), AlignedFree{kPixelsPage, owner});
        if (p) std::fill_n(p.get(), count, 0xFF000000u);
        return p;
    }
    const size_t bytes = kPixelsOffset + size_t(std::max<int64_t>(count, 1)) * sizeof(uint32_t);
    // A 640 × 480 surface needs 2048 + 1228800 = 1230848 bytes, less than 2097152, and is aligned
    // to 4096; 1920 × 1080 needs 8296448 and is aligned to a large page.
    const size_t alignment = bytes >= kLargePage ? kLargePage : kPixelsPage;
    void* raw = ::operator new[](bytes, std::align_val_t(alignment), std::nothrow);
    // Only advice: where the system has no large pages to give, small ones serve.
    if (raw && alignment == kLargePage) madvise(raw, bytes, MADV_HUGEPAGE);
    // The deleter takes kPixelsOffset off again and is given the alignment used here, since
    // aligned memory must be freed with the alignment it was allocated with.
    Pixels p(raw ? reinterpret_cast<uint32_t*>(static_cast<char*>(raw) + kPixelsOffset) : nullptr,
             AlignedFree{alignment});
    if (p) std::fill_n(p.get(), count, 0xFF000000u);
    return p;
}

void Surface::waitForRows(int64_t row) {
    if (!pending.any()) return;
    // The reader may tell of more rows done than were asked for.
    const int64_t done = waitForReader ? waitForReader(readerContext, handleOf(this), int32_t(row)) : height;
    // When asked for row 10, at least 11 is passed on even if the callback returns 5; an answer of
    // 40 is passed on as 40.
    pending.doneAbove(std::max<int64_t>(done, row + 1));
}

void notify(const DrawOp& op) {
    if (observer) observer(observerContext, &op);
}

}  // namespace platform::draw

using namespace platform::draw;

extern "C" {

DrawSurface draw_create(int32_t width, int32_t height) {
    DrawSurface s = make(width, height);
    // Sent after a failure too, then with a null handle; width and height are as asked for, before
    // clamping.
    notify({DRAW_OP_CREATE, s, 0, 0, width, height, 0, 0, 0, 0, 0, 0});
    return s;
}

DrawSurface draw_create_compatible(DrawSurface like, int32_t width, int32_t height) {
    DrawSurface s = make(width, height);
    notify({DRAW_OP_CREATE_COMPATIBLE, s, 0, 0, width, height, like, 0, 0, 0, 0, 0});
    return s;
}

void draw_destroy(DrawSurface s) {
    if (!s) return;
    surfaceOf(s)->waitForRead();
    delete surfaceOf(s);
    --liveSurfaces;
    // The surface behind s is already freed, so the observer may compare the handle but not use
    // it.
    notify({DRAW_OP_DESTROY, s, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
}

int32_t draw_width(DrawSurface s) { return s ? surfaceOf(s)->width : 0; }
int32_t draw_height(DrawSurface s) { return s ? surfaceOf(s)->height : 0; }
uint32_t* draw_pixels(DrawSurface s) {
    if (!s) return nullptr;
    // Whoever takes the pixels may write anywhere.
    surfaceOf(s)->waitForRead();
    return surfaceOf(s)->pixels.get();
}

void draw_resize(DrawSurface s, int32_t width, int32_t height) {
    if (!s) return;
    Surface* p = surfaceOf(s);
    p->waitForRead();
    // Freed before the new block is allocated, so the two never exist together; the old picture is
    // lost even if the allocation then fails.
    p->pixels.reset();
    const int32_t w = std::max(width, 0), h = std::max(height, 0);
    p->pixels = allocateBlack(w, h, p->memory);
    // The heap stands in when the owner's memory fails; p->memory keeps the owner, so the next
    // resize asks it first again.
    if (!p->pixels && p->memory.allocate) p->pixels = allocateBlack(w, h);
    p->width = p->pixels ? w : 0;
    p->height = p->pixels ? h : 0;
    if (!p->pixels) p->pixels = allocateBlack(0, 0);
    // Drops what was recorded for the old size, which may reach outside the new one.
    p->area.take();
    p->changed(0, 0, p->width, p->height);
    notify({DRAW_OP_RESIZE, s, 0, 0, width, height, 0, 0, 0, 0, 0, int64_t(p->width) * p->height});
}

void draw_realize_palette(DrawSurface s) {
    notify({DRAW_OP_REALIZE_PALETTE, s, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
}

void draw_set_flush_callback(DrawSurface s, DrawFlushCallback cb, void* context) {
    if (!s) return;
    surfaceOf(s)->flush = cb;
    surfaceOf(s)->flushContext = context;
}

void draw_flush(DrawSurface s) {
    if (s && surfaceOf(s)->flush) surfaceOf(s)->flush(surfaceOf(s)->flushContext, s);
    notify({DRAW_OP_FLUSH, s, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
}

DrawRect draw_take_changed(DrawSurface s) { return s ? surfaceOf(s)->area.take() : DrawRect{0, 0, 0, 0}; }

int32_t draw_keep_changed_rects(DrawSurface s, int32_t on) {
    return s && surfaceOf(s)->area.keepRects(on != 0) ? 1 : 0;
}

int32_t draw_take_changed_rects(DrawSurface s, DrawRect* out) {
    return s && out ? surfaceOf(s)->area.takeRects(out) : 0;
}

int32_t draw_set_memory(DrawSurface s, const DrawMemory* memory) {
    if (!s) return 0;
    Surface* p = surfaceOf(s);
    p->waitForRead();
    const DrawMemory owner = memory ? *memory : DrawMemory{};
    // The new block is obtained before the old one is given up, so a failure here leaves the
    // surface as it was.
    Pixels moved = allocateBlack(p->width, p->height, owner);
    if (!moved) return 0;
    std::copy_n(p->pixels.get(), int64_t(p->width) * p->height, moved.get());
    // The old block goes back through the deleter it carries, to whoever allocated it, whatever
    // p->memory says.
    p->pixels = std::move(moved);
    p->memory = owner;
    return 1;
}

int32_t draw_set_pending_read(DrawSurface s, const DrawRect* rects, int32_t count, DrawWaitCallback wait,
                              void* context) {
    if (!s) return 0;
    Surface* p = surfaceOf(s);
    p->waitForRead();
    // Cleared after the wait, which still needs them, and before the checks, so a call without
    // rectangles or with a refused mark leaves no stale callback.
    p->waitForReader = nullptr;
    p->readerContext = nullptr;
    if (!rects || count <= 0 || !wait) return 1;
    if (!p->pending.mark(rects, count, p->height)) return 0;
    p->waitForReader = wait;
    p->readerContext = context;
    return 1;
}

void draw_wait_pending_read(DrawSurface s) {
    if (s) surfaceOf(s)->waitForRead();
}

void draw_set_interrupted(DrawSurface s, int32_t interrupted) {
    if (s) surfaceOf(s)->interrupted = interrupted != 0;
}

int32_t draw_interrupted(DrawSurface s) { return s && surfaceOf(s)->interrupted ? 1 : 0; }

int32_t draw_live_surfaces(void) { return liveSurfaces.load(); }

void draw_set_observer(DrawObserver cb, void* context) {
    observer = cb;
    observerContext = context;
}

}  // extern "C"
