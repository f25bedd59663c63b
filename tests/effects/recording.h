// Test support: runs SHOWBMP on patterned surfaces while recording every drawing
// operation by surface role (D destination, P new picture, F frame, S snapshot),
// and captures each frame the destination shows at a flush.
#pragma once

#include "platform/draw/draw.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace tests::effects {

struct Op {
    DrawOpKind kind;
    char dst = '?', src = '?';
    int dx = 0, dy = 0, dw = 0, dh = 0, sx = 0, sy = 0, sw = 0, sh = 0;
    bool operator==(const Op&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Op& op);

// w × h from (sx, sy) of `src` to (dx, dy) of `dst`, as the tables write a copy.
Op copyOp(char src, int w, int h, int sx, int sy, char dst, int dx, int dy);
// The whole sw × sh of `src` at (sx, sy) stretched onto (dx, dy, dw, dh) of `dst`.
Op stretchOp(char src, int sx, int sy, int sw, int sh, char dst, int dx, int dy, int dw, int dh);
Op op(DrawOpKind kind, char dst, int dw = 0, int dh = 0, char src = '?');

struct Call {
    int16_t effect;
    int W, H, G;
    int X = 0, Y = 0;        // destination origin
    int xSrc = 0, ySrc = 0;  // source origin
    int16_t delay = 0;
};

// The recorded call: the set-up before the first frame (palette, off-screen
// surfaces, snapshot), the operations of each intermediate frame (up to its flush),
// and what follows the last flush (final frame, release).
struct Recording {
    std::vector<Op> setup;
    std::vector<std::vector<Op>> frames;
    std::vector<Op> tail;
    int16_t result = 0;
};

Recording record(const Call& call);

// Pixel patterns that differ everywhere between the two pictures.
uint32_t oldPixel(int x, int y);
uint32_t newPixel(int x, int y);

// All pixels of a surface, row-major.
std::vector<uint32_t> pixelsOf(DrawSurface s);

// A surface of w × h filled with `pattern`.
DrawSurface patterned(int w, int h, uint32_t (*pattern)(int, int));

// What the destination showed at every flush and after the call.
struct Frames {
    std::vector<std::vector<uint32_t>> shown;
    std::vector<uint32_t> final;
    int width = 0, height = 0;
    int16_t result = 0;
};

// Runs the call with D = oldPixel and P = newPixel surfaces sized to hold the rectangle.
Frames capture(const Call& call);

// "" when equal, else the first differing pixel with both values.
std::string firstDifference(const std::vector<uint32_t>& got, const std::vector<uint32_t>& want,
                            int width);

// "" when every frame matches `want(frame, x, y)` (frame counted from 1), else the
// first differing frame and pixel.
template <typename Want>
std::string firstDifferentFrame(const Frames& f, Want want) {
    if (f.shown.empty()) return "no intermediate frame";
    for (size_t k = 0; k < f.shown.size(); ++k) {
        std::vector<uint32_t> expected(f.shown[k].size());
        for (int y = 0; y < f.height; ++y)
            for (int x = 0; x < f.width; ++x)
                expected[size_t(y) * f.width + x] = want(int(k) + 1, x, y);
        if (auto d = firstDifference(f.shown[k], expected, f.width); !d.empty())
            return "frame " + std::to_string(k + 1) + " of " + std::to_string(f.shown.size()) + ", " + d;
    }
    return "";
}

}  // namespace tests::effects
