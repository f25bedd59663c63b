// The quantities of grain step i shared by the stretches, diagonal slides and the
// composed effects, and the evaluation of their table terms.
#pragma once

#include "effects/call.h"
#include "effects/geometry.h"

namespace effects {

struct GrainValues {
    i16 W, H, c, MW, MH;
    double d;
};

// Step i of a call: c = G × i, d = i × e with e = (G / W) × H.
inline GrainValues grainStep(const Call& call, double e, int i) {
    return {call.W, call.H, wrap(call.G * i), half(call.W), half(call.H), i * e};
}

inline double ratio(const Call& call) { return double(call.G) / call.W * call.H; }

// A size or a position relative to `origin` (X, Y, or 0 inside the frame).
i16 evaluate(Term term, const GrainValues& v, i16 origin = 0);

// Draws one block onto `to`: from the new picture or from `snapshot`; positions
// are relative to (ox, oy).
void drawBlock(const Call& call, const Block& b, const GrainValues& v, DrawSurface to, i16 ox,
               i16 oy, DrawSurface snapshot);

}  // namespace effects
