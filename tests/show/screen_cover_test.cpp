// The black windows over the other screens pass the user's keys and movement on to
// the show, which ends as if they had happened on it.
#include "saver/show/screen_cover.h"
#include "show_test_support.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QTest>

using namespace morlo::show;
using namespace morlo::show::testing;

namespace {

class Cover : public ShowTest {
protected:
    static void moveOn(QWindow& w, int x, int y) {
        QMouseEvent move(QEvent::MouseMove, QPointF(x, y), QPointF(x, y), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&w, &move);
    }
    // One of the show's own covers, over another screen.
    ScreenCover& cover() {
        covers_ = std::make_unique<ScreenCover>(QGuiApplication::primaryScreen(), false, show_->coverInput());
        covers_->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(covers_.get()));
        return *covers_;
    }
    std::unique_ptr<ScreenCover> covers_;
};

TEST_F(Cover, AKeyOnACoverEndsTheShow) {
    open();
    QTest::keyClick(&cover(), Qt::Key_A);
    EXPECT_TRUE(state_.flags.ShowAborted);
    EXPECT_FALSE(show_->isVisible());
}

TEST_F(Cover, ContinuedMovementOnACoverEndsTheShowTheFirstIsAbsorbed) {
    open();
    ScreenCover& c = cover();
    moveOn(c, 20, 20);
    EXPECT_FALSE(state_.flags.ShowAborted);
    EXPECT_TRUE(show_->isVisible());
    moveOn(c, 60, 45);
    EXPECT_TRUE(state_.flags.ShowAborted);
    EXPECT_FALSE(show_->isVisible());
}

// Its black is the X server's (the end-to-end cases see it); here its place and that
// no window manager may take it.
TEST_F(Cover, ItIsAsLargeAsItsScreenAndNoWindowManagersWindow) {
    open();
    ScreenCover& c = cover();
    EXPECT_EQ(c.geometry(), QGuiApplication::primaryScreen()->geometry());
    EXPECT_TRUE(c.flags() & Qt::BypassWindowManagerHint);
    EXPECT_FALSE(c.primary());
}

}  // namespace
