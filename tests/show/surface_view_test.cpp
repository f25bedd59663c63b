// The view puts every frame a transition draws on screen: after each flush the
// window's backing store holds exactly the surface, although a flush repaints only
// the part that frame changed.
#include "platform/draw/vantor_binding.h"
#include "saver/show/print_surface.h"
#include "saver/show/surface_view.h"

#include <QBackingStore>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

using morlo::show::PrintSurface;
using morlo::show::SurfaceView;

constexpr int kWidth = 160, kHeight = 100;

// Runs 40 transitions between two pictures and, at each frame, compares the window's backing store
// with the whole surface. A change that falls outside the repainted part would leave old pixels
// behind and show up as a difference.
TEST(SurfaceView, EveryFrameOfEveryTransitionReachesTheWindowExactly) {
    PrintSurface visible(kWidth, kHeight, QStringLiteral("MS Sans Serif"), 10);
    QWidget window;
    window.resize(kWidth, kHeight);
    SurfaceView view(visible, &window);
    view.setGeometry(0, 0, kWidth, kHeight);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    DrawSurface pictures[2] = {draw_create(kWidth, kHeight), draw_create(kWidth, kHeight)};
    for (int p = 0; p < 2; ++p)
        for (int i = 0; i < kWidth * kHeight; ++i)
            draw_pixels(pictures[p])[i] = 0xFF000000u | uint32_t(i * (p ? 2654435761u : 40503u)) >> 8;

    int frames = 0, stale = 0;
    int16_t effect = 0;
    view.onFrame = [&] {
        ++frames;
        const auto* shown = dynamic_cast<const QImage*>(window.backingStore()->paintDevice());
        ASSERT_NE(shown, nullptr);
        // Cropped and converted first, because images of different size or format do not compare
        // equal.
        const QImage part = shown->copy(0, 0, kWidth, kHeight).convertToFormat(QImage::Format_RGB32);
        if (part != visible.image()) {
            ++stale;
            ADD_FAILURE() << "effect " << effect << ", frame " << frames << " is not what the surface holds";
        }
    };
    // Stops after the first effect with a stale frame, since later effects would start from a
    // window that is already wrong.
    for (effect = 0; effect < 40 && stale == 0; ++effect) {
        int16_t result = 0;
        const DrawSurface next = pictures[effect % 2];
        EXPECT_EQ(platform::draw::ShowBmp(visible.handle(), 0, 0, kWidth, kHeight, next, 0, 0, effect, 0, 7, &result),
                  platform::errors::Code::None);
    }
    // Guards against passing without having looked: the comparison runs only inside onFrame.
    EXPECT_GT(frames, 400);
    for (DrawSurface p : pictures) draw_destroy(p);
}

}  // namespace
