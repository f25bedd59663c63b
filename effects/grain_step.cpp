// Stretches and diagonal slides: one block of the new picture per step, growing by
// G pixels one way and by the real e = (G / W) × H the other.
#include "effects/families.h"
#include "effects/grain_terms.h"

namespace effects {

void runFamily(const Call& c, const GrainStep& row, Offscreen&) {
    const i16 N = div(row.axis == Axis::Horizontal ? c.W : c.H, c.G);
    const double e = ratio(c);
    for (int i = 1; i <= N && !stopped(c); ++i) {
        drawBlock(c, row.block, grainStep(c, e, i), c.dest, c.X, c.Y, 0);
        endFrame(c);
    }
}

}  // namespace effects
