// The blocks each effect draws, frame by frame, against the effect tables for the
// sizes the tables name; and the order of set-up and release of off-screen surfaces.
#include "tests/effects/recording.h"

#include <gtest/gtest.h>

#include <functional>

namespace tests::effects {
namespace {

// Checks SHOWBMP by comparing recorded drawing operations, not pixels. Two parameterised suites
// each feed a Call to record(), which returns the operations split into set-up, frames and tail.
// Geometry compares the frame count, chosen frames and the first tail operation with literal
// tables or with the small frame builders; Lifecycle compares the whole set-up and the whole tail.
// Op equality covers each field and vectors compare in order, so a block that is right but drawn
// in another place in the sequence still fails.
struct FrameCheck {
    int frame;  // counted from 1; negative counts back from the last frame
    std::vector<Op> ops;
};

struct GeometryCase {
    const char* what;
    Call call;
    // Exact number of flushed frames; the closing copy of the whole picture comes after the last
    // flush and is not counted here.
    size_t frames;
    std::vector<FrameCheck> checks;
};
// GoogleTest picks this overload by argument lookup, so a failure shows the case's description
// instead of a byte dump.
void PrintTo(const GeometryCase& c, std::ostream* os) { *os << c.what; }

// Every copy of one Horiz Blinds frame: W × 1 lines at y = j × G + i, j = 0 … H div G.
std::vector<Op> blindsFrame(int W, int H, int G, int i) {
    std::vector<Op> ops;
    // The bound is inclusive, giving H div G + 1 lines. With H 480 and G 10, j runs to 48, so the
    // last line lies at y = 480 + i, below the picture, and is still expected in the recording.
    for (int j = 0; j <= H / G; ++j) ops.push_back(copyOp('P', W, 1, 0, j * G + i, 'F', 0, j * G + i));
    ops.push_back(copyOp('F', W, H, 0, 0, 'D', 0, 0));
    return ops;
}

// One Vert Interlace frame: bands G wide at x = 2Gj slide down, bands at x + G slide up.
std::vector<Op> interlaceFrame(int W, int H, int G, int i) {
    std::vector<Op> ops;
    // Each frame uncovers two more rows. Frame 1 has i = 0, so its band copies are 0 high yet
    // still listed; with H 480 the 240th frame has i = 239 and h = 478, leaving the last two rows
    // to the final copy.
    const int h = 2 * i;
    // x advances by 2G while j runs to W div G, so about half the pairs fall off the right edge:
    // with W 640 and G 16, j = 20 already gives x = 640 and the loop goes on to 40. They belong to
    // the expected list all the same.
    for (int j = 0; j <= W / G; ++j) {
        const int x = 2 * G * j;
        // The bottom h rows of the new picture go to the top of the band, so the picture seems to
        // enter from above; the next copy mirrors this with the top h rows at the bottom.
        ops.push_back(copyOp('P', G, h, x, H - h, 'F', x, 0));
        ops.push_back(copyOp('P', G, h, x + G, 0, 'F', x + G, H - h));
    }
    ops.push_back(copyOp('F', W, H, 0, 0, 'D', 0, 0));
    return ops;
}

// One Column Push frame: columns G wide at x = jG, old content from the snapshot.
std::vector<Op> columnPushFrame(int W, int H, int G, int i) {
    std::vector<Op> ops;
    for (int j = 0; j <= W / G; ++j) {
        const int x = j * G;
        // The old column shrinks to G - i and shifts right by i, while the next copy fills the gap
        // with the last i columns of the new one. For G 8 and i 7, one old column sits at x + 7
        // beside seven new ones. Reading from S matters because F is overwritten from frame to
        // frame.
        ops.push_back(copyOp('S', G - i, H, x, 0, 'F', x + i, 0));
        ops.push_back(copyOp('P', i, H, x + G - i, 0, 'F', x, 0));
    }
    ops.push_back(copyOp('F', W, H, 0, 0, 'D', 0, 0));
    return ops;
}

// Each row gives a description, the Call in field order (effect, W, H, G, then the optional X, Y,
// xSrc, ySrc), the frame count and the frames to check. For the horizontal strips the count is N =
// W div G and the step w = W div N: W 100 with G 30 gives N 3 and w 33, so Slide Right shows 33,
// 66 and 99 columns taken from x = 67, 34 and 1. Sizes that don't divide evenly are there to pin
// down the rounding.
std::vector<GeometryCase> cases() {
    return {
        {"Slide Right, W 640, G 10: N 64, strips 10, 20, ... 640 wide",
         {0, 640, 480, 10},
         64,
         {{1, {copyOp('P', 10, 480, 630, 0, 'D', 0, 0)}},
          {2, {copyOp('P', 20, 480, 620, 0, 'D', 0, 0)}},
          {-1, {copyOp('P', 640, 480, 0, 0, 'D', 0, 0)}}}},
        {"Roll Right, W 641, G 10: the last step covers 640 columns",
         {2, 641, 48, 10},
         64,
         {{1, {copyOp('P', 10, 48, 0, 0, 'D', 0, 0)}}, {-1, {copyOp('P', 640, 48, 0, 0, 'D', 0, 0)}}}},
        {"Slide Right, W 100, G 30: N 3, w 33",
         {0, 100, 20, 30},
         3,
         {{1, {copyOp('P', 33, 20, 67, 0, 'D', 0, 0)}},
          {2, {copyOp('P', 66, 20, 34, 0, 'D', 0, 0)}},
          {3, {copyOp('P', 99, 20, 1, 0, 'D', 0, 0)}}}},
        {"Roll Left at an origin",
         {3, 40, 8, 10, 5, 3},
         4,
         {{1, {copyOp('P', 10, 8, 30, 0, 'D', 35, 3)}}}},
        {"Roll Out: a central band (W - s) div 2 from the left",
         {9, 40, 8, 10},
         4,
         {{1, {copyOp('P', 10, 8, 15, 0, 'D', 15, 0)}}, {2, {copyOp('P', 20, 8, 10, 0, 'D', 10, 0)}}}},
        {"Roll In with odd s: the second strip leaves the last column",
         {10, 30, 8, 3},
         10,
         {{1, {copyOp('P', 1, 8, 0, 0, 'D', 0, 0), copyOp('P', 1, 8, 28, 0, 'D', 28, 0)}},
          {2, {copyOp('P', 3, 8, 0, 0, 'D', 0, 0), copyOp('P', 3, 8, 27, 0, 'D', 27, 0)}}}},
        {"Slide Horz Out: halves emerge at the centre",
         {11, 40, 8, 10, 2, 1},
         4,
         {{1, {copyOp('P', 5, 8, 0, 0, 'D', 17, 1), copyOp('P', 5, 8, 35, 0, 'D', 22, 1)}}}},
        {"Slide Horz In: halves enter at the sides",
         {12, 40, 8, 10},
         4,
         {{1, {copyOp('P', 5, 8, 15, 0, 'D', 0, 0), copyOp('P', 5, 8, 20, 0, 'D', 35, 0)}}}},
        {"Slide Up: N = H div G",
         {5, 8, 40, 10, 0, 2},
         4,
         {{1, {copyOp('P', 8, 10, 0, 0, 'D', 0, 32)}}}},
        {"Slide Vert In: halves enter at top and bottom",
         {32, 8, 40, 10},
         4,
         {{1, {copyOp('P', 8, 5, 0, 15, 'D', 0, 0), copyOp('P', 8, 5, 0, 20, 'D', 0, 35)}}}},
        {"Slide Vert Out: halves emerge at the centre",
         {33, 8, 40, 10},
         4,
         {{2, {copyOp('P', 8, 10, 0, 0, 'D', 0, 10), copyOp('P', 8, 10, 0, 30, 'D', 0, 20)}}}},
        {"Source origin is added to every source coordinate",
         {0, 40, 8, 10, 0, 0, 2, 1},
         4,
         {{1, {copyOp('P', 10, 8, 32, 1, 'D', 0, 0)}}}},
        {"Stretch Diag Lft, 640 x 480, G 10: 10x7, 20x15, 30x22 ... 640x480",
         {6, 640, 480, 10},
         64,
         {{1, {stretchOp('P', 0, 0, 640, 480, 'D', 0, 0, 10, 7)}},
          {2, {stretchOp('P', 0, 0, 640, 480, 'D', 0, 0, 20, 15)}},
          {3, {stretchOp('P', 0, 0, 640, 480, 'D', 0, 0, 30, 22)}},
          {-1, {stretchOp('P', 0, 0, 640, 480, 'D', 0, 0, 640, 480)}}}},
        {"Explode, 640 x 480, G 10: step 1 at (315, 236, 10, 7)",
         {7, 640, 480, 10},
         64,
         {{1, {stretchOp('P', 0, 0, 640, 480, 'D', 315, 236, 10, 7)}},
          {2, {stretchOp('P', 0, 0, 640, 480, 'D', 310, 232, 20, 15)}},
          {-1, {stretchOp('P', 0, 0, 640, 480, 'D', 0, 0, 640, 480)}}}},
        {"Stretch Left grows from the right edge",
         {14, 40, 8, 10, 1, 0},
         4,
         {{1, {stretchOp('P', 0, 0, 40, 8, 'D', 31, 0, 10, 8)}}}},
        {"Stretch Up, H 480, G 7: N 68, last stretch 476 rows at Y + 4",
         {16, 64, 480, 7, 3, 5},
         68,
         {{1, {stretchOp('P', 0, 0, 64, 480, 'D', 3, 478, 64, 7)}},
          {-1, {stretchOp('P', 0, 0, 64, 480, 'D', 3, 9, 64, 476)}}}},
        {"Stretch Diag Rt grows from the top-right corner",
         {17, 640, 480, 10},
         64,
         {{1, {stretchOp('P', 0, 0, 640, 480, 'D', 630, 0, 10, 7)}}}},
        {"Slide Top Left, 320 x 200, G 8: c x 5i from (320 - 8i, 200 - 5i)",
         {21, 320, 200, 8},
         40,
         {{1, {copyOp('P', 8, 5, 312, 195, 'D', 0, 0)}},
          {2, {copyOp('P', 16, 10, 304, 190, 'D', 0, 0)}},
          {-1, {copyOp('P', 320, 200, 0, 0, 'D', 0, 0)}}}},
        {"Slide Bot Left: the origin enters the real before truncation",
         {20, 64, 50, 8, 7, 3},
         8,
         {{1, {copyOp('P', 8, 6, 56, 0, 'D', 7, 46)}}}},
        {"Slide Top Right and Bot Right: trunc(H - d) rows",
         {23, 64, 50, 8},
         8,
         {{1, {copyOp('P', 8, 6, 0, 43, 'D', 56, 0)}}}},
        {"Slide Bot Right",
         {22, 64, 50, 8},
         8,
         {{2, {copyOp('P', 16, 12, 0, 0, 'D', 48, 37)}}}},
        {"Push Right, W 640, G 10: new columns 630 ... 639 at 0 ... 9",
         {24, 640, 4, 10, 3, 2},
         64,
         {{1, {copyOp('S', 630, 4, 0, 0, 'F', 10, 0), copyOp('P', 10, 4, 630, 0, 'F', 0, 0),
               copyOp('F', 640, 4, 0, 0, 'D', 3, 2)}},
          {-1, {copyOp('S', 0, 4, 0, 0, 'F', 640, 0), copyOp('P', 640, 4, 0, 0, 'F', 0, 0),
                copyOp('F', 640, 4, 0, 0, 'D', 3, 2)}}}},
        {"Push Up: the old picture moves up",
         {27, 4, 40, 10},
         4,
         {{1, {copyOp('S', 4, 30, 0, 10, 'F', 0, 0), copyOp('P', 4, 10, 0, 0, 'F', 0, 30),
               copyOp('F', 4, 40, 0, 0, 'D', 0, 0)}}}},
        {"Reveal Left, W 645, G 10: the last step keeps 5 old columns",
         {28, 645, 4, 10},
         64,
         {{-1, {copyOp('S', 5, 4, 640, 0, 'F', 0, 0), copyOp('P', 640, 4, 5, 0, 'F', 5, 0),
                copyOp('F', 645, 4, 0, 0, 'D', 0, 0)}}}},
        {"Reveal Down",
         {31, 4, 40, 10},
         4,
         {{1, {copyOp('S', 4, 30, 0, 0, 'F', 0, 10), copyOp('P', 4, 10, 0, 0, 'F', 0, 0),
               copyOp('F', 4, 40, 0, 0, 'D', 0, 0)}}}},
        {"Implode, 640 x 480, G 10: 650x487 at (-5, -3) down to 20x15 at (310, 232)",
         {34, 640, 480, 10},
         64,
         {{1, {copyOp('P', 640, 480, 0, 0, 'F', 0, 0), stretchOp('S', 0, 0, 640, 480, 'F', -5, -3, 650, 487),
               copyOp('F', 640, 480, 0, 0, 'D', 0, 0)}},
          {-1, {copyOp('P', 640, 480, 0, 0, 'F', 0, 0), stretchOp('S', 0, 0, 640, 480, 'F', 310, 232, 20, 15),
                copyOp('F', 640, 480, 0, 0, 'D', 0, 0)}}}},
        {"Horiz Blinds, H 480, G 10: frame 0 rows 0, 10 ... 480, frame 9 rows 9 ... 489",
         {35, 16, 480, 10},
         10,
         {{1, blindsFrame(16, 480, 10, 0)}, {10, blindsFrame(16, 480, 10, 9)}}},
        {"Horiz Blinds, G 1: one frame copying every row",
         {35, 4, 6, 1},
         1,
         {{1, blindsFrame(4, 6, 1, 0)}}},
        {"Vert Blinds: 1 x H lines",
         {36, 20, 4, 10},
         10,
         {{4, {copyOp('P', 1, 4, 3, 0, 'F', 3, 0), copyOp('P', 1, 4, 13, 0, 'F', 13, 0),
               copyOp('P', 1, 4, 23, 0, 'F', 23, 0), copyOp('F', 20, 4, 0, 0, 'D', 0, 0)}}}},
        {"Vert Interlace, W 640, G 16: 240 frames",
         {37, 640, 480, 16},
         240,
         {{1, interlaceFrame(640, 480, 16, 0)}, {2, interlaceFrame(640, 480, 16, 1)},
          {-1, interlaceFrame(640, 480, 16, 239)}}},
        {"Horiz Interlace: bands G high, 2 columns per frame",
         {38, 10, 8, 4},
         5,
         {{2, {copyOp('P', 2, 4, 8, 0, 'F', 0, 0), copyOp('P', 2, 4, 0, 4, 'F', 8, 4),
               copyOp('P', 2, 4, 8, 8, 'F', 0, 8), copyOp('P', 2, 4, 0, 12, 'F', 8, 12),
               copyOp('P', 2, 4, 8, 16, 'F', 0, 16), copyOp('P', 2, 4, 0, 20, 'F', 8, 20),
               copyOp('F', 10, 8, 0, 0, 'D', 0, 0)}}}},
        {"Column Push, G 8: 8 frames",
         {39, 32, 4, 8},
         8,
         {{1, columnPushFrame(32, 4, 8, 0)}, {8, columnPushFrame(32, 4, 8, 7)}}},
    };
}

// Holds no state; it exists to tie the test body to its parameter type, and each row of cases()
// runs as a separate test.
class Geometry : public testing::TestWithParam<GeometryCase> {};

TEST_P(Geometry, BlocksOfEachFrameFollowTheTable) {
    const GeometryCase& c = GetParam();
    const Recording r = record(c.call);
    // Stops the test on a wrong count, because the lookups below index into r.frames and rely on
    // it.
    ASSERT_EQ(r.frames.size(), c.frames);
    for (const auto& check : c.checks) {
        // Turns the table's numbering into an index: 1 becomes 0, and -1 with 64 frames becomes
        // 63. A check must not use 0, which would land one past the end.
        const int index = check.frame > 0 ? check.frame - 1 : int(r.frames.size()) + check.frame;
        EXPECT_EQ(r.frames[size_t(index)], check.ops) << "frame " << index + 1;
    }
    // Guards the front() call below, which is undefined on an empty vector.
    ASSERT_FALSE(r.tail.empty());
    // The closing copy must cover the full rectangle even where the steps fall short: Roll Right
    // with W 641 ends its steps at 640 columns, and this copy brings the last one. Releases that
    // follow it are left to Lifecycle.
    EXPECT_EQ(r.tail.front(), copyOp('P', c.call.W, c.call.H, c.call.xSrc, c.call.ySrc, 'D', c.call.X, c.call.Y))
        << "the final frame";
}

// Without a name generator the tests are numbered by position, so inserting a row renumbers those
// after it.
INSTANTIATE_TEST_SUITE_P(Effects, Geometry, testing::ValuesIn(cases()));

struct LifecycleCase {
    const char* what;
    Call call;
    // The set-up is the leading run of operations that isSetup accepts; the tail is what follows
    // the last flush, or the rest of the recording when no frame was flushed.
    std::vector<Op> setup, tail;
};
void PrintTo(const LifecycleCase& c, std::ostream* os) { *os << c.what; }

class Lifecycle : public testing::TestWithParam<LifecycleCase> {};

// Frames in between are not looked at, so a change to an effect's steps leaves this test alone.
// Both comparisons use EXPECT, so one run reports a wrong set-up and a wrong tail together.
TEST_P(Lifecycle, SetUpAndReleaseInOrder) {
    const LifecycleCase& c = GetParam();
    const Recording r = record(c.call);
    EXPECT_EQ(r.setup, c.setup);
    EXPECT_EQ(r.tail, c.tail);
}

const Op realizeP = op(DRAW_OP_REALIZE_PALETTE, 'P');
// Matches the 12 x 8 size and the origin (2, 1) that the Lifecycle calls share; changing either in
// a call means changing these constants too.
const Op final12x8 = copyOp('P', 12, 8, 0, 0, 'D', 2, 1);
// F and S are letters given by order of creation, so this constant also states that F is created
// before S. The 'D' names the surface it is made compatible with.
const Op makeF = op(DRAW_OP_CREATE_COMPATIBLE, 'F', 12, 8, 'D');
const Op makeS = op(DRAW_OP_CREATE_COMPATIBLE, 'S', 12, 8, 'D');
// Moves the rectangle from (2, 1) on the destination to (0, 0) on S, which is why the frame tables
// read S without adding the origin.
const Op snapshot = copyOp('D', 12, 8, 2, 1, 'S', 0, 0);
const Op frameFromD = copyOp('D', 12, 8, 2, 1, 'F', 0, 0);
// Expected in the reverse of creation order: S goes first, then F.
const Op releaseS = op(DRAW_OP_DESTROY, 'S'), releaseF = op(DRAW_OP_DESTROY, 'F');

// The cases with no frames differ in what they prepare. Grain 13 on a width of 12 gives 12 div 13
// = 0 steps and no off-screen surface, as do grain 0 and a negative grain, whereas Implode with
// grain 20 also has no steps but still creates F and S and takes the snapshot. Effect numbers 40
// and -1 realise the palette and then leave the tail empty, without even the final copy.
INSTANTIATE_TEST_SUITE_P(
    Effects, Lifecycle,
    testing::Values(
        LifecycleCase{"strip: straight onto the destination", {0, 12, 8, 4, 2, 1}, {realizeP}, {final12x8}},
        LifecycleCase{"no effect", {8, 12, 8, 4, 2, 1}, {realizeP}, {final12x8}},
        LifecycleCase{"push", {24, 12, 8, 4, 2, 1}, {realizeP, makeF, makeS, snapshot},
                      {final12x8, releaseS, releaseF}},
        LifecycleCase{"Push Up realises the destination palette first",
                      {27, 12, 8, 4, 2, 1},
                      {realizeP, op(DRAW_OP_REALIZE_PALETTE, 'D'), makeF, makeS, snapshot},
                      {final12x8, releaseS, releaseF}},
        LifecycleCase{"Implode with N = 0 still takes the snapshot",
                      {34, 12, 8, 20, 2, 1},
                      {realizeP, makeF, makeS, snapshot},
                      {final12x8, releaseS, releaseF}},
        LifecycleCase{"blinds: the frame starts as the old picture", {35, 12, 8, 4, 2, 1},
                      {realizeP, makeF, frameFromD}, {final12x8, releaseF}},
        LifecycleCase{"column push: frame, then snapshot", {39, 12, 8, 4, 2, 1},
                      {realizeP, makeF, makeS, frameFromD, snapshot}, {final12x8, releaseS, releaseF}},
        LifecycleCase{"strip narrower than the grain: the final frame alone", {4, 12, 8, 13, 2, 1},
                      {realizeP}, {final12x8}},
        LifecycleCase{"grain 0: the final frame alone", {35, 12, 8, 0, 2, 1}, {realizeP}, {final12x8}},
        LifecycleCase{"negative grain: the final frame alone", {37, 12, 8, -3, 2, 1}, {realizeP}, {final12x8}},
        LifecycleCase{"effect 40 draws nothing", {40, 12, 8, 4, 2, 1}, {realizeP}, {}},
        LifecycleCase{"effect -1 draws nothing", {-1, 12, 8, 4, 2, 1}, {realizeP}, {}}));

}  // namespace
}  // namespace tests::effects
