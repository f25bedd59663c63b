// Surfaces on screen: what a copy changed, as the rectangles a screen is sent, and
// pixels that live in their owner's memory.
#include "platform/draw/draw.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <set>
#include <vector>

// Both operators stand outside the unnamed namespace because the comparison of vectors and
// GoogleTest's printing look them up in the namespace of DrawRect, the global one.
bool operator==(const DrawRect& a, const DrawRect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }
std::ostream& operator<<(std::ostream& os, const DrawRect& r) {
    return os << "(" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << ")";
}

namespace {

constexpr int W = 64, H = 12;
using Rects = std::vector<DrawRect>;

// A copy of the pixels, so it stays as it was when the surface changes later. The rows lie one
// after another, without padding.
std::vector<uint32_t> pixels(DrawSurface s) { return {draw_pixels(s), draw_pixels(s) + draw_width(s) * draw_height(s)}; }

// Taking also empties the surface's list, so each call returns what changed since the one before.
// The array has room for the longest list a surface hands out.
Rects take(DrawSurface s) {
    DrawRect out[DRAW_MAX_CHANGED_RECTS];
    return Rects(out, out + draw_take_changed_rects(s, out));
}

struct RectCase {
    const char* what;
    std::function<bool(int x, int y)> differs;  // where the source differs from the destination
    DrawRect copy;                              // copied at the same place on both
    // Compared as a list, so the order of the rectangles counts too.
    Rects want;
};
// Names a case by its description in GoogleTest's output.
void PrintTo(const RectCase& c, std::ostream* os) { *os << c.what; }

// With a step of 3 and 12 rows: rows 0, 3, 6 and 9, each a rectangle of its own, since the
// unchanged rows between keep them apart.
Rects rowsEvery(int step) {
    Rects r;
    for (int y = 0; y < H; y += step) r.push_back({0, y, W, 1});
    return r;
}

// Changed columns 8 apart, 1, 9 and so on to 57, are joined over the 7 unchanged pixels between
// them into one run 57 wide; columns 20 apart are not. The last case copies 63 columns, seven
// groups of eight and 7 left over, and the change at 61 and 62 lies in those 7.
std::vector<RectCase> rectCases() {
    return {
        {"nothing differs", [](int, int) { return false; }, {0, 0, W, H}, {}},
        {"everything differs", [](int, int) { return true; }, {0, 0, W, H}, {{0, 0, W, H}}},
        {"a line every third row: one rectangle a line", [](int, int y) { return y % 3 == 0; }, {0, 0, W, H}, rowsEvery(3)},
        {"columns 20 apart: one rectangle a column",
         [](int x, int) { return x % 20 == 3; }, {0, 0, W, H}, {{3, 0, 1, H}, {23, 0, 1, H}, {43, 0, 1, H}, {63, 0, 1, H}}},
        {"columns 8 apart are closer than the gap: one run a row, one rectangle",
         [](int x, int) { return x % 8 == 1; }, {0, 0, W, H}, {{1, 0, 57, H}}},
        {"one pixel", [](int x, int y) { return x == 40 && y == 7; }, {0, 0, W, H}, {{40, 7, 1, 1}}},
        {"only what the copy reaches", [](int, int) { return true; }, {5, 2, 30, 4}, {{5, 2, 30, 4}}},
        {"rows with other runs start other rectangles",
         [](int x, int y) { return y < 6 ? x < 10 : x >= 50; }, {0, 0, W, H}, {{0, 0, 10, 6}, {50, 6, 14, 6}}},
        {"the last pixels of a row, past whole groups of eight", [](int x, int) { return x >= 61; }, {0, 0, W - 1, H},
         {{61, 0, 2, H}}},
    };
}

class Rectangles : public testing::TestWithParam<RectCase> {};

TEST_P(Rectangles, AreWhatTheCopyChangedAndThePixelsAreTheCopy) {
    const RectCase& c = GetParam();
    DrawSurface d = draw_create(W, H), s = draw_create(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // Each pixel gets a value of its own, as x * 3 stays below 1000, so pixels copied to
            // the wrong place are noticed.
            draw_pixels(d)[y * W + x] = 0xFF000000u | uint32_t(x * 3 + y * 1000);
            // Flipping all the green bits changes the pixel whatever it held, and leaves it
            // opaque.
            draw_pixels(s)[y * W + x] = draw_pixels(d)[y * W + x] ^ (c.differs(x, y) ? 0x00FF00u : 0);
        }
    // The expected result is worked out by a plain loop over the copied area, independent of
    // draw_copy.
    std::vector<uint32_t> want = pixels(d);
    for (int y = c.copy.y; y < c.copy.y + c.copy.h; ++y)
        for (int x = c.copy.x; x < c.copy.x + c.copy.w; ++x) want[y * W + x] = draw_pixels(s)[y * W + x];
    ASSERT_EQ(draw_keep_changed_rects(d, 1), 1);
    // Empties the list first: a new surface counts as changed all over, and that would hide what
    // the copy reports.
    take(d);
    draw_copy(d, c.copy.x, c.copy.y, c.copy.w, c.copy.h, s, c.copy.x, c.copy.y);
    EXPECT_EQ(pixels(d), want);
    EXPECT_EQ(take(d), c.want);
    EXPECT_EQ(take(d), Rects{});
    draw_destroy(s);
    draw_destroy(d);
}

INSTANTIATE_TEST_SUITE_P(Copies, Rectangles, testing::ValuesIn(rectCases()));

TEST(ChangedRects, OtherWritesKeepTheirRectanglesAndAnOverlongListIsItsHoldingRectangle) {
    DrawSurface d = draw_create(W, H), s = draw_create(W, H);
    std::fill_n(draw_pixels(s), W * H, 0xFF123456u);
    EXPECT_EQ(take(d), (Rects{{0, 0, W, H}})) << "a surface not keeping rectangles: the changed area";
    draw_keep_changed_rects(d, 1);
    draw_fill_black(d, 1, 1, 2, 2);
    draw_stretch(d, 10, 0, 4, 4, s, 0, 0, 2, 2);
    // Directly below the first fill and just as wide, yet listed as a rectangle of its own: these
    // writes are not merged.
    draw_fill_black(d, 1, 3, 2, 5);
    EXPECT_EQ(take(d), (Rects{{1, 1, 2, 2}, {10, 0, 4, 4}, {1, 3, 2, 5}}));
    // One fill more than the list can hold. The rows alternate between 0 and 5 and the columns run
    // over the whole width, so the rectangle around them all is W wide and 6 high.
    for (int i = 0; i <= DRAW_MAX_CHANGED_RECTS; ++i) draw_fill_black(d, i % W, i % 2 * 5, 1, 1);
    EXPECT_EQ(take(d), (Rects{{0, 0, W, 6}}));
    // The source starts one column in, so only W - 1 columns have a pixel to copy from.
    draw_copy(d, 0, 0, W, H, d, 1, 0);
    EXPECT_EQ(draw_take_changed(d), (DrawRect{0, 0, W - 1, H})) << "a copy within the surface writes all of it";
    draw_keep_changed_rects(d, 0);
    draw_fill_black(d, 1, 1, 2, 2);
    draw_fill_black(d, 9, 9, 1, 1);
    // Without the list, the two fills come back as the one rectangle around both, from 1 to 9 each
    // way.
    EXPECT_EQ(take(d), (Rects{{1, 1, 9, 9}}));
    draw_destroy(s);
    draw_destroy(d);
}

TEST(ChangedRects, ABlockChangingWholeRowsIsCopiedWholeAfterSixteenOfThem) {
    constexpr int kTall = 40;
    DrawSurface d = draw_create(W, kTall), s = draw_create(W, kTall);
    // The + 1 keeps the first pixel from being the opaque black a new surface holds, so each pixel
    // of the source differs from the destination at first.
    for (int i = 0; i < W * kTall; ++i) draw_pixels(s)[i] = 0xFF000000u | uint32_t(i + 1);
    // Rows 30 to 35 already hold the source's pixels: unchanged, but past the sixteenth.
    std::copy_n(draw_pixels(s) + 30 * W, 6 * W, draw_pixels(d) + 30 * W);
    draw_keep_changed_rects(d, 1);
    take(d);
    draw_copy(d, 0, 0, W, kTall, s, 0, 0);
    EXPECT_EQ(pixels(d), pixels(s));
    // Comparing each row to the end would give two rectangles, rows 0 to 29 and rows 36 to 39. A
    // single one shows that the comparing stopped before row 30.
    EXPECT_EQ(take(d), (Rects{{0, 0, W, kTall}}));
    draw_destroy(s);
    draw_destroy(d);
}

// Memory handed to surfaces, with a record of the blocks still out. A block left in the set was
// not given back; `dry` makes the owner refuse, as if it had run out.
struct Owner {
    std::set<void*> blocks;
    int allocations = 0;
    bool dry = false;
    static void* allocate(void* c, size_t bytes) {
        auto* o = static_cast<Owner*>(c);
        if (o->dry) return nullptr;
        // aligned_alloc wants a size that is a multiple of the alignment, so the bytes are rounded
        // up to whole blocks of 4096: 60 bytes take one block, 4097 take two.
        void* block = std::aligned_alloc(4096, (bytes + 4095) / 4096 * 4096);
        o->blocks.insert(block);
        ++o->allocations;
        return block;
    }
    static void release(void* c, void* block) {
        static_cast<Owner*>(c)->blocks.erase(block);
        std::free(block);
    }
};

TEST(OwnersMemory, HoldsThePixelsThroughSizesAndGivesThemBack) {
    Owner owner;
    const DrawMemory memory{&owner, &Owner::allocate, &Owner::release};
    DrawSurface s = draw_create(5, 3);
    draw_pixels(s)[7] = 0xFF010203u;
    const std::vector<uint32_t> before = pixels(s);
    // Moves the surface into the owner's memory together with its pixels, as the next two checks
    // show.
    ASSERT_EQ(draw_set_memory(s, &memory), 1);
    EXPECT_EQ(owner.blocks, std::set<void*>{draw_pixels(s)});
    EXPECT_EQ(pixels(s), before);
    draw_resize(s, 8, 8);
    EXPECT_EQ(owner.blocks, std::set<void*>{draw_pixels(s)}) << "the old block went back, the new one is the owner's";
    // A resize does not carry the old pixels over: the surface starts again in opaque black.
    EXPECT_EQ(pixels(s), std::vector<uint32_t>(64, 0xFF000000u));
    draw_pixels(s)[9] = 0xFF040506u;
    const std::vector<uint32_t> resized = pixels(s);
    owner.dry = true;
    draw_resize(s, 4, 4);
    EXPECT_EQ(draw_width(s), 4) << "with none of the owner's, a size is taken from the heap";
    // The block of the old size goes back even though the owner had no new one to give.
    EXPECT_TRUE(owner.blocks.empty());
    owner.dry = false;
    // The surface still remembers its owner after the spell on the heap and takes its next block
    // from there.
    draw_resize(s, 8, 8);
    draw_pixels(s)[9] = 0xFF040506u;
    owner.dry = true;
    DrawSurface other = draw_create(2, 2);
    // A refusal returns 0 and leaves the surface on the memory it had, pixels included.
    EXPECT_EQ(draw_set_memory(other, &memory), 0);
    EXPECT_EQ(pixels(other), std::vector<uint32_t>(4, 0xFF000000u));
    // A null memory brings the surface back to the heap. The pixels move with it, and they equal
    // `resized` because the same pixel was set again after the last resize.
    ASSERT_EQ(draw_set_memory(s, nullptr), 1);
    EXPECT_TRUE(owner.blocks.empty());
    EXPECT_EQ(pixels(s), resized);
    draw_destroy(other);
    draw_destroy(s);
    // One for draw_set_memory and one for each of the two resizes to 8 x 8. Requests made while
    // the owner was dry are not counted.
    EXPECT_EQ(owner.allocations, 3);
}

TEST(OwnersMemory, GoesBackWhenTheSurfaceIsDestroyed) {
    Owner owner;
    const DrawMemory memory{&owner, &Owner::allocate, &Owner::release};
    DrawSurface s = draw_create(5, 3);
    draw_set_memory(s, &memory);
    EXPECT_EQ(owner.blocks.size(), 1u);
    // The surface is destroyed while it still holds the owner's block, so the owner has to outlive
    // it.
    draw_destroy(s);
    EXPECT_TRUE(owner.blocks.empty());
}

}  // namespace
