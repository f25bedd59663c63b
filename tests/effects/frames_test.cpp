// What the viewer sees: every intermediate frame of some effects against a
// per-pixel description of the motion, independent of how the blocks are cut.
#include "tests/effects/recording.h"

#include <gtest/gtest.h>

#include <functional>

namespace tests::effects {
namespace {

// Frame k (from 1) of a W × H rectangle with grain G: old or new picture at (x, y).
using Model = std::function<uint32_t(int k, int x, int y)>;

// frames is the number of intermediate frames expected, and want gives the colour of each pixel in
// them.
struct FrameCase {
    const char* what;
    Call call;
    size_t frames;
    Model want;
};
// GoogleTest finds this by argument lookup and names a failing case by its text instead of dumping
// its bytes.
void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.what; }

// A width of 24 divides by the grains 3, 4 and 6, so a slide with grain 4 takes 24 / 4 = 6 frames.
constexpr int W = 24, H = 10;

std::vector<FrameCase> cases() {
    return {
        {"Slide Right: the new picture's right edge leads", {0, W, H, 4}, 6,
         [](int k, int x, int y) { const int s = 4 * k; return x < s ? newPixel(W - s + x, y) : oldPixel(x, y); }},
        {"Stretch Right: squeezed by nearest-neighbour sampling", {13, W, H, 4}, 6,
         [](int k, int x, int y) {
             const int c = 4 * k;
             // Samples at pixel centres: in frame 1, c is 4 and columns 0 to 3 show source columns
             // 3, 9, 15 and 21.
             return x < c ? newPixel((2 * x + 1) * W / (2 * c), y) : oldPixel(x, y);
         }},
        {"Push Right: the old picture is pushed out", {24, W, H, 4}, 6,
         [](int k, int x, int y) { const int c = 4 * k; return x < c ? newPixel(W - c + x, y) : oldPixel(x - c, y); }},
        {"Reveal Left: the old picture slides out to the left", {28, W, H, 3}, 8,
         [](int k, int x, int y) { const int c = 3 * k; return x < W - c ? oldPixel(x + c, y) : newPixel(x, y); }},
        {"Horiz Blinds: a line every G rows, growing downward", {35, W, H, 3}, 3,
         [](int k, int x, int y) { return y % 3 <= k - 1 ? newPixel(x, y) : oldPixel(x, y); }},
        {"Vert Interlace: even bands down, odd bands up", {37, W, H, 4}, 5,
         [](int k, int x, int y) {
             // Frame 1 has h = 0 and still shows the old picture; frame 5 reaches 8 of the 10
             // rows.
             const int h = 2 * (k - 1);
             // In frame 2 an even band shows new rows 8 and 9 at its top, while an odd band shows
             // new rows 0 and 1 at its bottom.
             if ((x / 4) % 2 == 0) return y < h ? newPixel(x, H - h + y) : oldPixel(x, y);
             return y >= H - h ? newPixel(x, y - (H - h)) : oldPixel(x, y);
         }},
        {"Column Push: in every column the new picture pushes the old one right", {39, W, H, 6}, 6,
         [](int k, int x, int y) {
             const int i = k - 1, x0 = x / 6 * 6, o = x - x0;
             // In frame 3, i is 2: x = 6 and 7 show new columns 10 and 11, and x = 8 shows old
             // column 6. The old picture never crosses into the next column.
             return o < i ? newPixel(x0 + 6 - i + o, y) : oldPixel(x - i, y);
         }},
    };
}

class Motion : public testing::TestWithParam<FrameCase> {};

TEST_P(Motion, EveryFrameShowsTheModel) {
    const FrameCase& c = GetParam();
    const Frames f = capture(c.call);
    // A wrong count does not end the test, so the frames are still compared with the model.
    EXPECT_EQ(f.shown.size(), c.frames);
    EXPECT_EQ(firstDifferentFrame(f, c.want), "");
}

INSTANTIATE_TEST_SUITE_P(Effects, Motion, testing::ValuesIn(cases()));

}  // namespace
}  // namespace tests::effects
