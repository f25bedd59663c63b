// One SHOWBMP call as the family routines see it: the two surfaces, the rectangle,
// the source origin, grain and delay; and the pieces every family shares.
#pragma once

#include "effects/arithmetic.h"
#include "platform/draw/draw.h"

namespace effects {

struct Call {
    DrawSurface dest, src;
    i16 X, Y, W, H;
    i16 xSrc, ySrc;  // added to every coordinate read from src
    i16 G, delay;
};

// The off-screen surfaces of one call; released snapshot first, then frame.
struct Offscreen {
    DrawSurface frame = 0, snapshot = 0;

    DrawSurface make(const Call& c) { return draw_create_compatible(c.dest, c.W, c.H); }
    void release() {
        draw_destroy(snapshot);
        draw_destroy(frame);
        snapshot = frame = 0;
    }
};

// Copies w × h of the new picture at (sx, sy), shifted by the source origin.
inline void copyFromSource(const Call& c, DrawSurface to, i16 dx, i16 dy, i16 w, i16 h, i16 sx,
                           i16 sy) {
    draw_copy(to, dx, dy, w, h, c.src, wrap(sx + c.xSrc), wrap(sy + c.ySrc));
}

// Stretches the whole new picture onto (dx, dy, dw, dh).
inline void stretchSource(const Call& c, DrawSurface to, i16 dx, i16 dy, i16 dw, i16 dh) {
    draw_stretch(to, dx, dy, dw, dh, c.src, c.xSrc, c.ySrc, c.W, c.H);
}

// Ends an intermediate frame: shows it, then waits `delay` microseconds; neither on a
// destination marked interrupted.
void endFrame(const Call& c);

// True once the destination's owner has marked it interrupted: the steps stop and the
// call goes straight to its final frame, which alone the user will see.
inline bool stopped(const Call& c) { return draw_interrupted(c.dest) != 0; }

}  // namespace effects
