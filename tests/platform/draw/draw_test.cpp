// The drawing layer against its written rules: every copy and stretch of the tables
// is compared pixel by pixel with a direct reading of the clipping and sampling
// rules; plus fill, read-back, sizes, flush and the observer.
#include "platform/draw/draw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <ostream>
#include <vector>

// Where gtest looks for them: beside the C type.
bool operator==(const DrawRect& a, const DrawRect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }
std::ostream& operator<<(std::ostream& os, const DrawRect& r) {
    return os << "(" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << ")";
}

namespace {

// Bit 0 stays clear and the bits above it hold row and column, so up to 256 columns no two pixels
// share a value: (3, 2) gives 0x203 << 1, hence 0xFF000406.
uint32_t dstPixel(int x, int y) { return 0xFF000000u | uint32_t(y << 8 | x) << 1; }
// The same value with bit 0 set, (3, 2) giving 0xFF000407. No source pixel can equal a destination
// pixel, so a copied pixel always shows as a change.
uint32_t srcPixel(int x, int y) { return dstPixel(x, y) | 1u; }

// Creates a surface and writes the pattern straight into its pixel memory, row by row without
// padding. The caller owns the handle and has to destroy it.
DrawSurface patterned(int w, int h, uint32_t (*pattern)(int, int)) {
    DrawSurface s = draw_create(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) draw_pixels(s)[y * w + x] = pattern(x, y);
    return s;
}

// Takes a snapshot by value, so a model result or a "before" frame stays as it was while later
// calls draw on the same surface.
std::vector<uint32_t> pixels(DrawSurface s) {
    return {draw_pixels(s), draw_pixels(s) + draw_width(s) * draw_height(s)};
}

struct Rect {
    int x, y, w, h;
};

// In 64 bits: the cases reach the ends of the 32-bit range.
bool inside(long long x, long long y, int w, int h) { return x >= 0 && y >= 0 && x < w && y < h; }

// The rule: destination (dx+i, dy+j) takes source (sx+i, sy+j) where both lie inside.
std::vector<uint32_t> copyModel(const std::vector<uint32_t>& dst, int dw, int dh,
                                const std::vector<uint32_t>& src, int sw, int sh, Rect d, int sx, int sy) {
    // Starting from the old destination means that pixels the copy must not touch are compared
    // too, not just the ones it writes.
    std::vector<uint32_t> out = dst;
    for (int y = 0; y < dh; ++y)
        for (int x = 0; x < dw; ++x) {
            // The leading 0LL widens the sum before the subtraction. With d.x at INT_MIN, x - d.x
            // is 2147483648 or more, which would overflow an int.
            const long long i = 0LL + x - d.x, j = 0LL + y - d.y;
            if (i < 0 || j < 0 || i >= d.w || j >= d.h || !inside(sx + i, sy + j, sw, sh)) continue;
            // Reads come from the untouched snapshot and never from out, so when both are one
            // surface the model demands the pixels as they were before the copy, whatever the
            // direction of the overlap.
            out[y * dw + x] = src[(sy + j) * sw + sx + i];
        }
    return out;
}

// The rule: destination offset i samples source offset floor((2i+1) × s / (2 d)).
std::vector<uint32_t> stretchModel(const std::vector<uint32_t>& dst, int dw, int dh,
                                   const std::vector<uint32_t>& src, int sw, int sh, Rect d, Rect s) {
    std::vector<uint32_t> out = dst;
    // An empty or negative rectangle on either side draws nothing. Leaving here also keeps the
    // divisions below from dividing by zero.
    if (d.w <= 0 || d.h <= 0 || s.w <= 0 || s.h <= 0) return out;
    for (int y = 0; y < dh; ++y)
        for (int x = 0; x < dw; ++x) {
            const long long i = 0LL + x - d.x, j = 0LL + y - d.y;
            if (i < 0 || j < 0 || i >= d.w || j >= d.h) continue;
            // The offset is never negative here, so integer division is the floor, and s.x is
            // added afterwards so that a negative origin cannot alter the rounding. Six columns
            // onto four give 6/8, 18/8, 30/8 and 42/8, that is columns 0, 2, 3 and 5.
            const long long u = s.x + (2 * i + 1) * s.w / (2LL * d.w);
            const long long v = s.y + (2 * j + 1) * s.h / (2LL * d.h);
            // The source is clipped after sampling: the scale comes from the whole rectangles
            // asked for, and a sample that falls outside the source leaves the destination pixel
            // alone.
            if (inside(u, v, sw, sh)) out[y * dw + x] = src[v * sw + u];
        }
    return out;
}

// The smallest rectangle holding every pixel that differs between two frames.
DrawRect differingArea(const std::vector<uint32_t>& before, const std::vector<uint32_t>& after, int w) {
    // These start values lose to the first differing pixel in each min and max, and right staying
    // at -1 records that none was found.
    int left = w, top = INT_MAX, right = -1, bottom = -1;
    for (size_t i = 0; i < before.size(); ++i) {
        if (before[i] == after[i]) continue;
        const int x = int(i) % w, y = int(i) / w;
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
    }
    // Equal frames give the all-zero rectangle, which is also what draw_take_changed is expected
    // to return when nothing was written.
    if (right < 0) return {0, 0, 0, 0};
    // right and bottom are the last differing column and row, hence the + 1: columns 2 to 17 make
    // a width of 16.
    return {left, top, right - left + 1, bottom - top + 1};
}

// One copy to try: the destination rectangle and the source corner. With sameSurface set, the
// destination also serves as the source, to test overlapping moves.
struct CopyCase {
    const char* what;
    Rect d;
    int sx, sy;
    bool sameSurface = false;
};
// gtest finds this by argument-dependent lookup and names the case by its description in failure
// messages.
void PrintTo(const CopyCase& c, std::ostream* os) { *os << c.what; }

class Copy : public testing::TestWithParam<CopyCase> {};

// Works out the wanted frame with copyModel, runs draw_copy with the same arguments, then compares
// all the pixels and, for separate surfaces, the reported changed area.
TEST_P(Copy, FollowsTheClippingRule) {
    const CopyCase& c = GetParam();
    // The source is smaller than the destination in both directions, so a case can run off one
    // surface while still inside the other.
    const int dw = 9, dh = 7, sw = c.sameSurface ? dw : 6, sh = c.sameSurface ? dh : 5;
    DrawSurface d = patterned(dw, dh, dstPixel);
    DrawSurface s = c.sameSurface ? d : patterned(sw, sh, srcPixel);
    // The model has to run before draw_copy, since with one shared surface the copy overwrites the
    // pixels it read.
    const auto want = copyModel(pixels(d), dw, dh, pixels(s), sw, sh, c.d, c.sx, c.sy);
    const auto before = pixels(d);
    // A new surface reports itself as wholly changed. Taking that area now leaves just the copy's
    // own writes for the check below.
    draw_take_changed(d);
    draw_copy(d, c.d.x, c.d.y, c.d.w, c.d.h, s, c.sx, c.sy);
    EXPECT_EQ(pixels(d), want);
    // Source pixels all differ from the destination's, so what changed is what was written.
    if (!c.sameSurface) {
        // With one shared surface this check would not hold, because a written pixel may happen to
        // keep its value, as in the copy onto itself.
        EXPECT_EQ(draw_take_changed(d), differingArea(before, want, dw));
    }
    // With sameSurface both variables hold one handle, which may be destroyed just once.
    if (!c.sameSurface) draw_destroy(s);
    draw_destroy(d);
}

// Clipping shifts the two sides together. For the negative source position, destination column x
// reads column x - 4 and row y reads row y - 3, so source pixel (0, 0) lands on (4, 3) and columns
// 4 and 5 of rows 3 and 4 are written. The same-surface cases overlap in several directions, so a
// copy that always ran one way would read pixels it had already overwritten.
INSTANTIATE_TEST_SUITE_P(
    Cases, Copy,
    testing::Values(CopyCase{"inside both", {1, 1, 3, 2}, 2, 2},
                    CopyCase{"negative destination position", {-2, -1, 5, 4}, 0, 0},
                    CopyCase{"negative source position", {1, 1, 5, 4}, -3, -2},
                    CopyCase{"past the destination's right and bottom", {6, 4, 5, 5}, 0, 0},
                    CopyCase{"past the source's right and bottom", {0, 0, 8, 7}, 3, 2},
                    CopyCase{"clipped on all four sides", {-1, -1, 12, 10}, -2, -1},
                    CopyCase{"wholly right of the destination", {9, 0, 3, 3}, 0, 0},
                    CopyCase{"wholly outside the source", {0, 0, 3, 3}, 6, 0},
                    CopyCase{"zero width", {1, 1, 0, 3}, 0, 0},
                    CopyCase{"negative width: no mirroring", {4, 1, -3, 3}, 0, 0},
                    CopyCase{"negative height", {1, 4, 3, -2}, 0, 0},
                    CopyCase{"extreme coordinates", {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, INT_MAX, 0},
                    CopyCase{"same surface, moving right", {2, 0, 6, 7}, 0, 0, true},
                    CopyCase{"same surface, moving left", {0, 0, 7, 7}, 2, 0, true},
                    CopyCase{"same surface, moving down", {0, 2, 9, 5}, 0, 0, true},
                    CopyCase{"same surface, moving up and right", {1, 0, 8, 5}, 0, 2, true},
                    CopyCase{"same surface, onto itself", {0, 0, 9, 7}, 0, 0, true}));

// Copies a single row at widths 1 to 33, clear of all edges (the widest ends before column 36 of
// 40). The whole surface is compared, so a run that writes past its end or into the next row shows
// up as well as one that stops short.
TEST(CopyRuns, EveryWidthCopiesExactlyItsPixels) {
    DrawSurface s = patterned(40, 3, srcPixel);
    for (int w = 1; w <= 33; ++w) {
        DrawSurface d = patterned(40, 3, dstPixel);
        const auto want = copyModel(pixels(d), 40, 3, pixels(s), 40, 3, {3, 1, w, 1}, 5, 2);
        draw_copy(d, 3, 1, w, 1, s, 5, 2);
        EXPECT_EQ(pixels(d), want) << "width " << w;
        draw_destroy(d);
    }
    draw_destroy(s);
}

// Applies each list twice, by single draw_copy calls to one surface and by draw_copy_batch to its
// twin, and expects equal pixels. The single calls define the right answer, including the order in
// which overlapping copies win.
TEST(CopyBatch, EqualsTheCopiesOneByOne) {
    DrawSurface a = patterned(6, 5, srcPixel), b = patterned(30, 40, dstPixel);
    DrawSurface one = patterned(12, 40, dstPixel), batched = patterned(12, 40, dstPixel);
    // Fields run destination x, y, width, height, source surface, source x, y. In the second list
    // {7, 1, 2, 2, a, 5, 4} starts at the last pixel of the 6 by 5 source, so it is clipped to one
    // pixel, and the entry with source 0 has nothing to copy from.
    const std::vector<DrawCopy> kBatches[] = {
        // overlapping destinations: later copies win, row by row and across bands
        {{0, 0, 6, 5, a, 0, 0}, {2, 1, 3, 30, b, 4, 2}, {1, 0, 2, 40, a, 3, 0}, {0, 17, 12, 3, b, 0, 0}},
        // narrow columns and runs clipped on both surfaces or empty
        {{-1, -2, 3, 50, b, 0, 0}, {11, 3, 4, 4, a, 0, 0}, {5, 5, 0, 3, a, 0, 0}, {4, 2, 1, 38, b, 29, 1},
         {7, 1, 2, 2, a, 5, 4}, {3, 3, 3, 3, 0, 0, 0}},
        // a copy within the destination itself
        {{0, 0, 6, 5, a, 0, 0}, {2, 2, 8, 8, one, 0, 0}},
    };
    // The twins are not reset between lists: each list starts from what the previous one left,
    // which the check has just shown to be equal.
    for (size_t i = 0; i < std::size(kBatches); ++i) {
        auto batch = kBatches[i];
        // A copy within the destination has to read the surface being drawn, so in the batch's own
        // list the first twin is replaced by the second.
        for (auto& k : batch)
            if (k.src == one) k.src = batched;
        for (const DrawCopy& k : kBatches[i]) draw_copy(one, k.dx, k.dy, k.w, k.h, k.src, k.sx, k.sy);
        draw_copy_batch(batched, batch.data(), int32_t(batch.size()));
        EXPECT_EQ(pixels(batched), pixels(one)) << "batch " << i;
    }
    // A null list with a positive count and a real list with a negative count must both leave the
    // pixels as they are.
    draw_copy_batch(batched, nullptr, 3);
    draw_copy_batch(batched, kBatches[0].data(), -1);
    EXPECT_EQ(pixels(batched), pixels(one));
    for (DrawSurface s : {a, b, one, batched}) draw_destroy(s);
}

struct StretchCase {
    const char* what;
    Rect d, s;
    bool sameSurface = false;
};
void PrintTo(const StretchCase& c, std::ostream* os) { *os << c.what; }

class Stretch : public testing::TestWithParam<StretchCase> {};

// Built like the copy test, with stretchModel as the reference. The model again runs first, as a
// stretch within one surface overwrites its own source.
TEST_P(Stretch, FollowsTheSamplingAndClippingRules) {
    const StretchCase& c = GetParam();
    const int dw = 11, dh = 8, sw = c.sameSurface ? dw : 6, sh = c.sameSurface ? dh : 5;
    DrawSurface d = patterned(dw, dh, dstPixel);
    DrawSurface s = c.sameSurface ? d : patterned(sw, sh, srcPixel);
    const auto want = stretchModel(pixels(d), dw, dh, pixels(s), sw, sh, c.d, c.s);
    const auto before = pixels(d);
    draw_take_changed(d);
    draw_stretch(d, c.d.x, c.d.y, c.d.w, c.d.h, s, c.s.x, c.s.y, c.s.w, c.s.h);
    EXPECT_EQ(pixels(d), want);
    if (!c.sameSurface) {
        EXPECT_EQ(draw_take_changed(d), differingArea(before, want, dw));
    }
    if (!c.sameSurface) draw_destroy(s);
    draw_destroy(d);
}

// In the case with the source past every edge, column i samples -2 + (2i+1) × 9 / 22, which is -2,
// -1, 0 for the first three, so drawing starts at column 2 and ends at column 9. In the huge case
// the surface sees a tiny part of the enlargement: offsets from 30000 on all sample column 3 and
// row 2, so one source pixel fills it.
INSTANTIATE_TEST_SUITE_P(
    Cases, Stretch,
    testing::Values(StretchCase{"enlarge", {0, 0, 11, 8}, {0, 0, 6, 5}},
                    StretchCase{"shrink", {1, 1, 4, 2}, {0, 0, 6, 5}},
                    StretchCase{"same size is a copy", {2, 1, 6, 5}, {0, 0, 6, 5}},
                    StretchCase{"one row and column", {3, 3, 1, 1}, {0, 0, 6, 5}},
                    StretchCase{"destination past every edge", {-4, -3, 17, 13}, {0, 0, 6, 5}},
                    StretchCase{"source rectangle past every edge", {0, 0, 11, 8}, {-2, -1, 9, 8}},
                    StretchCase{"source wholly outside", {0, 0, 11, 8}, {6, 0, 3, 3}},
                    StretchCase{"zero destination height", {0, 0, 5, 0}, {0, 0, 6, 5}},
                    StretchCase{"negative destination width", {5, 0, -5, 4}, {0, 0, 6, 5}},
                    StretchCase{"negative source width", {0, 0, 5, 4}, {5, 0, -5, 4}},
                    StretchCase{"huge destination", {-30000, -30000, 60000, 60000}, {0, 0, 6, 5}},
                    StretchCase{"same surface, enlarging its corner", {0, 0, 11, 8}, {0, 0, 4, 3}, true}));

// The expected columns are written out by hand, so this checks the sampling rule without relying
// on stretchModel. For width 2 the samples are 6/4 and 18/4, giving columns 1 and 4.
TEST(StretchSampling, TakesTheSourcePixelUnderEachDestinationCentre) {
    // One source row 0 … 5 onto widths 2, 3, 4 and 12.
    const std::pair<int, std::vector<int>> kCases[] = {
        {2, {1, 4}}, {3, {1, 3, 5}}, {4, {0, 2, 3, 5}}, {12, {0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5}}};
    DrawSurface s = patterned(6, 1, srcPixel);
    for (const auto& [width, columns] : kCases) {
        DrawSurface d = draw_create(width, 1);
        draw_stretch(d, 0, 0, width, 1, s, 0, 0, 6, 1);
        std::vector<uint32_t> want;
        for (int x : columns) want.push_back(srcPixel(x, 0));
        EXPECT_EQ(pixels(d), want) << "width " << width;
        draw_destroy(d);
    }
    draw_destroy(s);
}

TEST(StretchRows, WideRowsOfEveryScaleFollowTheSamplingRule) {
    // Rows long enough for the vector paths: enlargements, shrinks to a half, a
    // quarter and beyond, windows ending at the source row's last pixel, and
    // destinations clipped on the left so that groups start mid-row.
    struct Case {
        int sourceWidth;
        Rect d, s;
    };
    const Case kCases[] = {
        {40, {0, 0, 300, 3}, {0, 0, 40, 2}},     {40, {0, 0, 41, 3}, {0, 0, 40, 2}},
        {40, {0, 0, 39, 3}, {0, 0, 40, 2}},      {300, {0, 0, 150, 3}, {0, 0, 300, 2}},
        {300, {0, 0, 151, 3}, {0, 0, 300, 2}},   {300, {0, 0, 149, 3}, {0, 0, 300, 2}},
        {300, {0, 0, 75, 3}, {0, 0, 300, 2}},    {300, {0, 0, 74, 3}, {0, 0, 300, 2}},
        {300, {0, 0, 37, 3}, {0, 0, 300, 2}},    {300, {3, 1, 250, 2}, {17, 0, 283, 2}},
        {300, {-13, 0, 290, 3}, {5, 0, 290, 2}}, {300, {0, 0, 296, 3}, {0, 0, 297, 2}},
        {16, {0, 0, 64, 3}, {0, 0, 16, 2}},      {9, {0, 0, 64, 3}, {0, 0, 9, 2}},
        {31, {0, 0, 16, 3}, {0, 0, 31, 2}},      {300, {-40, 0, 400, 3}, {-20, 0, 340, 2}},
    };
    // Every pixel its own value, also past column 255.
    auto wideSource = [](int x, int y) { return 0xFF000000u | uint32_t(y << 12 | x); };
    // Some cases are wider than 260 and so are clipped on the right as well. Two source rows onto
    // three give rows 0, 1, 1, so a repeated row is covered too.
    const int dw = 260, dh = 3;
    for (const Case& c : kCases) {
        // The column takes the low 12 bits and the row the bits above, so a sample taken from a
        // wrong column or row gives a different value.
        DrawSurface s = patterned(c.sourceWidth, 2, wideSource), d = draw_create(dw, dh);
        const auto want = stretchModel(pixels(d), dw, dh, pixels(s), c.sourceWidth, 2, c.d, c.s);
        draw_stretch(d, c.d.x, c.d.y, c.d.w, c.d.h, s, c.s.x, c.s.y, c.s.w, c.s.h);
        EXPECT_EQ(pixels(d), want) << c.sourceWidth << " wide onto " << c.d.w << " at " << c.d.x << " from " << c.s.x;
        draw_destroy(d);
        draw_destroy(s);
    }
}

TEST(StretchRows, EveryWindowWidthAndRowsTakenTogetherFollowTheSamplingRule) {
    // Widths on both sides of each window the rows are read through (each half of a
    // group of eight spanning up to 4, 8, 12 or 16 source pixels, then one pixel at a
    // time), rows too short for a window, and odd widths that leave pixels after the
    // last group; over heights that take rows in sets of four and a partial set, that
    // skip rows and that repeat them.
    struct Widths {
        int source, destination;
    };
    const Widths kWidths[] = {{300, 601}, {300, 299}, {300, 150}, {300, 129}, {300, 128}, {300, 97},
                              {300, 82},  {300, 81},  {300, 61},  {300, 60},  {300, 59},  {300, 37},
                              {3, 20},    {1, 9}};
    // 11 onto 11 takes each row once, 23 onto 10 skips rows (1, 3, 5, 8 and so on), 5 onto 13
    // repeats them (0, 0, 0, 1, 1 and so on), and 6 onto 7 repeats just row 3.
    const struct {
        int source, destination;
    } kHeights[] = {{11, 11}, {23, 10}, {5, 13}, {6, 7}};
    auto wideSource = [](int x, int y) { return 0xFF000000u | uint32_t(y << 12 | x); };
    // Holds the widest and the tallest destination (601 and 13) unclipped, with columns to spare
    // on the right where a write past the row's end would be seen.
    const int dw = 620, dh = 13;
    for (const Widths& w : kWidths)
        for (const auto& h : kHeights) {
            DrawSurface s = patterned(w.source, h.source, wideSource), d = draw_create(dw, dh);
            const Rect to{0, 0, w.destination, h.destination}, from{0, 0, w.source, h.source};
            const auto want = stretchModel(pixels(d), dw, dh, pixels(s), w.source, h.source, to, from);
            draw_stretch(d, to.x, to.y, to.w, to.h, s, from.x, from.y, from.w, from.h);
            EXPECT_EQ(pixels(d), want) << w.source << " x " << h.source << " onto " << w.destination << " x "
                                       << h.destination;
            draw_destroy(d);
            draw_destroy(s);
        }
}

TEST(StretchRows, EveryShrinkAtEveryDestinationLineOffsetFollowsTheSamplingRule) {
    // The groups of sixteen start on the destination row's next 64-byte line and read
    // windows that start on multiples of sixteen source columns: destinations at every
    // offset within a line, windows of every width from enlargements to shrinks past an
    // eighth, odd widths that leave pixels after the last group, and source blocks that
    // end at the source row's last pixel, in rows whose width is and is not a
    // multiple of sixteen.
    const int kSourceWidths[] = {400, 416};
    // The block ends at the source row's last pixel, so a read window that runs on would leave the
    // row. It starts at column 10 or 26, neither of them a multiple of sixteen.
    const int kBlock = 390;
    const int kDestinationWidths[] = {1000, 389, 300, 260, 209, 195, 156, 130, 97, 65, 56, 48, 43, 23, 17, 16, 15, 1};
    auto wideSource = [](int x, int y) { return 0xFF000000u | uint32_t(y << 12 | x); };
    // Wide enough for the longest destination at the last offset, 16 + 1000 = 1016. Drawing starts
    // at row 1, so row 0 has to stay black.
    const int dw = 1040, dh = 4;
    for (int sourceWidth : kSourceWidths) {
        DrawSurface s = patterned(sourceWidth, 5, wideSource);
        const Rect from{sourceWidth - kBlock, 0, kBlock, 5};
        // A 64-byte line holds sixteen 4-byte pixels, so stepping x from 0 to 16 meets each offset
        // within a line wherever the surface's memory happens to start.
        for (int width : kDestinationWidths)
            for (int x = 0; x <= 16; ++x) {
                DrawSurface d = draw_create(dw, dh);
                const Rect to{x, 1, width, 3};
                const auto want = stretchModel(pixels(d), dw, dh, pixels(s), sourceWidth, 5, to, from);
                draw_stretch(d, to.x, to.y, to.w, to.h, s, from.x, from.y, from.w, from.h);
                EXPECT_EQ(pixels(d), want) << kBlock << " of a row of " << sourceWidth << " onto " << width << " at " << x;
                draw_destroy(d);
            }
        draw_destroy(s);
    }
}

// The changed area is one rectangle that grows to hold each write and is emptied by taking it.
// Creating or resizing a surface marks the whole of it.
TEST(ChangedArea, GathersEveryWriteUntilTakenAndCoversNewAndResizedSurfaces) {
    DrawSurface s = patterned(6, 5, srcPixel), d = draw_create(20, 10);
    EXPECT_EQ(draw_take_changed(d), (DrawRect{0, 0, 20, 10}));
    EXPECT_EQ(draw_take_changed(d), (DrawRect{0, 0, 0, 0}));
    draw_copy(d, 2, 3, 2, 2, s, 0, 0);
    // The surface is already black here, yet the fill counts: the area follows what was written,
    // not which values differ.
    draw_fill_black(d, 15, 1, 3, 1);
    draw_stretch(d, 5, 8, 4, 4, s, 0, 0, 6, 5);
    // Lies wholly to the right of the 20-pixel surface, so it must add nothing to the area.
    draw_copy(d, 30, 3, 2, 2, s, 0, 0);
    // The copy covers columns 2 and 3, the fill columns 15 to 17 in row 1, and the stretch is cut
    // off after row 9. Together that is columns 2 to 17 and rows 1 to 9, or 16 by 9.
    EXPECT_EQ(draw_take_changed(d), (DrawRect{2, 1, 16, 9}));
    const DrawCopy batch[] = {{1, 1, 2, 2, s, 0, 0}, {9, 6, 3, 1, s, 0, 0}, {0, 0, 4, 4, 0, 0, 0}};
    draw_copy_batch(d, batch, 3);
    // The first two copies span columns 1 to 11 and rows 1 to 6. Had the entry without a source
    // counted, the area would start at (0, 0).
    EXPECT_EQ(draw_take_changed(d), (DrawRect{1, 1, 11, 6}));
    draw_resize(d, 7, 3);
    EXPECT_EQ(draw_take_changed(d), (DrawRect{0, 0, 7, 3}));
    EXPECT_EQ(draw_take_changed(0), (DrawRect{0, 0, 0, 0}));
    draw_destroy(s);
    draw_destroy(d);
}

// Fills a fresh patterned surface for each rectangle and checks the pixels and the reported area.
// The pattern has bit 0 set throughout, so none of it is black beforehand and the differing pixels
// are exactly the filled ones.
TEST(FillBlack, BlackensTheRectangleInsideTheSurface) {
    const Rect kCases[] = {{1, 1, 3, 2}, {-2, -2, 4, 4}, {7, 5, 9, 9}, {0, 0, 0, 5}, {2, 2, -1, 3}, {-1, -1, 99, 99}};
    for (const Rect& r : kCases) {
        DrawSurface s = patterned(8, 6, srcPixel);
        const auto before = pixels(s);
        draw_take_changed(s);
        draw_fill_black(s, r.x, r.y, r.w, r.h);
        EXPECT_EQ(draw_take_changed(s), differingArea(before, pixels(s), 8));
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x) {
                // A zero or negative size makes this false for all pixels: with x = 2 and width
                // -1, no column is both at least 2 and below 1.
                const bool in = x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
                EXPECT_EQ(draw_pixels(s)[y * 8 + x], in ? 0xFF000000u : srcPixel(x, y))
                    << "rect (" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << ") at " << x << ", " << y;
            }
        draw_destroy(s);
    }
}

TEST(Read, GivesThePixelsInsideAndZeroOutside) {
    const Rect kCases[] = {{0, 0, 8, 6}, {2, 1, 3, 2}, {-2, -1, 5, 4}, {6, 4, 4, 4}, {9, 9, 2, 2}};
    DrawSurface s = patterned(8, 6, srcPixel);
    for (const Rect& r : kCases) {
        // The buffer starts with a value that is neither zero nor in the pattern, so an entry that
        // draw_read skips fails the comparison, also outside the surface where zero is due.
        std::vector<uint32_t> out(size_t(r.w * r.h), 0xDEADBEEF);
        draw_read(s, r.x, r.y, r.w, r.h, out.data());
        for (int j = 0; j < r.h; ++j)
            for (int i = 0; i < r.w; ++i) {
                const int x = r.x + i, y = r.y + j;
                // The output is packed to the rectangle asked for, not to its clipped part: for
                // (-2, -1, 5, 4), surface pixel (0, 0) arrives at index 1 × 5 + 2 = 7.
                EXPECT_EQ(out[size_t(j * r.w + i)], inside(x, y, 8, 6) ? srcPixel(x, y) : 0u) << x << ", " << y;
            }
    }
    // With a zero width or a negative height the buffer must not be written at all.
    uint32_t untouched = 7;
    draw_read(s, 0, 0, 0, 1, &untouched);
    draw_read(s, 0, 0, 1, -1, &untouched);
    EXPECT_EQ(untouched, 7u);
    draw_destroy(s);
}

TEST(Surfaces, SizesBlackPixelsAndLiveCount) {
    // The count covers all live surfaces, so the test compares against the value at its start
    // instead of assuming zero.
    const int32_t live = draw_live_surfaces();
    DrawSurface a = draw_create(3, 2);
    DrawSurface b = draw_create_compatible(a, 4, 5);
    // A negative size counts as zero, yet the surface is real: it has a handle, is counted as live
    // and has to be destroyed.
    DrawSurface empty = draw_create(-3, 0);
    EXPECT_EQ(draw_live_surfaces(), live + 3);
    EXPECT_EQ(pixels(a), std::vector<uint32_t>(6, 0xFF000000u));
    EXPECT_EQ(pixels(b), std::vector<uint32_t>(20, 0xFF000000u));
    EXPECT_EQ(draw_width(empty), 0);
    EXPECT_EQ(draw_height(empty), 0);
    // The first pixel would keep its place in any resize that carried the old contents over, so
    // finding it black afterwards shows that a resize starts afresh.
    draw_pixels(a)[0] = 0xFF123456u;
    draw_resize(a, 2, 4);
    EXPECT_EQ(draw_width(a), 2);
    EXPECT_EQ(draw_height(a), 4);
    EXPECT_EQ(pixels(a), std::vector<uint32_t>(8, 0xFF000000u));
    draw_destroy(a);
    draw_destroy(b);
    draw_destroy(empty);
    EXPECT_EQ(draw_live_surfaces(), live);
}

TEST(Surfaces, TooLargeIsNotMadeAndNoHandleIsHarmless) {
    const int32_t live = draw_live_surfaces();
    // 65536 × 32768 is 2147483648 pixels, one more than an int can count. The refusal is handle 0,
    // and the live count must not move.
    EXPECT_EQ(draw_create(1 << 16, 1 << 15), DrawSurface(0));
    EXPECT_EQ(draw_create_compatible(0, INT_MAX, INT_MAX), DrawSurface(0));
    EXPECT_EQ(draw_live_surfaces(), live);
    DrawSurface s = draw_create(2, 2);
    draw_resize(s, 1 << 16, 1 << 15);
    // A resize that is too large leaves the surface without pixels, but the handle remains the
    // caller's to destroy.
    EXPECT_EQ(draw_width(s) * draw_height(s), 0);
    draw_destroy(s);

    // Handle 0 is what a refused creation returns, so callers may pass it on: drawing, flushing
    // and destroying do nothing, and the queries give zero or null.
    draw_copy(0, 0, 0, 5, 5, 0, 0, 0);
    draw_stretch(0, 0, 0, 5, 5, 0, 0, 0, 5, 5);
    draw_fill_black(0, 0, 0, 5, 5);
    draw_flush(0);
    draw_destroy(0);
    EXPECT_EQ(draw_width(0), 0);
    EXPECT_EQ(draw_pixels(0), nullptr);
}

// Of the four flushes, the first comes before the callback is set and the last after it is
// removed, so exactly two calls are recorded, each with the surface's own handle.
TEST(Flush, CallsTheSurfaceCallbackWithItsHandle) {
    DrawSurface s = draw_create(1, 1);
    std::vector<DrawSurface> seen;
    draw_flush(s);
    draw_set_flush_callback(s, [](void* c, DrawSurface h) { static_cast<std::vector<DrawSurface>*>(c)->push_back(h); }, &seen);
    draw_flush(s);
    draw_flush(s);
    draw_set_flush_callback(s, nullptr, nullptr);
    draw_flush(s);
    EXPECT_EQ(seen, std::vector<DrawSurface>(2, s));
    draw_destroy(s);
}

TEST(Interrupt, MarkBelongsToOneSurfaceAndLeavesDrawingAlone) {
    DrawSurface a = draw_create(2, 1), b = draw_create(2, 1), src = draw_create(2, 1);
    EXPECT_EQ(draw_interrupted(a), 0);
    // Any non-zero value would do to set the mark; the 7 shows that reading it back gives 1 and
    // not the number stored.
    draw_set_interrupted(a, 7);
    EXPECT_EQ(draw_interrupted(a), 1);
    EXPECT_EQ(draw_interrupted(b), 0);
    draw_resize(a, 3, 1);
    EXPECT_EQ(draw_interrupted(a), 1) << "a resize keeps the mark";
    draw_pixels(src)[0] = 0xFF123456u;
    // The mark is no more than a flag to be queried: a copy onto the marked surface still writes
    // its pixel.
    draw_copy(a, 0, 0, 1, 1, src, 0, 0);
    EXPECT_EQ(draw_pixels(a)[0], 0xFF123456u);
    draw_set_interrupted(a, 0);
    EXPECT_EQ(draw_interrupted(a), 0);
    draw_set_interrupted(0, 1);
    EXPECT_EQ(draw_interrupted(0), 0);
    for (DrawSurface s : {a, b, src}) draw_destroy(s);
}

TEST(Observer, SeesEachOperationWithTheArgumentsAndPixelsWritten) {
    std::vector<DrawOp> ops;
    // The observer takes no surface, so it hears of operations on all of them. Each record is
    // copied into the list, which needs nothing from the pointer after the call returns.
    draw_set_observer([](void* c, const DrawOp* op) { static_cast<std::vector<DrawOp>*>(c)->push_back(*op); }, &ops);
    DrawSurface d = draw_create(4, 3);
    DrawSurface s = draw_create_compatible(d, 2, 2);
    draw_copy(d, 3, 2, 5, 5, s, 0, 0);
    draw_stretch(d, -1, 0, 8, 3, s, 0, 0, 2, 2);
    draw_fill_black(d, 0, 0, 2, 9);
    draw_realize_palette(s);
    draw_flush(d);
    draw_destroy(s);
    // Removed before d is destroyed, so the list ends with the destruction of s, and no later
    // operation can reach the local vector through the stored pointer.
    draw_set_observer(nullptr, nullptr);
    draw_destroy(d);

    struct Want {
        DrawOpKind kind;
        DrawSurface dst, src;
        int32_t dx, dy, dw, dh;
        int64_t pixels;
    };
    // Positions and sizes are those passed in, while the last number counts the pixels written
    // after clipping. The 5 by 5 copy at (3, 2) hits just the corner of the 4 by 3 surface, 1
    // pixel; the stretch covers all 12; the fill of 2 by 9 is cut to 2 by 3, 6 pixels.
    const Want kWant[] = {
        {DRAW_OP_CREATE, d, 0, 0, 0, 4, 3, 0},      {DRAW_OP_CREATE_COMPATIBLE, s, d, 0, 0, 2, 2, 0},
        {DRAW_OP_COPY, d, s, 3, 2, 5, 5, 1},        {DRAW_OP_STRETCH, d, s, -1, 0, 8, 3, 12},
        {DRAW_OP_FILL_BLACK, d, 0, 0, 0, 2, 9, 6},  {DRAW_OP_REALIZE_PALETTE, s, 0, 0, 0, 0, 0, 0},
        {DRAW_OP_FLUSH, d, 0, 0, 0, 0, 0, 0},       {DRAW_OP_DESTROY, s, 0, 0, 0, 0, 0, 0},
    };
    // Stops the test on a wrong count, since the loop runs over ops and would otherwise index past
    // the end of kWant.
    ASSERT_EQ(ops.size(), std::size(kWant));
    for (size_t i = 0; i < ops.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "operation " << i);
        EXPECT_EQ(ops[i].kind, kWant[i].kind);
        EXPECT_EQ(ops[i].dst, kWant[i].dst);
        EXPECT_EQ(ops[i].src, kWant[i].src);
        EXPECT_EQ(ops[i].dx, kWant[i].dx);
        EXPECT_EQ(ops[i].dy, kWant[i].dy);
        EXPECT_EQ(ops[i].dw, kWant[i].dw);
        EXPECT_EQ(ops[i].dh, kWant[i].dh);
        EXPECT_EQ(ops[i].pixels, kWant[i].pixels);
    }
}

}  // namespace
