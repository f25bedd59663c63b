// A surface whose reader (the X server) may still be reading some of its rectangles
// while the next frame is drawn: whatever changes a pixel there, or takes the pixels,
// waits for the reader first, and finds them unchanged; writes elsewhere go on.
#include "platform/draw/draw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <ostream>
#include <vector>

namespace {

constexpr int W = 64, H = 12;
// Rows 4 and 5 whole, and four pixels of row 8.
const std::vector<DrawRect> kPending{{0, 4, W, 2}, {10, 8, 4, 1}};

bool pending(int x, int y) { return (y == 4 || y == 5) || (y == 8 && x >= 10 && x < 14); }

struct Reader {
    const uint32_t* pixels = nullptr;
    std::vector<uint32_t> before;  // what the pending parts held when they were marked
    int waits = 0;
    bool unchangedAtWait = true;
    bool rowByRow = false;  // done only with the rows asked for, else with all
    std::vector<int32_t> asked;
    const uint32_t* drawnFrom = nullptr;  // what the rows above the one asked for must hold
    bool aboveDrawn = true;
};

// At each wait the pending pixels of the rows not yet done must hold what they held.
int32_t waitForReader(void* context, DrawSurface, int32_t row) {
    auto* r = static_cast<Reader*>(context);
    ++r->waits;
    r->asked.push_back(row);
    const int firstNotDone = r->asked.size() > 1 ? r->asked[r->asked.size() - 2] + 1 : 0;
    for (int y = firstNotDone; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (pending(x, y) && r->pixels[y * W + x] != r->before[size_t(y * W + x)]) r->unchangedAtWait = false;
    if (r->drawnFrom)
        for (int i = 0; i < row * W; ++i)
            if (r->pixels[i] != r->drawnFrom[i]) r->aboveDrawn = false;
    return r->rowByRow ? row + 1 : INT32_MAX;
}

struct PendingCase {
    const char* what;
    bool keepsRects;
    // `same` equals the destination where `sameWhere` says, and differs elsewhere.
    std::function<bool(int x, int y)> sameWhere;
    std::function<void(DrawSurface d, DrawSurface same)> write;
    bool waits;
};
void PrintTo(const PendingCase& c, std::ostream* os) { *os << c.what; }

const auto nowhere = [](int, int) { return false; };

std::vector<PendingCase> pendingCases() {
    auto copy = [](int x, int y, int w, int h) {
        return [=](DrawSurface d, DrawSurface s) { draw_copy(d, x, y, w, h, s, x, y); };
    };
    return {
        {"a copy above the pending rows", false, nowhere, copy(0, 0, W, 4), false},
        {"a copy reaching into a pending row", false, nowhere, copy(0, 2, W, 3), true},
        {"a copy on a row beside its pending pixels", false, nowhere, copy(20, 8, 10, 1), false},
        {"a copy over a row's pending pixels", false, nowhere, copy(12, 8, 4, 1), true},
        {"a fill below the pending rows", false, nowhere, [](DrawSurface d, DrawSurface) { draw_fill_black(d, 0, 6, W, 2); }, false},
        {"a fill of a pending row", false, nowhere, [](DrawSurface d, DrawSurface) { draw_fill_black(d, 0, 5, 8, 1); }, true},
        {"a stretch above", false, nowhere, [](DrawSurface d, DrawSurface s) { draw_stretch(d, 0, 0, W, 3, s, 0, 0, W / 2, 2); }, false},
        {"a stretch into a pending row", false, nowhere, [](DrawSurface d, DrawSurface s) { draw_stretch(d, 0, 3, W, 2, s, 0, 0, W / 2, 1); }, true},
        {"a batch around", false, nowhere,
         [](DrawSurface d, DrawSurface s) {
             const DrawCopy k[] = {{0, 0, W, 1, s, 0, 0}, {0, 11, W, 1, s, 0, 11}};
             draw_copy_batch(d, k, 2);
         },
         false},
        {"a batch with a copy into a pending row", false, nowhere,
         [](DrawSurface d, DrawSurface s) {
             const DrawCopy k[] = {{0, 0, W, 1, s, 0, 0}, {0, 5, W, 1, s, 0, 5}};
             draw_copy_batch(d, k, 2);
         },
         true},
        {"a copy changing all but the pending parts onto a surface that keeps rectangles", true, pending,
         copy(0, 0, W, H), false},
        {"a copy that changes one pending pixel onto a surface that keeps rectangles", true,
         [](int x, int y) { return pending(x, y) && !(x == 13 && y == 8); }, copy(0, 0, W, H), true},
        {"taking the pixels", false, nowhere, [](DrawSurface d, DrawSurface) { draw_pixels(d); }, true},
        {"a resize", false, nowhere, [](DrawSurface d, DrawSurface) { draw_resize(d, W, H + 1); }, true},
    };
}

class PendingRead : public testing::TestWithParam<PendingCase> {};

TEST_P(PendingRead, WaitsOnlyWhereAPendingPixelWouldChangeAndFindsItUnchanged) {
    const PendingCase& c = GetParam();
    DrawSurface d = draw_create(W, H), s = draw_create(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            draw_pixels(d)[y * W + x] = 0xFF000000u | uint32_t(x * 5 + y * 700);
            draw_pixels(s)[y * W + x] = draw_pixels(d)[y * W + x] ^ (c.sameWhere(x, y) ? 0 : 0x0000FFu);
        }
    ASSERT_EQ(draw_keep_changed_rects(d, c.keepsRects ? 1 : 0), 1);
    Reader reader;
    reader.pixels = draw_pixels(d);
    reader.before.assign(reader.pixels, reader.pixels + W * H);
    ASSERT_EQ(draw_set_pending_read(d, kPending.data(), int32_t(kPending.size()), waitForReader, &reader), 1);
    c.write(d, s);
    EXPECT_EQ(reader.waits, c.waits ? 1 : 0);
    EXPECT_TRUE(reader.unchangedAtWait);
    // Once waited for, the rectangles are forgotten; else the next write there waits.
    draw_fill_black(d, 0, 0, W, H);
    EXPECT_EQ(reader.waits, 1);
    draw_destroy(s);
    draw_destroy(d);
}

INSTANTIATE_TEST_SUITE_P(Writes, PendingRead, testing::ValuesIn(pendingCases()));

// A reader done with its rows from the top down, one at a time: a copy waits for
// each pending row only as it comes to write it, with the rows above already drawn.
TEST(PendingReadOf, ACopyWaitsForEachRowAsItComesToIt) {
    for (const bool keepsRects : {false, true}) {
        DrawSurface d = draw_create(W, H), s = draw_create(W, H);
        for (int i = 0; i < W * H; ++i) {
            draw_pixels(d)[i] = 0xFF000000u | uint32_t(i * 3);
            draw_pixels(s)[i] = 0xFF000000u | uint32_t(i * 7 + 1);
        }
        ASSERT_EQ(draw_keep_changed_rects(d, keepsRects ? 1 : 0), 1);
        Reader reader;
        reader.rowByRow = true;
        reader.pixels = draw_pixels(d);
        reader.before.assign(reader.pixels, reader.pixels + W * H);
        ASSERT_EQ(draw_set_pending_read(d, kPending.data(), int32_t(kPending.size()), waitForReader, &reader), 1);
        reader.drawnFrom = draw_pixels(s);
        draw_copy(d, 0, 0, W, H, s, 0, 0);
        EXPECT_EQ(reader.asked, (std::vector<int32_t>{4, 5, 8})) << "keeping rectangles: " << keepsRects;
        EXPECT_TRUE(reader.unchangedAtWait);
        EXPECT_TRUE(reader.aboveDrawn);
        EXPECT_TRUE(std::equal(reader.pixels, reader.pixels + W * H, reader.drawnFrom));
        draw_destroy(s);
        draw_destroy(d);
    }
}

TEST(PendingReadOf, ASurfaceWaitsBeforeItsPixelsGo) {
    for (const auto& go : std::vector<std::function<void(DrawSurface)>>{
             [](DrawSurface d) { draw_destroy(d); },
             [](DrawSurface d) {
                 draw_set_memory(d, nullptr);
                 draw_destroy(d);
             },
             [](DrawSurface d) {
                 draw_wait_pending_read(d);
                 draw_destroy(d);
             }}) {
        DrawSurface d = draw_create(W, H);
        Reader reader;
        reader.pixels = draw_pixels(d);
        reader.before.assign(reader.pixels, reader.pixels + W * H);
        ASSERT_EQ(draw_set_pending_read(d, kPending.data(), int32_t(kPending.size()), waitForReader, &reader), 1);
        go(d);
        EXPECT_EQ(reader.waits, 1);
    }
}

}  // namespace
