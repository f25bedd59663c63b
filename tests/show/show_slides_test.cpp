// The slide loop: order at the tick, composition on black, plain change and
// transition, clearing first, the slide error path.
#include "show_test_support.h"

#include <QFile>
#include <QTest>

using namespace morlo::show::testing;

namespace {

// These tests run the slide loop, mostly by calling tick() once per slide, and look at two images
// afterwards: composed(), the slide as put together, and visible(), what the window shows. The two
// have to agree once a tick is over. Settings, tables and picture files are prepared before
// open(), and some tests change them between ticks. What exists only during a tick, such as a
// blanked screen or an error message, is caught by a paint filter or a probe timer. isBlack
// ignores alpha and also holds for an empty image.
bool isBlack(const QImage& img) {
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) != 0) return false;
    return true;
}

class Slides : public ShowTest {
protected:
    // Whether the message colour shows just below the middle while a tick runs.
    bool tickShowsCyanMessage() {
        bool seen = false;
        QTimer probe;
        // The probe can fire only because the tick keeps the event loop running while its message
        // is up. It scans the 20 rows from mid-height down and stops looking once cyan was found.
        QObject::connect(&probe, &QTimer::timeout, [&] {
            const QImage v = show_->visibleArea.image();
            for (int x = 0; x < v.width() && !seen; ++x)
                for (int y = v.height() / 2; y < v.height() / 2 + 20 && !seen; ++y)
                    seen = v.pixel(x, y) == qRgb(0, 255, 255);
        });
        probe.start(100);
        tick();
        return seen;
    }
};

TEST_F(Slides, FirstTickShowsEntryZeroAndWrapsAfterTheLast) {
    for (const char* type : {"Seq", "Lst"}) {
        SCOPED_TRACE(type);
        picture("a.bmp", 10, 10, qRgb(255, 0, 0));
        picture("b.bmp", 10, 10, qRgb(0, 255, 0));
        state_.settings.ShowType = QString::fromLatin1(type);
        // The playlist names the same files in the same order as the directory, so both types have
        // to give 0, 1 and then 0 again.
        state_.tables.PlayList.setRecord(0, {dir_.path(), "a.bmp"});
        state_.tables.PlayList.setRecord(1, {dir_.path(), "b.bmp"});
        state_.ValidCount = 2;
        auto& show = open();
        std::vector<int> shown;
        for (int i = 0; i < 3; ++i) {
            tick();
            shown.push_back(show.index.ImageIndex);
        }
        EXPECT_EQ(shown, (std::vector<int>{0, 1, 0}));
        const QImage v = visible();
        EXPECT_EQ(v.pixel(v.width() / 2, v.height() / 2), qRgb(255, 0, 0));
        show_.reset();
    }
}

TEST_F(Slides, RandomNeverRepeatsTheLastPictureUnlessItIsTheOnlyOne) {
    state_.settings.ShowType = QStringLiteral("Ran");
    picture("only.bmp", 8, 8, qRgb(1, 2, 3));
    auto& show = open();
    // With one picture there is nothing else to choose, so the repeat is allowed.
    for (int i = 0; i < 4; ++i) {
        tick();
        EXPECT_EQ(show.index.ImageIndex, 0);
    }
    show_.reset();
    for (const char* n : {"b.bmp", "c.bmp"}) picture(n, 8, 8, qRgb(9, 9, 9));
    auto& three = open();
    int previous = -1;
    // Free choice among three pictures would go 29 draws without a repeat less than once in
    // 100,000 runs, so 30 ticks make a missing rule show up. The -1 matches no index and lets the
    // first draw pass.
    for (int i = 0; i < 30; ++i) {
        tick();
        EXPECT_NE(three.index.ImageIndex, previous);
        previous = three.index.ImageIndex;
    }
}

TEST_F(Slides, PlayspeedSetsTheTimerAndZeroStopsIt) {
    picture("a.bmp", 8, 8, qRgb(1, 2, 3));
    state_.settings.Playspeed = QStringLiteral("1234");
    auto& show = open();
    tick();
    EXPECT_EQ(show.Timer2.interval(), 1234);
    EXPECT_TRUE(show.Timer2.isActive());
    // Playspeed is read again at each tick; this value is not taken over, and the interval stays
    // at 1234.
    state_.settings.Playspeed = QStringLiteral("99999");
    tick();
    EXPECT_EQ(show.Timer2.interval(), 1234);
    // Zero stops the timer, yet the tick itself still runs and leaves the index valid.
    state_.settings.Playspeed = QStringLiteral("0");
    tick();
    EXPECT_FALSE(show.Timer2.isActive());
    EXPECT_EQ(show.index.ImageIndex, 0);
}

TEST_F(Slides, TheTimerDrivesTheShow) {
    picture("a.bmp", 8, 8, qRgb(1, 2, 3));
    picture("b.bmp", 8, 8, qRgb(4, 5, 6));
    state_.settings.Playspeed = QStringLiteral("20");
    auto& show = open();
    int slides = 0;
    QObject::connect(&show, &morlo::show::frmShow::slideShown, [&](int) { ++slides; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return slides >= 3; }, 3000));
}

TEST_F(Slides, PicturesAreCentredAtNaturalSizeOnBlack) {
    picture("a.bmp", 101, 81, qRgb(200, 10, 10));
    picture("b.bmp", 2001, 1501);
    auto& show = open();
    tick();
    const QImage small = composed();
    const int W = small.width(), H = small.height();
    const int x = (W - 101) / 2, y = (H - 81) / 2;
    // Grows into the bounding box of the red pixels; its exact size shows that the picture was not
    // scaled.
    QRect red;
    for (int yy = 0; yy < H; ++yy)
        for (int xx = 0; xx < W; ++xx)
            if (small.pixel(xx, yy) == qRgb(200, 10, 10)) red |= QRect(xx, yy, 1, 1);
    EXPECT_EQ(red.size(), QSize(101, 81));
    // Odd sizes can leave half a pixel over: in a width of 800, (800 - 101) / 2 is 349.5, so
    // either neighbour is accepted.
    EXPECT_LE(std::abs(red.left() - x), 1);
    EXPECT_LE(std::abs(red.top() - y), 1);
    EXPECT_EQ(small.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(visible(), small);

    tick();
    const QImage large = composed();
    // Where the window's top left corner falls in the larger picture: for a window of 800 by 600,
    // at 600, 450.
    const int ox = (2001 - W) / 2, oy = (1501 - H) / 2;
    for (const QPoint p : {QPoint(0, 0), QPoint(W - 1, H - 1), QPoint(W / 2, 7)}) {
        const QRgb got = large.pixel(p);
        bool near = false;
        // Centring may round either way, so the pattern may be off by one pixel in each direction.
        for (int d = -1; d <= 1 && !near; ++d)
            for (int e = -1; e <= 1 && !near; ++e) near = got == patternPixel(p.x() + ox + d, p.y() + oy + e);
        EXPECT_TRUE(near) << p.x() << "," << p.y();
    }
    EXPECT_EQ(visible(), large);
    EXPECT_EQ(show.visibleArea.width(), show.width());
}

TEST_F(Slides, ATransitionEndsOnTheComposedSlide) {
    picture("a.bmp", 300, 200, qRgb(10, 200, 10));
    picture("b.bmp", 200, 300);
    state_.settings.UseFX = QStringLiteral("True");
    // The fields are the transition's number, its delay, its step and whether to clear first. Row
    // and slide index match: slide 0 uses number 2, slide 1 number 30.
    for (int row : {0, 1}) state_.tables.SlideTransitions.setRecord(row, {row ? "30" : "2", "0", "25", "False"});
    open();
    tick();
    EXPECT_EQ(visible(), composed());
    tick();
    EXPECT_EQ(visible(), composed());
}

TEST_F(Slides, ClearFirstBlanksTheScreenWithAndWithoutATransition) {
    picture("a.bmp", 300, 200, qRgb(10, 200, 10));
    picture("b.bmp", 300, 200, qRgb(200, 10, 200));
    picture("c.bmp", 300, 200, qRgb(20, 20, 250));
    state_.settings.UseFX = QStringLiteral("True");
    state_.tables.SlideTransitions.setRecord(1, {"30", "0", "50", "True"});
    // No transition number, so this slide changes plainly, but its last field still asks for a
    // clear screen.
    state_.tables.SlideTransitions.setRecord(2, {"", "", "", "True"});
    auto& show = open();
    tick();
    for (int slide : {1, 2}) {
        SCOPED_TRACE(slide);
        bool sawBlack = false;
        struct Spy : QObject {
            std::function<void()> onPaint;
            // Returning false lets the paint go on to the widget; the filter only watches.
            // sawBlack stays set once a black frame was seen, since the finished slide covers it
            // before the tick returns.
            bool eventFilter(QObject*, QEvent* e) override {
                if (e->type() == QEvent::Paint) onPaint();
                return false;
            }
        } spy;
        spy.onPaint = [&] { sawBlack = sawBlack || isBlack(show.visibleArea.image()); };
        show.Picture1->installEventFilter(&spy);
        tick();
        show.Picture1->removeEventFilter(&spy);
        EXPECT_TRUE(sawBlack);
        EXPECT_EQ(visible(), composed());
    }
}

TEST_F(Slides, AMissingFileIsNamedInCyanAndTheShowGoesOn) {
    picture("a.bmp", 60, 40, qRgb(250, 250, 0));
    const QString gone = picture("b.bmp", 60, 40, qRgb(0, 0, 250));
    open();
    tick();
    const QImage before = composed();
    QFile::remove(gone);
    EXPECT_TRUE(tickShowsCyanMessage());
    // The message is drawn on the show and not put in a box, and it is gone after the tick: the
    // earlier picture stands again, composed and visible.
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(composed(), before);
    EXPECT_EQ(visible(), before);
}

// The picture on screen stays composed as it was through what comes after it: a next
// picture that is gone or damaged, shown plainly or by a transition, and a window
// resized after its own file went.
TEST_F(Slides, APictureThatFailsKeepsThePreviousOneComposed) {
    enum class Then { NextGone, NextGoneByTransition, NextDamaged, OwnFileGoneThenResized };
    for (const Then then : {Then::NextGone, Then::NextGoneByTransition, Then::NextDamaged, Then::OwnFileGoneThenResized}) {
        SCOPED_TRACE(static_cast<int>(then));
        // The framework sets up the fixture once per test, so each case renews it by hand.
        // Otherwise files, settings and the transition record would carry over into the next one.
        TearDown();
        SetUp();
        const QString shown = picture("a.bmp", 90, 70);
        const QString next = picture("b.bmp", 60, 40, qRgb(0, 0, 250));
        if (then == Then::NextGoneByTransition) {
            state_.settings.UseFX = QStringLiteral("True");
            state_.tables.SlideTransitions.setRecord(1, {"2", "0", "25", "False"});
        }
        auto& show = open();
        tick();
        const QImage before = composed();
        switch (then) {
        case Then::NextGone:
        case Then::NextGoneByTransition: QFile::remove(next); break;
        case Then::NextDamaged: {
            QFile damaged(next);
            ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // Starts with the bitmap signature but has no valid header after it, so the file is
            // there and fails to decode.
            damaged.write("BM not a picture");
            break;
        }
        case Then::OwnFileGoneThenResized: QFile::remove(shown); break;
        }
        if (then == Then::OwnFileGoneThenResized) {
            // With its file gone the picture cannot be read again, so the new composition has to
            // come from what the show still holds.
            show.resize(show.width() - 40, show.height() - 30);
            QCoreApplication::processEvents();
            const QImage now = composed();
            ASSERT_EQ(now.size(), QSize(show.width(), show.height()));
            // The picture's place moves with the window: from a width of 800 to 760 its left edge
            // goes from 355 to 335. Only the 90 by 70 area is compared, pixel for pixel.
            const QPoint at((now.width() - 90) / 2, (now.height() - 70) / 2);
            EXPECT_EQ(now.copy(QRect(at, QSize(90, 70))), before.copy(QRect((before.width() - 90) / 2,
                                                                              (before.height() - 70) / 2, 90, 70)));
            EXPECT_EQ(visible(), now);
            continue;
        }
        tick();
        EXPECT_EQ(composed(), before);
        EXPECT_EQ(visible(), before);
    }
}

TEST_F(Slides, AnEmptyDirectorySaysNoImageAndKeepsRunning) {
    auto& show = open();
    EXPECT_TRUE(tickShowsCyanMessage());
    // With no picture to show, the index stays at 0 and the timer goes on, so the show keeps
    // running instead of closing.
    EXPECT_EQ(show.index.ImageIndex, 0);
    EXPECT_TRUE(show.Timer2.isActive());
    EXPECT_TRUE(show.isVisible());
}

}  // namespace
