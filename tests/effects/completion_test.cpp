// Every effect, over sizes that do and do not divide by the grain: the destination
// ends equal to the new picture, nothing outside the rectangle changes, the result is
// 1 and every off-screen surface is released. Numbers outside 0 … 39 draw nothing.
#include "effects/vantor.h"
#include "tests/effects/recording.h"

#include <gtest/gtest.h>

namespace tests::effects {
namespace {

struct Size {
    int W, H, G;
    int X = 0, Y = 0, xSrc = 0, ySrc = 0;
};

const Size kSizes[] = {
    {16, 12, 4},           // multiples of the grain
    {17, 13, 4},           // not multiples
    {31, 17, 3, 2, 3},     // odd, at an origin
    {9, 6, 1},             // grain 1
    {5, 7, 10},            // grain larger than the picture
    {12, 30, 20},          // grain between width and height
    {1, 1, 1},
    {13, 9, 30, 1, 1},
    {20, 11, 6, 3, 2, 4, 1},  // a source origin
};

// The destination after the call: the new picture inside the rectangle, the old
// one around it.
std::vector<uint32_t> expectedEnd(const Size& s, int width, int height) {
    std::vector<uint32_t> want(size_t(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool inside = x >= s.X && x < s.X + s.W && y >= s.Y && y < s.Y + s.H;
            want[size_t(y) * width + x] =
                inside ? newPixel(x - s.X + s.xSrc, y - s.Y + s.ySrc) : oldPixel(x, y);
        }
    return want;
}

class Completion : public testing::TestWithParam<int16_t> {};

TEST_P(Completion, EndsWithTheNewPictureAndReleasesEverything) {
    const int16_t effect = GetParam();
    for (const Size& s : kSizes) {
        SCOPED_TRACE(testing::Message() << "W " << s.W << " H " << s.H << " G " << s.G << " at ("
                                        << s.X << ", " << s.Y << ") from (" << s.xSrc << ", "
                                        << s.ySrc << ")");
        const int width = s.X + s.W + 3, height = s.Y + s.H + 2;
        DrawSurface d = patterned(width, height, oldPixel);
        DrawSurface p = patterned(s.xSrc + s.W + 2, s.ySrc + s.H + 1, newPixel);
        const int32_t live = draw_live_surfaces();
        const int16_t result = SHOWBMP(d, int16_t(s.X), int16_t(s.Y), int16_t(s.W), int16_t(s.H), p,
                                       int16_t(s.xSrc), int16_t(s.ySrc), effect, 0, int16_t(s.G));
        EXPECT_EQ(result, 1);
        EXPECT_EQ(draw_live_surfaces(), live);
        EXPECT_EQ(firstDifference(pixelsOf(d), expectedEnd(s, width, height), width), "");
        draw_destroy(p);
        draw_destroy(d);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryEffect, Completion, testing::Range<int16_t>(0, 40));

class OutsideTheTable : public testing::TestWithParam<int16_t> {};

TEST_P(OutsideTheTable, LeavesTheDestinationUntouched) {
    const Recording r = record({GetParam(), 16, 12, 4});
    EXPECT_EQ(r.result, 1);
    EXPECT_TRUE(r.frames.empty());
    EXPECT_TRUE(r.tail.empty()) << r.tail.front();
    const Frames f = capture({GetParam(), 16, 12, 4});
    std::vector<uint32_t> old(16 * 12);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x) old[size_t(y) * 16 + x] = oldPixel(x, y);
    EXPECT_EQ(firstDifference(f.final, old, 16), "");
}

INSTANTIATE_TEST_SUITE_P(Numbers, OutsideTheTable, testing::Values(-32768, -1, 40, 41, 32767));

// Arguments no caller should pass still end with result 1, no crash and nothing
// left allocated: empty or negative rectangles, and rectangles far larger than
// the surfaces (whose off-screen surfaces are too large to make).
struct Unusual {
    int W, H, G;
};

class UnusualArguments : public testing::TestWithParam<int16_t> {};

TEST_P(UnusualArguments, ReturnOneAndReleaseEverything) {
    const Unusual kCases[] = {{0, 0, 4}, {0, 12, 4}, {-16, 12, 4}, {16, -12, -4}, {-16, -12, -4},
                              {32767, 32767, 30}, {16, 12, 0}, {16, 12, -32768}};
    for (const Unusual& u : kCases) {
        SCOPED_TRACE(testing::Message() << "W " << u.W << " H " << u.H << " G " << u.G);
        DrawSurface d = patterned(8, 8, oldPixel), p = patterned(8, 8, newPixel);
        const int32_t live = draw_live_surfaces();
        EXPECT_EQ(SHOWBMP(d, 0, 0, int16_t(u.W), int16_t(u.H), p, 0, 0, GetParam(), 0, int16_t(u.G)), 1);
        EXPECT_EQ(draw_live_surfaces(), live);
        draw_destroy(p);
        draw_destroy(d);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryEffect, UnusualArguments, testing::Range<int16_t>(0, 40));

TEST(Exports, ShowBmpIsTheSameEntryAndWepReturnsOne) {
    EXPECT_EQ(&showBMP, &SHOWBMP);
    EXPECT_EQ(WEP(0), 1);
}

}  // namespace
}  // namespace tests::effects
