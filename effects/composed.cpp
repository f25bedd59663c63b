// Push, reveal and implode: each step composes the snapshot of the old picture and
// the new picture in the frame, then copies the whole frame to the destination.
#include "effects/families.h"
#include "effects/grain_terms.h"

namespace effects {

void runFamily(const Call& c, const Composed& row, Offscreen& off) {
    if (row.realizesDest) draw_realize_palette(c.dest);
    off.frame = off.make(c);
    off.snapshot = off.make(c);
    const i16 N = div(row.axis == Axis::Horizontal ? c.W : c.H, c.G);
    draw_copy(off.snapshot, 0, 0, c.W, c.H, c.dest, c.X, c.Y);
    const double e = ratio(c);
    auto step = [&](int i) {
        const GrainValues v = grainStep(c, e, i);
        drawBlock(c, row.first, v, off.frame, 0, 0, off.snapshot);
        drawBlock(c, row.second, v, off.frame, 0, 0, off.snapshot);
        draw_copy(c.dest, c.X, c.Y, c.W, c.H, off.frame, 0, 0);
        endFrame(c);
    };
    if (row.order == Order::Forward) {
        for (int i = 1; i <= N && !stopped(c); ++i) step(i);
    } else {
        for (int i = N + 1; i >= 2 && !stopped(c); --i) step(i);
    }
}

}  // namespace effects
