// The picture preview: the picture centred at its natural size on black (a larger one
// cut on all sides), read back from the window's pixels; closed by a click or a
// character key, kept open by arrows, function keys and a stray button release.
#include "saver/setup/frm_prev.h"

#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using morlo::setup::frmPrev;

// Shows frmPrev on generated bitmaps, reads back its geometry and pixels, and checks which input
// closes it. picture() writes a two-coloured BMP into the fixture's temporary folder and returns
// the path for the window; the colours let a test tell the picture's left edge, its right edge and
// the black surround apart. Each test shows the window and waits for it to be exposed before it
// grabs pixels or sends input.
class Preview : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so no picture is written to an
    // invalid folder.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // A picture with a red left half and a blue right half.
    QString picture(int w, int h) {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(qRgb(220, 0, 0));
        // Blue starts at (w + 1) / 2, so red keeps the middle column of an odd width: 201 gives
        // 101 red and 100 blue columns, and a width of 1 gives only red.
        for (int y = 0; y < h; ++y)
            for (int x = (w + 1) / 2; x < w; ++x) img.setPixel(x, y, qRgb(0, 0, 220));
        const QString path = dir.filePath(QStringLiteral("p%1x%2.bmp").arg(w).arg(h));
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(img.save(path, "BMP"));
        return path;
    }

    QTemporaryDir dir;
};

TEST_F(Preview, PictureIsCentredOnBlackAndCutWhenLarger) {
    const struct {
        int w, h;
    } cases[] = {{200, 100}, {201, 99}, {1000, 700}, {1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        frmPrev prev(picture(c.w, c.h));
        prev.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&prev));
        const QSize screen = prev.size();
        // lround rounds halves away from zero. In a window 800 wide, a picture 201 wide gives 400
        // - 100.5 = 299.5, so left is 300; one 1000 wide gives -100 and loses 100 columns on each
        // side.
        const int left = static_cast<int>(std::lround(screen.width() / 2.0 - c.w / 2.0));
        const int top = static_cast<int>(std::lround(screen.height() / 2.0 - c.h / 2.0));
        EXPECT_EQ(prev.Image1->geometry(), QRect(left, top, c.w, c.h));
        EXPECT_TRUE(prev.Image1->isVisible());

        // Image pixels match window coordinates only at a device pixel ratio of 1.
        const QImage shown = prev.grab().toImage();
        const auto at = [&](int x, int y) { return QColor(shown.pixel(x, y)); };
        const int midY = std::clamp(top + c.h / 2, 0, screen.height() - 1);
        // The first visible column: the picture's own edge, or column 0 when its left side is cut
        // off.
        EXPECT_EQ(at(std::max(left, 0), midY), QColor(220, 0, 0));
        // left + w is one past the picture, hence the - 1. At 1000 wide in an 800 window this
        // reads column 799, the picture's column 899, which is blue.
        EXPECT_EQ(at(std::min(left + c.w, screen.width()) - 1, midY), c.w > 1 ? QColor(0, 0, 220) : QColor(220, 0, 0));
        // Without a margin there is no column outside the picture to read.
        if (left > 0) {
            EXPECT_EQ(at(left - 1, midY), QColor(Qt::black));
        }
        if (top > 0) {
            EXPECT_EQ(at(std::max(left, 0), top - 1), QColor(Qt::black));
        }
        // A margin on either axis is enough to put the corner outside the picture.
        EXPECT_EQ(at(0, 0), left > 0 || top > 0 ? QColor(Qt::black) : QColor(220, 0, 0));
        prev.close();
    }
}

TEST_F(Preview, CharacterKeysCloseOtherKeysDoNot) {
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool closes;
    } cases[] = {
        {Qt::Key_Escape, Qt::NoModifier, true}, {Qt::Key_Return, Qt::NoModifier, true},
        {Qt::Key_A, Qt::NoModifier, true},      {Qt::Key_A, Qt::ShiftModifier, true},
        {Qt::Key_Space, Qt::NoModifier, true},  {Qt::Key_5, Qt::NoModifier, true},
        {Qt::Key_Left, Qt::NoModifier, false},  {Qt::Key_Down, Qt::NoModifier, false},
        {Qt::Key_F1, Qt::NoModifier, false},    {Qt::Key_F5, Qt::NoModifier, false},
        {Qt::Key_Shift, Qt::NoModifier, false}, {Qt::Key_Home, Qt::NoModifier, false},
    };
    const QString path = picture(50, 50);
    for (const auto& c : cases) {
        // The trace names the key without its modifiers, so the two rows for A look alike in a
        // failure message.
        SCOPED_TRACE(QKeySequence(c.key).toString().toStdString());
        // Each row needs a new window, since a closing key hides the one it was sent to.
        frmPrev prev(path);
        prev.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&prev));
        QTest::keyClick(&prev, c.key, c.modifiers);
        EXPECT_EQ(prev.isVisible(), !c.closes);
    }
}

TEST_F(Preview, AClickOnThePictureOrTheBlackCloses) {
    const QString path = picture(100, 100);
    for (bool onPicture : {true, false}) {
        frmPrev prev(path);
        prev.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&prev));
        // A picture of 100x100 centred on a larger window leaves (5, 5) black.
        const QPoint where = onPicture ? prev.Image1->geometry().center() : QPoint(5, 5);
        QTest::mouseClick(&prev, Qt::LeftButton, Qt::NoModifier, where);
        EXPECT_FALSE(prev.isVisible()) << onPicture;
        // Closing must also leave picture() with a width of 0, not merely hide the window.
        EXPECT_EQ(draw_width(prev.picture()), 0);
    }
}

TEST_F(Preview, TheReleaseOfTheOpeningDoubleClickDoesNotClose) {
    frmPrev prev(picture(100, 100));
    prev.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&prev));
    // A release without a press is what arrives when the window opens on the second press of a
    // double click.
    QTest::mouseRelease(&prev, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_TRUE(prev.isVisible());
    // The same window still closes on a full click, and with the right button too.
    QTest::mouseClick(&prev, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_FALSE(prev.isVisible());
}

TEST_F(Preview, APictureThatCannotBeLoadedLeavesTheScreenBlack) {
    QFile bad(dir.filePath("bad.bmp"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // The text begins with the two letters that open a BMP file, so a look at those alone would
    // accept it; the rest is no valid header.
    bad.write("BM not really");
    bad.close();
    for (const QString& path : {dir.filePath("missing.bmp"), dir.filePath("bad.bmp"), QString()}) {
        frmPrev prev(path);
        prev.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&prev));
        // Image1 shrinks to nothing, so the centre pixel read below belongs to the window's
        // background.
        EXPECT_EQ(prev.Image1->size(), QSize(0, 0)) << path.toStdString();
        const QImage shown = prev.grab().toImage();
        EXPECT_EQ(QColor(shown.pixel(shown.width() / 2, shown.height() / 2)), QColor(Qt::black));
        QTest::keyClick(&prev, Qt::Key_Escape);
        EXPECT_FALSE(prev.isVisible());
    }
}

}  // namespace
