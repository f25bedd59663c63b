// Ending the show: keys, real movement after the grace second, the parked pointer.
#include "show_test_support.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>

using namespace morlo::show::testing;

namespace {

// Keys go to the show itself and mouse moves to its Picture1; the tests then read ShowAborted and
// the window's visibility. A first move clears ShowActive and waits out a grace period with the
// event loop running. Later moves end the show if they change the row and lie away from the right
// and bottom edges.
class Activity : public ShowTest {
protected:
    void moveOnPicture(int x, int y) {
        QMouseEvent move(QEvent::MouseMove, QPointF(x, y), QPointF(x, y), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(show_->Picture1.get(), &move);
    }
    void later(int ms, std::function<void()> f) { QTimer::singleShot(ms, show_.get(), std::move(f)); }
};

TEST_F(Activity, AKeyEndsTheShow) {
    auto& show = open();
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QCoreApplication::sendEvent(&show, &key);
    EXPECT_TRUE(state_.flags.ShowAborted);
    EXPECT_FALSE(show.isVisible());
}

TEST_F(Activity, FirstMovementOpensAGraceSecondAndContinuedMovementEnds) {
    auto& show = open();
    // Both moves are queued before the first one is sent, because that call returns only after the
    // grace wait, during which they arrive.
    later(200, [&] { moveOnPicture(30, 30); });
    later(400, [&] { moveOnPicture(40, 45); });
    moveOnPicture(20, 20);
    EXPECT_TRUE(state_.flags.ShowAborted);
    EXPECT_FALSE(show.isVisible());
}

TEST_F(Activity, OneMovementAloneOnlyUsesUpTheGrace) {
    auto& show = open();
    moveOnPicture(20, 20);
    EXPECT_FALSE(state_.flags.ShowAborted);
    EXPECT_FALSE(state_.flags.ShowActive);
    EXPECT_TRUE(show.isVisible());
    moveOnPicture(21, 20);  // the same row: no movement
    EXPECT_FALSE(state_.flags.ShowAborted);
    moveOnPicture(22, 25);
    EXPECT_TRUE(state_.flags.ShowAborted);
}

TEST_F(Activity, ReportsNearTheParkedPointerNeverEnd) {
    auto& show = open();
    // Stands for a grace already used up, so the reports are judged at once.
    state_.flags.ShowActive = false;
    const int w = show.width(), h = show.height();
    // Within ten pixels of either edge is enough to be ignored; w - 11, h - 11 is the first point
    // clear of both.
    for (const QPoint p : {QPoint(w - 1, h - 1), QPoint(w - 5, 10), QPoint(10, h - 10), QPoint(w - 10, h - 3)}) {
        moveOnPicture(p.x(), p.y());
        EXPECT_FALSE(state_.flags.ShowAborted) << p.x() << "," << p.y();
    }
    moveOnPicture(w - 11, h - 11);
    EXPECT_TRUE(state_.flags.ShowAborted);
}

TEST_F(Activity, ParkingPutsThePointerBeyondTheScreen) {
    auto& show = open();
    // Counted at 15 units a pixel: a width of 800 gives 12010, ten units past the edge.
    EXPECT_EQ(state_.flags.ParkX, show.width() * 15 + 10);
    EXPECT_EQ(state_.flags.ParkY, show.height() * 15 + 10);
}

}  // namespace
