// On X the view presents its surface from shared memory: after each flush the window
// shows exactly the surface, although only the rectangles the frame changed were
// sent; where the surface ends the window is black; and where the pixels are not in
// shared memory the same frames arrive by plain puts.
#include "platform/draw/vantor_binding.h"
#include "platform/x11/x_connection.h"
#include "saver/show/print_surface.h"
#include "saver/show/surface_view.h"

#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <vector>

namespace {

using morlo::show::PrintSurface;
using morlo::show::SurfaceView;

// The surface in the second test is half this size each way, 80 by 50.
constexpr int kWidth = 160, kHeight = 100;

// The window's pixels, 0xRRGGBB.
std::vector<uint32_t> onScreen(const QWidget& view, int w, int h) {
    // Reads the pixels back from the server. It takes 32 bits per pixel and rows without padding,
    // which holds on the 24-bit screen the tests start. The top byte carries no colour and is
    // masked off.
    xcb_connection_t* c = platform::x11::xConnection();
    xcb_get_image_reply_t* r = xcb_get_image_reply(
        c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, uint32_t(view.winId()), 0, 0, uint16_t(w), uint16_t(h), ~0u),
        nullptr);
    std::vector<uint32_t> out;
    // An empty result never equals a frame, so a failed read counts as a mismatch, not as a match.
    if (!r) return out;
    const auto* p = reinterpret_cast<const uint32_t*>(xcb_get_image_data(r));
    for (int i = 0; i < w * h; ++i) out.push_back(p[i] & 0xFFFFFFu);
    // The pixels lie inside the reply, which the caller must free, so they are copied out first.
    std::free(r);
    return out;
}

// Same row order and same mask as onScreen, so the two vectors can be compared directly.
std::vector<uint32_t> held(const PrintSurface& s) {
    std::vector<uint32_t> out;
    for (int i = 0; i < s.width() * s.height(); ++i) out.push_back(draw_pixels(s.handle())[i] & 0xFFFFFFu);
    return out;
}

struct Path {
    const char* what;
    bool sharedMemory;
};
// GoogleTest finds this by the argument's namespace and names the path in failure messages;
// without it the struct would be printed as raw bytes.
void PrintTo(const Path& p, std::ostream* os) { *os << p.what; }

class OnX : public testing::TestWithParam<Path> {};

TEST_P(OnX, EveryFrameOfEveryTransitionReachesTheWindowExactly) {
    PrintSurface visible(kWidth, kHeight, QStringLiteral("MS Sans Serif"), 10);
    // The view is a child of this window but lives on the stack. Declared later, it is destroyed
    // first and leaves its parent, so the window does not delete it a second time.
    QWidget window;
    window.resize(kWidth, kHeight);
    SurfaceView view(visible, &window);
    view.setGeometry(0, 0, kWidth, kHeight);
    // Both variants must first get shared memory; the plain one then takes it away from the
    // surface again.
    ASSERT_TRUE(view.presentFromSharedMemory());
    if (!GetParam().sharedMemory) draw_set_memory(visible.handle(), nullptr);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    DrawSurface pictures[2] = {draw_create(kWidth, kHeight), draw_create(kWidth, kHeight)};
    // The product wraps at 32 bits, and the shift leaves 24 bits of colour under a full top byte.
    // Pixel 1 is 0xFF00009E in the first picture and 0xFF9E3779 in the second. Neighbouring pixels
    // differ, so a rectangle left out or misplaced shows up.
    for (int p = 0; p < 2; ++p)
        for (int i = 0; i < kWidth * kHeight; ++i)
            draw_pixels(pictures[p])[i] = 0xFF000000u | uint32_t(i * (p ? 2654435761u : 40503u)) >> 8;

    int frames = 0, stale = 0;
    // Declared outside the loop because the callback reads it by reference to name the failing
    // effect.
    int16_t effect = 0;
    view.onFrame = [&] {
        ++frames;
        // The surface's pixels first: taking them waits until the server has read the frame.
        const std::vector<uint32_t> frame = held(visible);
        if (onScreen(view, kWidth, kHeight) != frame) {
            ++stale;
            ADD_FAILURE() << "effect " << effect << ", frame " << frames << " is not what the surface holds";
        }
    };
    // Pictures alternate so that each effect has something to change. The first effect with a
    // wrong frame ends the loop, which keeps the failures few.
    for (effect = 0; effect < 40 && stale == 0; ++effect) {
        int16_t result = 0;
        const DrawSurface next = pictures[effect % 2];
        EXPECT_EQ(platform::draw::ShowBmp(visible.handle(), 0, 0, kWidth, kHeight, next, 0, 0, effect, 0, 7, &result),
                  platform::errors::Code::None);
    }
    // All comparisons happen in the callback, so without this the test would pass even if it never
    // ran. Forty effects must average more than ten frames each.
    EXPECT_GT(frames, 400);
    for (DrawSurface p : pictures) draw_destroy(p);
}

TEST_P(OnX, BeyondTheSurfaceTheWindowIsBlack) {
    PrintSurface visible(kWidth / 2, kHeight / 2, QStringLiteral("MS Sans Serif"), 10);
    // White, so that the surface cannot be mistaken for the black around it. The count is 160 / 2
    // * 100 / 2 = 4000, which is 80 * 50.
    std::fill_n(draw_pixels(visible.handle()), kWidth / 2 * kHeight / 2, 0xFFFFFFFFu);
    QWidget window;
    window.resize(kWidth, kHeight);
    SurfaceView view(visible, &window);
    view.setGeometry(0, 0, kWidth, kHeight);
    ASSERT_TRUE(view.presentFromSharedMemory());
    if (!GetParam().sharedMemory) draw_set_memory(visible.handle(), nullptr);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // repaint() paints before it returns, so the window can be read without running the event
    // loop.
    view.repaint();
    const std::vector<uint32_t> shown = onScreen(view, kWidth, kHeight);
    // Guards the indexing below, and catches a failed read, which gives an empty vector.
    ASSERT_EQ(shown.size(), size_t(kWidth * kHeight));
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // Pixel (79, 49) is the last white one; column 80 and row 50 are already black.
            const bool on = x < kWidth / 2 && y < kHeight / 2;
            ASSERT_EQ(shown[size_t(y * kWidth + x)], on ? 0xFFFFFFu : 0u) << x << ", " << y;
        }
}

// Any client may destroy any window: a flush then still returns, though the server
// tells of no put done.
TEST_P(OnX, AFlushReturnsWhenAnotherClientDestroyedTheWindow) {
    PrintSurface visible(kWidth, kHeight, QStringLiteral("MS Sans Serif"), 10);
    QWidget window;
    window.resize(kWidth, kHeight);
    SurfaceView view(visible, &window);
    view.setGeometry(0, 0, kWidth, kHeight);
    ASSERT_TRUE(view.presentFromSharedMemory());
    if (!GetParam().sharedMemory) draw_set_memory(visible.handle(), nullptr);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    xcb_connection_t* other = xcb_connect(nullptr, nullptr);
    ASSERT_EQ(xcb_connection_has_error(other), 0);
    xcb_destroy_window(other, uint32_t(view.winId()));
    // The server handles one client's requests in order, so once this reply is here the window is
    // gone. Without the round trip the flush below might still find it.
    std::free(xcb_get_input_focus_reply(other, xcb_get_input_focus(other), nullptr));
    xcb_disconnect(other);
    int frames = 0;
    // Set only now, so that frames from showing the window are not counted.
    view.onFrame = [&] { ++frames; };
    draw_fill_black(visible.handle(), 0, 0, kWidth, kHeight);
    draw_flush(visible.handle());
    // The frame is reported once although its window no longer exists.
    EXPECT_EQ(frames, 1);
}

INSTANTIATE_TEST_SUITE_P(Paths, OnX,
                         testing::Values(Path{"from shared memory", true}, Path{"by plain puts", false}));

}  // namespace
