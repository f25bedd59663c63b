// Records SHOWBMP's drawing through the drawing layer's observer and splits it into
// set-up, frames and tail; captures the frames shown at each flush.
#include "tests/effects/recording.h"

#include "effects/vantor.h"

#include <cstdio>
#include <map>

namespace tests::effects {
namespace {

// Turns one SHOWBMP call into data that tests can compare. record() installs observe() as the
// drawing observer, which replaces surface handles by role letters and collects operations in a
// Roles object; record() then cuts that list at the destination's flushes. capture() runs the same
// kind of call but copies the destination's pixels at each flush instead. The remaining functions
// build expected operations, create the patterned input surfaces and put mismatches into words.
const char* kindName(DrawOpKind k) {
    switch (k) {
    case DRAW_OP_CREATE: return "create";
    case DRAW_OP_CREATE_COMPATIBLE: return "create-compatible";
    case DRAW_OP_DESTROY: return "destroy";
    case DRAW_OP_RESIZE: return "resize";
    case DRAW_OP_COPY: return "copy";
    case DRAW_OP_STRETCH: return "stretch";
    case DRAW_OP_FILL_BLACK: return "fill-black";
    case DRAW_OP_REALIZE_PALETTE: return "realize-palette";
    case DRAW_OP_FLUSH: return "flush";
    }
    // Reached only by a value outside the cases above; with no default label, compilers can warn
    // when a new kind lacks a name.
    return "?";
}

// Context passed to observe(). Letters make recordings comparable between runs, where handles may
// differ.
struct Roles {
    std::map<DrawSurface, char> names;
    std::vector<Op> ops;
    char nextOffscreen = 'F';

    char role(DrawSurface s) const {
        auto it = names.find(s);
        // A zero handle, meaning no surface, reads '0', and a handle that was not registered reads
        // '?'.
        return it == names.end() ? (s ? '?' : '0') : it->second;
    }
};

void observe(void* context, const DrawOp* o) {
    auto& r = *static_cast<Roles*>(context);
    // The letter is assigned before the operation is stored, so the creation itself already
    // carries it. A creation that yields 0 uses up no letter.
    if (o->kind == DRAW_OP_CREATE_COMPATIBLE && o->dst) {
        r.names[o->dst] = r.nextOffscreen;
        // The first surface becomes F, the second S, any later one '?'. An effect creating them in
        // another order would have its letters swapped.
        r.nextOffscreen = r.nextOffscreen == 'F' ? 'S' : '?';
    }
    r.ops.push_back({o->kind, r.role(o->dst), r.role(o->src), o->dx, o->dy, o->dw, o->dh, o->sx,
                     o->sy, o->sw, o->sh});
}

// A copy from D counts as set-up since it saves the old picture; a copy from P does not, and so
// ends the set-up.
bool isSetup(const Op& o) {
    return o.kind == DRAW_OP_REALIZE_PALETTE || o.kind == DRAW_OP_CREATE_COMPATIBLE ||
           (o.kind == DRAW_OP_COPY && o.src == 'D');
}

}  // namespace

// Prints just the fields that matter for the kind, for example "copy D(0,0,10,480) <- P(630,0)".
// Equality compares the others too, so two operations can print alike and still differ.
std::ostream& operator<<(std::ostream& os, const Op& o) {
    os << kindName(o.kind) << ' ' << o.dst;
    if (o.kind == DRAW_OP_COPY || o.kind == DRAW_OP_STRETCH || o.kind == DRAW_OP_FILL_BLACK)
        os << '(' << o.dx << ',' << o.dy << ',' << o.dw << ',' << o.dh << ')';
    else if (o.kind == DRAW_OP_CREATE_COMPATIBLE)
        os << ' ' << o.dw << 'x' << o.dh;
    if (o.kind == DRAW_OP_COPY) os << " <- " << o.src << '(' << o.sx << ',' << o.sy << ')';
    if (o.kind == DRAW_OP_STRETCH)
        os << " <- " << o.src << '(' << o.sx << ',' << o.sy << ',' << o.sw << ',' << o.sh << ')';
    if (o.kind == DRAW_OP_CREATE_COMPATIBLE) os << " like " << o.src;
    return os;
}

// The source size stays 0 because a copy has one size, held in dw and dh; a recorded copy must
// report 0 there to compare equal.
Op copyOp(char src, int w, int h, int sx, int sy, char dst, int dx, int dy) {
    return {DRAW_OP_COPY, dst, src, dx, dy, w, h, sx, sy, 0, 0};
}

Op stretchOp(char src, int sx, int sy, int sw, int sh, char dst, int dx, int dy, int dw, int dh) {
    return {DRAW_OP_STRETCH, dst, src, dx, dy, dw, dh, sx, sy, sw, sh};
}

Op op(DrawOpKind kind, char dst, int dw, int dh, char src) {
    Op o{kind, dst, src};
    o.dw = dw;
    o.dh = dh;
    // A recorded operation without a source has '0' here, so the '?' default must not survive
    // except for a creation.
    if (kind != DRAW_OP_CREATE_COMPATIBLE) o.src = '0';
    return o;
}

// Unique for x < 4096, y < 2048; the lowest bit tells the pictures apart.
uint32_t oldPixel(int x, int y) { return 0xFF000000u | uint32_t(y << 12 | x) << 1; }
// The shift in oldPixel leaves bit 0 clear, so setting it always changes the value: (3, 2) gives
// 0xFF004006 in the old picture and 0xFF004007 in the new.
uint32_t newPixel(int x, int y) { return oldPixel(x, y) | 1u; }

// The caller owns the surface and must pass it to draw_destroy.
DrawSurface patterned(int w, int h, uint32_t (*pattern)(int, int)) {
    DrawSurface s = draw_create(w, h);
    uint32_t* p = draw_pixels(s);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p[size_t(y) * w + x] = pattern(x, y);
    return s;
}

Recording record(const Call& c) {
    DrawSurface d = patterned(c.X + c.W, c.Y + c.H, oldPixel);
    DrawSurface p = patterned(c.xSrc + c.W, c.ySrc + c.H, newPixel);
    Roles roles;
    roles.names = {{d, 'D'}, {p, 'P'}};
    // Set after both surfaces exist and removed before they are destroyed, so the recording holds
    // SHOWBMP's own operations alone.
    draw_set_observer(observe, &roles);
    Recording r;
    r.result = SHOWBMP(d, int16_t(c.X), int16_t(c.Y), int16_t(c.W), int16_t(c.H), p,
                       int16_t(c.xSrc), int16_t(c.ySrc), c.effect, c.delay, int16_t(c.G));
    draw_set_observer(nullptr, nullptr);
    draw_destroy(p);
    draw_destroy(d);

    size_t k = 0;
    while (k < roles.ops.size() && isSetup(roles.ops[k])) r.setup.push_back(roles.ops[k++]);
    std::vector<Op> pending;
    for (; k < roles.ops.size(); ++k) {
        const Op& o = roles.ops[k];
        // The flush only closes a frame and is not stored.
        if (o.kind == DRAW_OP_FLUSH && o.dst == 'D') {
            r.frames.push_back(std::move(pending));
            // A moved-from vector has unspecified contents; clearing it makes the next frame start
            // empty.
            pending.clear();
        } else {
            pending.push_back(o);
        }
    }
    r.tail = std::move(pending);
    return r;
}

std::vector<uint32_t> pixelsOf(DrawSurface s) {
    const uint32_t* p = draw_pixels(s);
    return {p, p + size_t(draw_width(s)) * draw_height(s)};
}

Frames capture(const Call& c) {
    Frames f;
    f.width = c.X + c.W;
    f.height = c.Y + c.H;
    DrawSurface d = patterned(f.width, f.height, oldPixel);
    DrawSurface p = patterned(c.xSrc + c.W, c.ySrc + c.H, newPixel);
    draw_set_flush_callback(
        d, [](void* frames, DrawSurface s) { static_cast<Frames*>(frames)->shown.push_back(pixelsOf(s)); },
        &f);
    f.result = SHOWBMP(d, int16_t(c.X), int16_t(c.Y), int16_t(c.W), int16_t(c.H), p,
                       int16_t(c.xSrc), int16_t(c.ySrc), c.effect, c.delay, int16_t(c.G));
    f.final = pixelsOf(d);
    draw_destroy(p);
    draw_destroy(d);
    return f;
}

std::string firstDifference(const std::vector<uint32_t>& got, const std::vector<uint32_t>& want,
                            int width) {
    // Must come first, as the loop indexes both vectors by the size of `got`.
    if (got.size() != want.size())
        return "size " + std::to_string(got.size()) + " instead of " + std::to_string(want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        if (got[i] == want[i]) continue;
        char text[96];
        // Row-major index back to coordinates: with width 40, i = 85 is pixel (5, 2).
        std::snprintf(text, sizeof text, "pixel (%d, %d): got 0x%08X, want 0x%08X", int(i % width),
                      int(i / width), got[i], want[i]);
        return text;
    }
    return "";
}

}  // namespace tests::effects
