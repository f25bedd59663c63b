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
    static void moveOn(QWidget& w, int x, int y) {
        QMouseEvent move(QEvent::MouseMove, QPointF(x, y), QPointF(x, y), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&w, &move);
    }
    // Owned by the show, as the show's own covers are.
    ScreenCover& cover() {
        auto* c = new ScreenCover(QGuiApplication::primaryScreen(), show_.get());
        c->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(c));
        return *c;
    }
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

TEST_F(Cover, ItIsBlackAndAsLargeAsItsScreen) {
    open();
    ScreenCover& c = cover();
    EXPECT_EQ(c.geometry(), QGuiApplication::primaryScreen()->geometry());
    EXPECT_EQ(c.grab().toImage().pixelColor(5, 5), QColor(Qt::black));
}

}  // namespace
