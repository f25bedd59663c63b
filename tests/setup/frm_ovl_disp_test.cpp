// The overlay preview screen driven with the mouse and the keyboard: the picture centred
// on black as the show centres it, the label placed by the record's position, the drag
// (refused unless "Custom", the grip point kept under the pointer, the custom place
// stored in pixels), the grey shadow by `OverlayShadows`, the help line, the keys and
// clicks that open the options or close the screen, and the lock.
#include "overlay_fixture.h"

#include "saver/core/slide_rules.h"
#include "tests/support/files.h"

#include <QFile>
#include <QPushButton>

namespace morlo::setup::testing {
namespace {

// Adds nothing of its own: it only gives these tests their own suite name, while state_, pictures_
// and preview_ come from OverlayTest.
class OverlayPreview : public OverlayTest {};

// Each row opens a fresh preview and checks the label's rectangle against the display, then the
// painted pixels. The odd picture size makes rounding count, because an odd size cannot be centred
// exactly on an even one.
TEST_F(OverlayPreview, PictureIsCentredAndTheLabelPlacedByPosition) {
    colouredPicture("a.bmp", 301, 151, kRed);
    struct Row {
        const char* position;
        QString left, top;
        // Gets the label's rectangle and the display's size, because the bottom and centre rules
        // depend on how large the screen is.
        std::function<void(const QRect& label, const QSize& screen)> check;
    };
    // The last row shows that the match is by exact case: "center" is no known position, so the
    // label lands at 0, 0. The stored 100 and 50 are ignored there, since they count only under
    // "Custom".
    const Row rows[] = {
        {"Center", {}, {},
         [](const QRect& l, const QSize& s) {
             // QRect::right() is the last column inside, hence the extra 1. For a screen 800 wide
             // and a label 101 wide, a left of 349 gives a right of 449 and gaps of 349 and 350,
             // so a difference of 1 must be allowed.
             EXPECT_LE(std::abs(l.left() - (s.width() - 1 - l.right())), 1);
             EXPECT_LE(std::abs(l.top() - (s.height() - 1 - l.bottom())), 1);
         }},
        {"Top", {}, {}, [](const QRect& l, const QSize&) { EXPECT_EQ(l.top(), 0); }},
        {"Bottom", {}, {}, [](const QRect& l, const QSize& s) { EXPECT_EQ(l.bottom(), s.height() - 1); }},
        {"Custom", "100", "50", [](const QRect& l, const QSize&) { EXPECT_EQ(l.topLeft(), QPoint(100, 50)); }},
        {"center", "100", "50", [](const QRect& l, const QSize&) { EXPECT_EQ(l.topLeft(), QPoint(0, 0)); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.position);
        overlay(0, QStringLiteral("Overlay"), QString::fromLatin1(row.position), row.left, row.top);
        frmOvlDisp& p = openPreview();
        const QSize screen = p.Picture1->size();
        EXPECT_EQ(screen, p.size());
        const QRect label = p.Label1->geometry();
        EXPECT_GT(label.width(), 0);
        row.check(label, screen);

        const QImage img = shown();
        // The expected place comes from the show's own function, so the preview is held to the
        // same rounding as the show.
        const QPoint at = morlo::core::centreOffset(screen, QSize(301, 151));
        const QRect picture(at, QSize(301, 151));
        // Both corner points lie inside the rectangle, so they must be red, and one step further
        // out diagonally must be black. Together they pin the picture to the pixel.
        EXPECT_EQ(img.pixel(picture.topLeft()), kRed);
        EXPECT_EQ(img.pixel(picture.bottomRight()), kRed);
        EXPECT_EQ(img.pixel(picture.topLeft() - QPoint(1, 1)), qRgb(0, 0, 0));
        EXPECT_EQ(img.pixel(picture.bottomRight() + QPoint(1, 1)), qRgb(0, 0, 0));
        EXPECT_GT(count(img, label, kWhite), 0);
        // Equal counts mean that no white pixel lies outside the label, so the text is painted
        // once and only there.
        EXPECT_EQ(count(img, img.rect(), kWhite), count(img, label, kWhite));
        // Lets this preview go before the next row writes another record and opens its own; p must
        // not be used below this line.
        preview_.reset();
    }
}

// The help line gives way to the text: wherever it is placed, the user sees it.
TEST_F(OverlayPreview, TheHelpLineNeverHidesTheText) {
    colouredPicture("a.bmp", 301, 151, kRed);
    for (const char* position : {"Bottom", "Top", "Center"}) {
        SCOPED_TRACE(position);
        overlay(0, QStringLiteral("Overlay"), QString::fromLatin1(position));
        frmOvlDisp& p = openPreview();
        const QRect label = p.Label1->geometry();
        EXPECT_FALSE(p.Panel3D1->geometry().intersects(label));
        // Grabs the whole window with the help line on top, whereas shown() holds the display's
        // picture alone. A covered letter would therefore lower the white count in the first but
        // not in the second.
        const QImage seen = p.grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(count(seen, label, kWhite), count(shown(), label, kWhite)) << "all of the text is in sight";
        preview_.reset();
    }
    overlay(0, QStringLiteral("Drag me"), QStringLiteral("Custom"), QStringLiteral("100"), QStringLiteral("50"));
    frmOvlDisp& p = openPreview();
    EXPECT_GT(p.Panel3D1->y(), 0);
    // The drop is low enough to bring the text down to the help line, yet the pointer must not be
    // on that line itself, because a drop there is undone.
    drag(QPoint(10, 4), QPoint(100, p.height() - 60));
    EXPECT_EQ(p.Panel3D1->y(), 0) << "dropped low, the text has the help line go up";
    EXPECT_FALSE(p.Panel3D1->geometry().intersects(p.Label1->geometry()));
}

TEST_F(OverlayPreview, DragIsRefusedUnlessCustom) {
    colouredPicture("a.bmp", 100, 100, kRed);
    // The 7 and 8 have no effect under "Center"; they are there so that a refused drag which still
    // wrote a place would be noticed.
    overlay(0, QStringLiteral("Drag me"), QStringLiteral("Center"), QStringLiteral("7"), QStringLiteral("8"));
    frmOvlDisp& p = openPreview();
    const QPoint before = p.Label1->pos();
    const QImage was = shown();
    QTest::mousePress(p.Label1, Qt::LeftButton, {}, QPoint(5, 3));
    EXPECT_EQ(helpLine(), kDragRefused);
    QTest::mouseMove(p.Label1, QPoint(60, 40));
    QTest::mouseRelease(p.Label1, Qt::LeftButton, {}, QPoint(120, 80));
    // Moving over the label and then the display would normally put up their own help texts, so
    // both moves are needed to prove that the refusal stays.
    QTest::mouseMove(p.Label1, QPoint(2, 2));
    QTest::mouseMove(p.Picture1.get(), QPoint(5, 5));
    EXPECT_EQ(helpLine(), kDragRefused) << "the refusal stays while the pointer moves";
    EXPECT_EQ(p.Label1->pos(), before);
    EXPECT_EQ(field(0, 4), QStringLiteral("Center"));
    EXPECT_EQ(field(0, 5), QStringLiteral("7"));
    EXPECT_EQ(field(0, 6), QStringLiteral("8"));
    // Compares the whole image, so a repaint with the text anywhere else would also fail.
    EXPECT_EQ(shown(), was);
    QTest::mouseClick(p.Picture1.get(), Qt::LeftButton, {}, QPoint(8, 8));
    QTest::mouseMove(p.Picture1.get(), QPoint(9, 9));
    EXPECT_EQ(helpLine(), kPictureHelp) << "the next press ends it";
}

TEST_F(OverlayPreview, DragKeepsTheGripPointUnderThePointerAndStoresPixels) {
    colouredPicture("a.bmp", 100, 100, kRed);
    overlay(0, QStringLiteral("Drag me"), QStringLiteral("Custom"), QStringLiteral("100"), QStringLiteral("50"));
    frmOvlDisp& p = openPreview();
    QWidget* display = p.Picture1.get();
    QTest::mousePress(p.Label1, Qt::LeftButton, {}, QPoint(10, 4));
    // The event goes to the label and needs label coordinates, while the target is easier to give
    // on the display. Held at 10, 4 and moved to 200, 120, the label must stand at 190, 116.
    QTest::mouseMove(p.Label1, p.Label1->mapFrom(display, QPoint(200, 120)));
    EXPECT_EQ(p.Label1->pos(), QPoint(190, 116)) << "the label follows the pointer";
    // The mapping is worked out after the label has moved: 300, 204 on the display is now 110, 88
    // on the label. Taking off the same grip point gives 290, 200.
    QTest::mouseRelease(p.Label1, Qt::LeftButton, {}, p.Label1->mapFrom(display, QPoint(300, 204)));
    EXPECT_EQ(p.Label1->pos(), QPoint(290, 200));
    EXPECT_EQ(field(0, 5), QStringLiteral("290"));
    EXPECT_EQ(field(0, 6), QStringLiteral("200"));
    const QImage img = shown();
    EXPECT_GT(count(img, p.Label1->geometry(), kWhite), 0);
    // The old place must be painted over, or the drag would leave a second copy of the text
    // behind.
    EXPECT_EQ(count(img, QRect(100, 50, p.Label1->width(), p.Label1->height()), kWhite), 0);
    // QImage calls images of different formats unequal, so the grab is converted before the
    // comparison.
    EXPECT_EQ(p.Picture1->grab().toImage().convertToFormat(QImage::Format_RGB32), img) << "the screen shows it";

    // Dropped on the help line, the text goes back and the record stays.
    const QPoint onHelpLine(400, p.Panel3D1->y() + 5);
    // Had this drop been accepted, the left edge would be 390, so the 290 expected below proves
    // that the drag was undone.
    drag(QPoint(10, 4), onHelpLine);
    EXPECT_EQ(p.Label1->pos(), QPoint(290, 200));
    EXPECT_EQ(field(0, 5), QStringLiteral("290"));
}

TEST_F(OverlayPreview, GreyShadowOnlyWithOverlayShadows) {
    // Large enough for the label and its shadow to lie wholly on red; the black around a small
    // picture would spoil the check for black pixels.
    colouredPicture("a.bmp", 600, 400, kRed);
    // Only the exact "True" turns the shadow on; the lower-case "true" counts as off.
    for (const char* shadows : {"True", "False", "true"}) {
        SCOPED_TRACE(shadows);
        state_.settings.OverlayShadows = QString::fromLatin1(shadows);
        overlay(0, QStringLiteral("Shadowed"), QStringLiteral("Center"));
        frmOvlDisp& p = openPreview();
        const QImage img = shown();
        const QRect label = p.Label1->geometry();
        // Looks for grey in the label's rectangle moved 3 pixels right and down, which is where
        // the shadow belongs.
        const int grey = count(img, label.translated(3, 3), kGrey);
        if (QString::fromLatin1(shadows) == QLatin1String("True")) {
            EXPECT_GT(grey, 0);
            // Only the grey copy: no black one on the picture.
            EXPECT_EQ(count(img, label.adjusted(0, 0, 3, 3), qRgb(0, 0, 0)), 0);
        } else {
            EXPECT_EQ(grey, 0);
        }
        // No grey may lie outside the shadow's rectangle, and with shadows off this means none in
        // the whole image.
        EXPECT_EQ(count(img, img.rect(), kGrey), grey);
        preview_.reset();
    }
}

TEST_F(OverlayPreview, HelpLineNamesThePictureThenHelpsWhereThePointerIs) {
    const QString path = colouredPicture("a.bmp", 100, 100, kRed);
    overlay(0, QStringLiteral("Help"), QStringLiteral("Center"));
    frmOvlDisp& p = openPreview();
    // The loading text stays after the preview has opened, until the first mouse move replaces it.
    EXPECT_EQ(helpLine(), QStringLiteral("LOADING IMAGE : ") + path);
    EXPECT_EQ(p.CurImagePath, path);
    QTest::mouseMove(p.Picture1.get(), QPoint(5, 5));
    EXPECT_EQ(helpLine(), kPictureHelp);
    QTest::mouseMove(p.Label1, QPoint(2, 2));
    EXPECT_EQ(helpLine(), kLabelHelp);
}

TEST_F(OverlayPreview, APictureThatCannotBeLoadedLeavesTheDisplayEmpty) {
    // The file exists and has a picture's name but cannot be decoded, so the path is still found
    // and named in the help line.
    tests::support::put(QDir(pictures_).filePath("broken.bmp"), "not a picture");
    overlay(0, QStringLiteral("Text"), QStringLiteral("Center"));
    frmOvlDisp& p = openPreview();
    EXPECT_EQ(helpLine(), QStringLiteral("LOADING IMAGE : ") + QDir(pictures_).filePath("broken.bmp"));
    EXPECT_FALSE(p.Picture1->isVisible());
    EXPECT_TRUE(p.isVisible());
    // The key goes to the window because the display is hidden; Esc must work there too, or the
    // user could not leave the empty preview.
    QTest::keyClick(&p, Qt::Key_Escape);
    EXPECT_FALSE(p.isVisible());
}

TEST_F(OverlayPreview, EscAndRightClickCloseUnlessLocked) {
    colouredPicture("a.bmp", 100, 100, kRed);
    overlay(0, QStringLiteral("Close"), QStringLiteral("Center"));
    struct Row {
        const char* how;
        std::function<void(frmOvlDisp&)> act;
        bool closes;
    };
    // keyClick is a press and a release, and Esc closes only when the preview gets both. A release
    // alone may belong to a press in another window, and a press alone is not finished yet.
    const Row rows[] = {
        {"Esc on the display", [](frmOvlDisp& p) { QTest::keyClick(p.Picture1.get(), Qt::Key_Escape); }, true},
        {"Esc on the window", [](frmOvlDisp& p) { QTest::keyClick(&p, Qt::Key_Escape); }, true},
        {"Esc released only: pressed in another window",
         [](frmOvlDisp& p) { QTest::keyRelease(p.Picture1.get(), Qt::Key_Escape); }, false},
        {"Esc pressed, not yet released", [](frmOvlDisp& p) { QTest::keyPress(p.Picture1.get(), Qt::Key_Escape); },
         false},
        {"right click on the display",
         [](frmOvlDisp& p) { QTest::mouseClick(p.Picture1.get(), Qt::RightButton, {}, QPoint(5, 5)); }, true},
        {"right click on the help line",
         [](frmOvlDisp& p) { QTest::mouseClick(p.Panel3D1, Qt::RightButton, {}, QPoint(5, 5)); }, true},
        {"left click", [](frmOvlDisp& p) { QTest::mouseClick(p.Picture1.get(), Qt::LeftButton, {}, QPoint(5, 5)); },
         false},
        {"another key", [](frmOvlDisp& p) { QTest::keyClick(p.Picture1.get(), Qt::Key_A); }, false},
    };
    for (const bool locked : {false, true}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(::testing::Message() << row.how << (locked ? ", locked" : ""));
            // A new preview for each row, so that a key left pressed by one row cannot complete
            // the Esc of the next.
            frmOvlDisp& p = openPreview();
            p.PreviewLocked = locked;
            row.act(p);
            // Only a closing action on an unlocked preview hides it: Esc gives false when unlocked
            // and true when locked, while a left click gives true both times.
            EXPECT_EQ(p.isVisible(), !(row.closes && !locked));
            preview_.reset();
        }
    }
}

TEST_F(OverlayPreview, DoubleClickOrEnterOpensTheOptionsUnlessLocked) {
    colouredPicture("a.bmp", 100, 100, kRed);
    overlay(0, QStringLiteral("Open"), QStringLiteral("Center"));
    struct Row {
        const char* how;
        std::function<void(frmOvlDisp&)> act;
    };
    const Row rows[] = {
        {"double click on the display", [](frmOvlDisp& p) { doubleClick(p.Picture1.get(), QPoint(5, 5)); }},
        {"double click on the text", [](frmOvlDisp& p) { doubleClick(p.Label1, QPoint(2, 2)); }},
        {"double click on the help line", [](frmOvlDisp& p) { doubleClick(p.Panel3D1, QPoint(5, 5)); }},
        {"Enter", [](frmOvlDisp& p) { QTest::keyClick(p.Picture1.get(), Qt::Key_Return); }},
    };
    for (const bool locked : {false, true}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(::testing::Message() << row.how << (locked ? ", locked" : ""));
            frmOvlDisp& p = openPreview();
            p.PreviewLocked = locked;
            bool unlockedOnClose = false;
            // Must be in place before the action, because the options are answered while row.act
            // is still running. When locked it is expected never to act.
            OnModal<frmOverlay> options({[&](frmOverlay& o) {
                EXPECT_TRUE(p.OverlayOptionsLoaded);
                QTest::mouseClick(o.cmdOk, Qt::LeftButton);
                // Read inside the handler, straight after the click on OK, so the lock has to be
                // off by then and not merely once row.act has returned.
                unlockedOnClose = !p.PreviewLocked;
            }});
            row.act(p);
            EXPECT_EQ(options.acted(), locked ? 0u : 1u);
            // A locked row passes at once, since its handler never runs and the flag stays false.
            EXPECT_TRUE(locked || unlockedOnClose);
            EXPECT_TRUE(p.isVisible());
            preview_.reset();
        }
    }
}

TEST_F(OverlayPreview, EnterOnTheOptionsOkDoesNotOpenThemAgain) {
    colouredPicture("a.bmp", 100, 100, kRed);
    overlay(0, QStringLiteral("Once"), QStringLiteral("Center"));
    frmOvlDisp& p = openPreview();
    // The second handler is expected to stay unused. Should the options open again, it would close
    // them and raise the count above 1.
    OnModal<frmOverlay> options({[](frmOverlay& o) {
                                     o.cmdOk->setFocus();
                                     // Only the press is sent: it closes the options, so the
                                     // release of the same key finds the preview in front.
                                     QTest::keyPress(o.cmdOk, Qt::Key_Return);
                                 },
                                 [](frmOverlay& o) { QTest::mouseClick(o.cmdOk, Qt::LeftButton); }});
    QTest::keyClick(p.Picture1.get(), Qt::Key_Return);
    ASSERT_EQ(options.acted(), 1u);
    // The release of that Enter reaches the preview, whose window did not see it pressed.
    QTest::keyRelease(p.Picture1.get(), Qt::Key_Return);
    EXPECT_EQ(options.acted(), 1u);
    EXPECT_TRUE(p.isVisible());
}

TEST_F(OverlayPreview, AnEmptyRecordShowsAnEmptyCentredTextInTwelvePointArialBlack) {
    colouredPicture("a.bmp", 100, 100, kRed);
    colouredPicture("b.bmp", 100, 100, kRed);
    // Without the table no slide has a record, so both slides below depend on the defaults.
    state_.tables.SlideOverlays.reset();
    for (const int slide : {0, 1}) {
        SCOPED_TRACE(slide);
        frmOvlDisp& p = openPreview(slide);
        EXPECT_EQ(p.Label1->caption(), QString());
        EXPECT_EQ(p.Label1->textFont().family(), QStringLiteral("Arial"));
        EXPECT_EQ(p.Label1->textFont().pointSizeF(), 12);
        EXPECT_EQ(p.Label1->foreColor(), qRgb(0, 0, 0));
        // The gap above is y and the gap below is H - y - h, so their difference is 2y + h - H.
        // With H = 600, h = 19 and y = 290 it is -1, the most that rounding may cause.
        EXPECT_LE(std::abs(2 * p.Label1->y() + p.Label1->height() - p.Picture1->height()), 1);
        EXPECT_EQ(field(slide, 4), QStringLiteral("Center")) << "a slide beyond the table gets the show's defaults";
        preview_.reset();
    }
}

TEST_F(OverlayPreview, APlaylistSlideShowsItsEntrysPicture) {
    state_.settings.ShowType = QStringLiteral("Lst");
    playlist({QStringLiteral("one.bmp"), QStringLiteral("two.bmp")});
    colouredPicture("two.bmp", 80, 60, qRgb(0, 0, 200));
    // The record and the preview both use index 1, which is the second entry of the playlist,
    // two.bmp.
    overlay(1, QStringLiteral("second"), QStringLiteral("Center"));
    frmOvlDisp& p = openPreview(1);
    EXPECT_EQ(p.CurImagePath, QDir(pictures_).filePath("two.bmp"));
    const QImage img = shown();
    // The picture is 60 high and centred, so it reaches about 30 rows above the middle. Going up
    // 25 stays inside it while keeping clear of the centred text.
    EXPECT_EQ(img.pixel(img.width() / 2, img.height() / 2 - 25), qRgb(0, 0, 200));
}

}  // namespace
}  // namespace morlo::setup::testing
