// Blinds, interlace and column push: every frame changes lines or bands G apart
// across the whole frame, which starts as the old picture and keeps what is drawn.
#include "effects/families.h"

#include <vector>

namespace effects {
namespace {

// The inputs for one line's terms. p is where line j starts at step i, so a fresh set is built for
// each line of each step.
struct LineValues {
    i16 W, H, G, i, p;
};

i16 evaluate(LineTerm term, const LineValues& v) {
    switch (term) {
    case LineTerm::Zero: return 0;
    case LineTerm::One: return 1;
    case LineTerm::W: return v.W;
    case LineTerm::H: return v.H;
    case LineTerm::G: return v.G;
    case LineTerm::I: return v.i;
    case LineTerm::GMinusI: return wrap(v.G - v.i);
    case LineTerm::TwoI: return wrap(2 * v.i);
    case LineTerm::HMinusTwoI: return wrap(v.H - wrap(2 * v.i));
    case LineTerm::WMinusTwoI: return wrap(v.W - wrap(2 * v.i));
    case LineTerm::P: return v.p;
    case LineTerm::PPlusG: return wrap(v.p + v.G);
    case LineTerm::PPlusI: return wrap(v.p + v.i);
    case LineTerm::PPlusGMinusI: return wrap(v.p + v.G - v.i);
    }
    return 0;
}

int frameCount(Frames f, const Call& c) {
    switch (f) {
    case Frames::Grain: return c.G;
    case Frames::HalfHeight: return half(c.H);
    case Frames::HalfWidth: return half(c.W);
    }
    return 0;
}

// With G = 8, i = 3 and j = 2, GjPlusI gives 19, Gj 16 and TwoGj 32. Only GjPlusI moves with the
// step; under the other two, movement has to come from the row's terms.
i16 position(Spacing s, const Call& c, int i, int j) {
    switch (s) {
    case Spacing::GjPlusI: return wrap(wrap(j * c.G) + i);
    case Spacing::Gj: return wrap(j * c.G);
    case Spacing::TwoGj: return wrap(2 * c.G * j);
    }
    return 0;
}

}  // namespace

// Both surfaces are filled from the destination before the first step writes to it, so the
// snapshot stays the old picture while the frame and the destination change.
void runFamily(const Call& c, const Line& row, Offscreen& off) {
    off.frame = off.make(c);
    if (row.usesSnapshot()) off.snapshot = off.make(c);
    draw_copy(off.frame, 0, 0, c.W, c.H, c.dest, c.X, c.Y);
    if (off.snapshot) draw_copy(off.snapshot, 0, 0, c.W, c.H, c.dest, c.X, c.Y);
    const int frames = frameCount(row.frames, c);
    // Rounded down, so the loop below includes j = lines: with H = 100 and G = 8, lines is 12, and
    // j = 12 starts at 96 under Gj to cover the last 4 rows. What reaches past the frame is
    // clipped by the copy.
    const i16 lines = div(row.lines == Lines::HeightDivG ? c.H : c.W, c.G);
    // One frame's copies all go into the frame from other surfaces; they run as one batch.
    std::vector<DrawCopy> batch;
    auto add = [&](const LineCopy& b, const LineValues& v) {
        const bool fromPicture = b.from == Layer::Picture;
        const i16 sx = evaluate(b.sx, v), sy = evaluate(b.sy, v);
        batch.push_back({evaluate(b.dx, v), evaluate(b.dy, v), evaluate(b.w, v), evaluate(b.h, v),
                         fromPicture ? c.src : off.snapshot, fromPicture ? wrap(sx + c.xSrc) : sx,
                         fromPicture ? wrap(sy + c.ySrc) : sy});
    };
    for (int i = 0; i < frames && !stopped(c); ++i) {
        batch.clear();
        for (int j = 0; j <= lines; ++j) {
            const LineValues v{c.W, c.H, c.G, i16(i), position(row.spacing, c, i, j)};
            add(row.first, v);
            // Added after the first copy of the same line: where copies overlap, the later entry
            // of the batch wins.
            if (row.second) add(*row.second, v);
        }
        draw_copy_batch(off.frame, batch.data(), int32_t(batch.size()));
        draw_copy(c.dest, c.X, c.Y, c.W, c.H, off.frame, 0, 0);
        endFrame(c);
    }
}

}  // namespace effects
