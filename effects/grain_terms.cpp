// Evaluates the grain-step terms in 16-bit integers and double reals, truncating
// exactly where the tables do.
#include "effects/grain_terms.h"

namespace effects {

i16 evaluate(Term term, const GrainValues& v, i16 origin) {
    switch (term) {
    case Term::Zero: return origin;
    case Term::W: return wrap(origin + v.W);
    case Term::H: return wrap(origin + v.H);
    case Term::C: return wrap(origin + v.c);
    case Term::WMinusC: return wrap(origin + wrap(v.W - v.c));
    case Term::HMinusC: return wrap(origin + wrap(v.H - v.c));
    case Term::TruncD: return wrap(origin + trunc16(v.d));
    // The origin joins before truncation, which matters below zero: with origin -5, H = 100 and d
    // = 98.5 this gives trunc(-3.5) = -3, while adding the origin afterwards would give -4.
    case Term::TruncHMinusD: return trunc16(double(origin) + v.H - v.d);
    // Halves c as a real: MW = 50 and c = 5 give trunc(47.5) = 47, where an integer half would
    // give 48.
    case Term::CentreX: return wrap(origin + trunc16(v.MW - v.c / 2.0));
    case Term::CentreY: return wrap(origin + trunc16(v.MH - v.d / 2.0));
    }
    // Reached only by a value outside the enumerators, which then acts like Zero.
    return origin;
}

// Only the destination takes (ox, oy). The snapshot is read only by blocks whose layer is
// Snapshot, so grain-step rows can pass 0.
void drawBlock(const Call& call, const Block& b, const GrainValues& v, DrawSurface to, i16 ox,
               i16 oy, DrawSurface snapshot) {
    const i16 w = evaluate(b.w, v), h = evaluate(b.h, v);
    const i16 dx = evaluate(b.dx, v, ox), dy = evaluate(b.dy, v, oy);
    const bool fromPicture = b.from == Layer::Picture;
    if (b.kind == BlockKind::Stretch) {
        if (fromPicture) stretchSource(call, to, dx, dy, w, h);
        else draw_stretch(to, dx, dy, w, h, snapshot, 0, 0, call.W, call.H);
        return;
    }
    const i16 sx = evaluate(b.sx, v), sy = evaluate(b.sy, v);
    if (fromPicture) copyFromSource(call, to, dx, dy, w, h, sx, sy);
    else draw_copy(to, dx, dy, w, h, snapshot, sx, sy);
}

}  // namespace effects
