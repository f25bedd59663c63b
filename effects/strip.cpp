// Strip slides and rolls: one or two growing strips of the new picture copied
// straight onto the destination, N = L div G steps of w = L div N.
#include "effects/families.h"

namespace effects {
namespace {

struct StripStep {
    i16 L, s, t, M;
};

i16 along(StripTerm term, const StripStep& v, i16 origin) {
    switch (term) {
    case StripTerm::Zero: return origin;
    case StripTerm::S: return wrap(origin + v.s);
    case StripTerm::T: return wrap(origin + v.t);
    case StripTerm::M: return wrap(origin + v.M);
    case StripTerm::LMinusS: return wrap(origin + wrap(v.L - v.s));
    case StripTerm::LMinusT: return wrap(origin + wrap(v.L - v.t));
    case StripTerm::MMinusT: return wrap(origin + wrap(v.M - v.t));
    case StripTerm::HalfRest: return wrap(origin + half(wrap(v.L - v.s)));
    case StripTerm::LMinusHalfS: return trunc16(double(origin) + v.L - v.s / 2.0);
    }
    return origin;
}

}  // namespace

void runFamily(const Call& c, const Strip& row, Offscreen&) {
    const bool horizontal = row.axis == Axis::Horizontal;
    const i16 L = horizontal ? c.W : c.H;
    const i16 N = div(L, c.G);
    if (N == 0) return;  // narrower than one step: the final frame alone
    const i16 w = div(L, N);
    const i16 destOrigin = horizontal ? c.X : c.Y;
    for (int i = 1; i <= N && !stopped(c); ++i) {
        const i16 s = wrap(i * w);
        const StripStep v{L, s, div(s, 2), half(L)};
        auto draw = [&](const StripBlock& b) {
            const i16 size = along(b.size, v, 0), from = along(b.from, v, 0);
            const i16 to = along(b.to, v, destOrigin);
            if (horizontal) copyFromSource(c, c.dest, to, c.Y, size, c.H, from, 0);
            else copyFromSource(c, c.dest, c.X, to, c.W, size, 0, from);
        };
        draw(row.first);
        if (row.second) draw(*row.second);
        endFrame(c);
    }
}

void runFamily(const Call&, const FinalOnly&, Offscreen&) {}

}  // namespace effects
