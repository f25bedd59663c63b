// The shapes of one row of each family's table: what an effect draws at a step,
// written in the terms the family routines evaluate. Header-only, no dependencies,
// so that the program can read the effect list too.
#pragma once

#include <cstdint>
#include <optional>

namespace effects {

// The side the steps divide: N = W div G (Horizontal) or N = H div G (Vertical).
enum class Axis : uint8_t { Horizontal, Vertical };

// ---- Strip slides and rolls -------------------------------------------------
// Along the axis: L = W or H, s = i × w, t = s div 2, M = half(L). Across it every
// block covers the whole picture. Destinations are relative to X (or Y).
enum class StripTerm : uint8_t {
    Zero,
    S,
    T,
    M,
    LMinusS,     // L − s
    LMinusT,     // L − t
    MMinusT,     // M − t
    HalfRest,    // (L − s) div 2
    LMinusHalfS  // trunc(L − s / 2); as a destination trunc(X + L − s / 2)
};

struct StripBlock {
    StripTerm size, from, to;
};

struct Strip {
    Axis axis;
    StripBlock first;
    std::optional<StripBlock> second = std::nullopt;
};

// ---- Terms of the grain-step and composed families --------------------------
// c = G × i, d = i × e with e = (G / W) × H, MW = half(W), MH = half(H).
// A destination adds X (or Y) to the term, except TruncHMinusD, which adds it
// inside the real.
enum class Term : uint8_t {
    Zero,
    W,
    H,
    C,
    WMinusC,       // W − c
    HMinusC,       // H − c
    TruncD,        // trunc(d)
    TruncHMinusD,  // trunc(H − d)
    CentreX,       // trunc(MW − c / 2)
    CentreY        // trunc(MH − d / 2)
};

enum class BlockKind : uint8_t { Copy, Stretch };

// The surface a block is read from: the new picture or the snapshot of the old one.
enum class Layer : uint8_t { Picture, Snapshot };

// w × h of `from` at (sx, sy) to (dx, dy); a stretch takes the whole W × H of `from`
// and ignores sx, sy.
struct Block {
    BlockKind kind;
    Layer from;
    Term w, h, sx, sy, dx, dy;
};

constexpr Block copy(Layer from, Term w, Term h, Term sx, Term sy, Term dx, Term dy) {
    return {BlockKind::Copy, from, w, h, sx, sy, dx, dy};
}
constexpr Block stretch(Layer from, Term dx, Term dy, Term dw, Term dh) {
    return {BlockKind::Stretch, from, dw, dh, Term::Zero, Term::Zero, dx, dy};
}

// ---- Stretches and diagonal slides: one block of the new picture onto the destination.
struct GrainStep {
    Axis axis;
    Block block;
};

// ---- Push, reveal and implode: two blocks composed in the frame per step.
enum class Order : uint8_t {
    Forward,  // i = 1 … N
    Backward  // i = N + 1 down to 2
};

struct Composed {
    Axis axis;
    Order order;
    Block first, second;
    bool realizesDest = false;
};

// ---- Blinds, interlace, column push ------------------------------------------
enum class Frames : uint8_t {
    Grain,       // i = 0 … G − 1
    HalfHeight,  // i = 0 … half(H) − 1
    HalfWidth    // i = 0 … half(W) − 1
};

enum class Lines : uint8_t {
    HeightDivG,  // j = 0 … H div G
    WidthDivG    // j = 0 … W div G
};

enum class Spacing : uint8_t {
    GjPlusI,  // p = j × G + i
    Gj,       // p = j × G
    TwoGj     // p = 2 × G × j
};

enum class LineTerm : uint8_t {
    Zero,
    One,
    W,
    H,
    G,
    I,
    GMinusI,      // G − i
    TwoI,         // 2 × i
    HMinusTwoI,   // H − 2 × i
    WMinusTwoI,   // W − 2 × i
    P,
    PPlusG,       // p + G
    PPlusI,       // p + i
    PPlusGMinusI  // p + G − i
};

// w × h of `from` at (sx, sy) to (dx, dy) in the frame.
struct LineCopy {
    Layer from;
    LineTerm w, h, sx, sy, dx, dy;
};

struct Line {
    Frames frames;
    Lines lines;
    Spacing spacing;
    LineCopy first;
    std::optional<LineCopy> second = std::nullopt;

    constexpr bool usesSnapshot() const {
        return first.from == Layer::Snapshot || (second && second->from == Layer::Snapshot);
    }
};

// Effect 8: nothing but the final frame.
struct FinalOnly {};

}  // namespace effects
