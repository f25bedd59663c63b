/* Drawing surfaces: 32-bit pixel rectangles that the show and the transition engine
 * draw on with block copies and stretches, and that a window may put on screen.
 *
 * Rules
 * -----
 * Pixels. A surface is width × height pixels, row-major, one uint32_t 0xAARRGGBB per
 * pixel (the layout of QImage::Format_RGB32), stride = width. New pixels are black,
 * 0xFF000000. Surfaces of zero size are valid; negative sizes count as zero.
 *
 * Handles. Every function accepts the handle 0 and then does nothing (reads give 0).
 * A surface that cannot be allocated (more than DRAW_MAX_PIXELS pixels, or out of
 * memory) is not made: draw_create and draw_create_compatible return 0, and
 * draw_resize leaves a 0 × 0 surface.
 *
 * Rectangles. (x, y, w, h) covers columns x … x+w−1 and rows y … y+h−1. A width or
 * height of zero or less draws nothing; there is no mirroring.
 *
 * Copy (draw_copy). Destination pixel (dx+i, dy+j) receives source pixel (sx+i, sy+j)
 * for 0 ≤ i < w, 0 ≤ j < h, and only where both pixels lie inside their surfaces:
 * the block is clipped on both surfaces, and destination pixels whose source lies
 * outside the source surface keep what they held. Source and destination may be the
 * same surface and may overlap; the result is as if the source block were read
 * completely before anything was written.
 *
 * Stretch (draw_stretch). Nearest neighbour, sampling at pixel centres: destination
 * column dx+i (0 ≤ i < dw) takes source column sx + floor((2i+1) × sw / (2 dw)), and
 * destination row dy+j takes source row sy + floor((2j+1) × sh / (2 dh)). A zero or
 * negative size on either side draws nothing. Destination pixels outside the
 * destination surface are not drawn, and those whose sample lies outside the source
 * surface keep what they held (clipped on both surfaces, as a copy). Source and
 * destination may be the same surface.
 *
 * Fill (draw_fill_black) writes 0xFF000000 into the part of the rectangle inside the
 * surface. Read (draw_read) writes w × h values row-major to `out`: the pixel where it
 * lies inside the surface, 0 elsewhere; nothing when w or h is zero or less.
 *
 * Flush. draw_flush calls the surface's flush callback, which an on-screen surface
 * uses to show what has been drawn; memory surfaces have none.
 *
 * Changed area. Each surface keeps the smallest rectangle that holds every pixel its
 * copies, stretches and fills have written since the area was last taken; making or
 * resizing a surface changes all of it. Writes through draw_pixels are not seen.
 * draw_take_changed returns the area (w = h = 0 when nothing changed) and starts a
 * new one, so that a flush callback can put on screen only what the frame changed.
 *
 * Changed rectangles. A surface on screen may keep, beside that area, the list of
 * rectangles that changed (draw_keep_changed_rects), so that blinds and bands go to
 * the screen as what they are and not as the rectangle around them. A copy onto such
 * a surface from another one writes only the pixels whose value it changes (the
 * result is the same) and keeps what changed as runs within each row, runs fewer
 * than DRAW_CHANGED_GAP pixels apart counting as one, and rows with the same runs as
 * one rectangle (once 16 rows in a row have changed whole, the rest of the block is
 * copied and counted as changed without comparing); stretches, fills and batches keep
 * the rectangle they write. The list
 * holds at most DRAW_MAX_CHANGED_RECTS rectangles; past that, and on surfaces that
 * keep none, it is the changed area alone. draw_take_changed_rects writes the list to
 * `out` (room for DRAW_MAX_CHANGED_RECTS), returns its length (0 when nothing
 * changed) and starts anew; either take starts both anew.
 *
 * Owner's memory. The pixels of a surface may live in memory its owner provides (the
 * shared-memory image a window is presented from, so that drawing on the surface is
 * drawing on what the screen shows): draw_set_memory moves them there, keeping them,
 * and later sizes are allocated there too; a null `memory` moves them back to the
 * heap. Such memory starts on a page boundary and holds the rows from its first byte.
 * When the owner has none to give (allocate returns null), draw_set_memory leaves the
 * pixels where they were and returns 0 (1 when they moved), and a resize takes heap
 * memory.
 *
 * Pending read. Whoever reads a surface's pixels after a frame (the X server
 * putting it on screen) may go on reading while the next frame is drawn elsewhere
 * on it: draw_set_pending_read tells the surface the rectangles still being read and
 * how to wait. The reader reads them from the top row down: `wait(context, s, row)`
 * returns once it is done with rows 0 … row, and returns the first row it may still
 * read (it may be done with more). Before a copy, stretch or fill changes a pixel in
 * them, the surface waits for the rows it writes (a copy onto a surface that keeps
 * its changed rectangles, or onto one whose pending rows it reaches, asks row by
 * row before it writes each, and the former only where a value changes; the others
 * ask for their block's rows); before draw_pixels hands out the pixels, and before
 * the pixels move (resize, owner's memory, destroy), it waits for all rows. Rows
 * waited for are forgotten; a new draw_set_pending_read, and
 * draw_wait_pending_read, wait for all first. It returns 0 where there is no room
 * to keep the rectangles (the reader must then wait itself), else 1.
 *
 * Interrupt. A surface carries an interrupt mark, off when it is made. Drawing does
 * not look at it; whoever paces frames onto the surface (the transition engine) reads
 * it and, while it is set, neither flushes nor waits. The owner sets it, also from
 * inside the flush callback, when the user no longer wants to watch.
 *
 * Observer. One process-wide observer (for tests and measurements) sees every
 * operation after it ran, with its arguments as given and the number of pixels it
 * wrote. Not thread-safe: set it while no other thread draws.
 */
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define DRAW_API __attribute__((visibility("default")))

typedef uintptr_t DrawSurface; /* pointer-sized handle, 0 = none */

#define DRAW_MAX_PIXELS (1LL << 28)

DRAW_API DrawSurface draw_create(int32_t width, int32_t height);
DRAW_API DrawSurface draw_create_compatible(DrawSurface like, int32_t width, int32_t height);
DRAW_API void draw_destroy(DrawSurface s);
DRAW_API int32_t draw_width(DrawSurface s);
DRAW_API int32_t draw_height(DrawSurface s);
DRAW_API uint32_t* draw_pixels(DrawSurface s);
DRAW_API void draw_resize(DrawSurface s, int32_t width, int32_t height);

DRAW_API void draw_copy(DrawSurface dst, int32_t dx, int32_t dy, int32_t w, int32_t h,
               DrawSurface src, int32_t sx, int32_t sy);
/* Runs the copies onto dst in order, with the result of one draw_copy each. Faster
 * for many small blocks; the observer sees each copy. */
typedef struct DrawCopy {
    int32_t dx, dy, w, h;
    DrawSurface src;
    int32_t sx, sy;
} DrawCopy;
DRAW_API void draw_copy_batch(DrawSurface dst, const DrawCopy* copies, int32_t count);

DRAW_API void draw_stretch(DrawSurface dst, int32_t dx, int32_t dy, int32_t dw, int32_t dh,
                  DrawSurface src, int32_t sx, int32_t sy, int32_t sw, int32_t sh);
DRAW_API void draw_fill_black(DrawSurface dst, int32_t x, int32_t y, int32_t w, int32_t h);
DRAW_API void draw_read(DrawSurface s, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t* out);
DRAW_API void draw_realize_palette(DrawSurface s);

typedef void (*DrawFlushCallback)(void* context, DrawSurface s);
DRAW_API void draw_set_flush_callback(DrawSurface s, DrawFlushCallback cb, void* context);
DRAW_API void draw_flush(DrawSurface s);

typedef struct DrawRect {
    int32_t x, y, w, h;
} DrawRect;
DRAW_API DrawRect draw_take_changed(DrawSurface s);

#define DRAW_MAX_CHANGED_RECTS 256
#define DRAW_CHANGED_GAP 16
/* Returns 0 (and keeps none) where there is no room for the list. */
DRAW_API int32_t draw_keep_changed_rects(DrawSurface s, int32_t on);
DRAW_API int32_t draw_take_changed_rects(DrawSurface s, DrawRect* out);

typedef struct DrawMemory {
    void* context;
    void* (*allocate)(void* context, size_t bytes); /* null when it has none */
    void (*release)(void* context, void* block);
} DrawMemory;
DRAW_API int32_t draw_set_memory(DrawSurface s, const DrawMemory* memory);

typedef int32_t (*DrawWaitCallback)(void* context, DrawSurface s, int32_t row);
DRAW_API int32_t draw_set_pending_read(DrawSurface s, const DrawRect* rects, int32_t count, DrawWaitCallback wait,
                                       void* context);
DRAW_API void draw_wait_pending_read(DrawSurface s);

DRAW_API void draw_set_interrupted(DrawSurface s, int32_t interrupted);
DRAW_API int32_t draw_interrupted(DrawSurface s);

/* Surfaces made and not yet destroyed, in the whole process. */
DRAW_API int32_t draw_live_surfaces(void);

typedef enum DrawOpKind {
    DRAW_OP_CREATE,         /* dst = new surface (0 if it could not be made), dw × dh */
    DRAW_OP_CREATE_COMPATIBLE, /* as CREATE, src = the surface it is compatible with */
    DRAW_OP_DESTROY,        /* dst */
    DRAW_OP_RESIZE,         /* dst, dw × dh */
    DRAW_OP_COPY,           /* dst (dx, dy, dw, dh) ← src (sx, sy) */
    DRAW_OP_STRETCH,        /* dst (dx, dy, dw, dh) ← src (sx, sy, sw, sh) */
    DRAW_OP_FILL_BLACK,     /* dst (dx, dy, dw, dh) */
    DRAW_OP_REALIZE_PALETTE, /* dst */
    DRAW_OP_FLUSH           /* dst */
} DrawOpKind;

typedef struct DrawOp {
    DrawOpKind kind;
    DrawSurface dst;
    int32_t dx, dy, dw, dh;
    DrawSurface src;
    int32_t sx, sy, sw, sh;
    int64_t pixels; /* destination pixels written */
} DrawOp;

typedef void (*DrawObserver)(void* context, const DrawOp* op);
DRAW_API void draw_set_observer(DrawObserver observer, void* context);

#ifdef __cplusplus
}
#endif
