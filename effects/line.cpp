// Blinds, interlace and column push: every frame changes lines or bands G apart
// across the whole frame, which starts as the old picture and keeps what is drawn.
#include "effects/families.h"

namespace effects {
namespace {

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

i16 position(Spacing s, const Call& c, int i, int j) {
    switch (s) {
    case Spacing::GjPlusI: return wrap(wrap(j * c.G) + i);
    case Spacing::Gj: return wrap(j * c.G);
    case Spacing::TwoGj: return wrap(2 * c.G * j);
    }
    return 0;
}

}  // namespace

void runFamily(const Call& c, const Line& row, Offscreen& off) {
    off.frame = off.make(c);
    if (row.usesSnapshot()) off.snapshot = off.make(c);
    draw_copy(off.frame, 0, 0, c.W, c.H, c.dest, c.X, c.Y);
    if (off.snapshot) draw_copy(off.snapshot, 0, 0, c.W, c.H, c.dest, c.X, c.Y);
    const int frames = frameCount(row.frames, c);
    const i16 lines = div(row.lines == Lines::HeightDivG ? c.H : c.W, c.G);
    auto draw = [&](const LineCopy& b, const LineValues& v) {
        const i16 w = evaluate(b.w, v), h = evaluate(b.h, v);
        const i16 sx = evaluate(b.sx, v), sy = evaluate(b.sy, v);
        const i16 dx = evaluate(b.dx, v), dy = evaluate(b.dy, v);
        if (b.from == Layer::Picture) copyFromSource(c, off.frame, dx, dy, w, h, sx, sy);
        else draw_copy(off.frame, dx, dy, w, h, off.snapshot, sx, sy);
    };
    for (int i = 0; i < frames; ++i) {
        for (int j = 0; j <= lines; ++j) {
            const LineValues v{c.W, c.H, c.G, i16(i), position(row.spacing, c, i, j)};
            draw(row.first, v);
            if (row.second) draw(*row.second, v);
        }
        draw_copy(c.dest, c.X, c.Y, c.W, c.H, off.frame, 0, 0);
        endFrame(c);
    }
}

}  // namespace effects
