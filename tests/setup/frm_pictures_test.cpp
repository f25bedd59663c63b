// The Picture Options dialog, reached from the setup window's Pictures button and
// driven with keys and clicks: OK stores the choice (and the file list follows it),
// Cancel and Esc store nothing, F1 opens its help, the status line tells each control.
#include "saver/setup/frm_pictures.h"
#include "setup_fixture.h"

#include "platform/forms/file_list_box.h"
#include "platform/forms/panel_3d.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace morlo::setup::testing {
namespace {

using morlo::core::PictureOptions;
using morlo::core::PictureSet;
using morlo::core::ScaleRule;

// Drives the Picture Options dialog with real key and mouse events and compares
// state_.pictureOptions, the setup window's file list and its status line with what should follow.
// withDialog opens the dialog from the setup window, waits until it has the focus and runs the
// test's lambda on it while it is modal; each lambda ends by closing the dialog. Keys go to
// whichever control has the focus, so the number and order of Tab presses in a test are part of
// its meaning.
class PictureOptionsDialog : public SetupTest {
protected:
    // Opens the dialog with the setup window's button and runs `inside` on it.
    void withDialog(const std::function<void(frmPictures&)>& inside) {
        // A window that is already open is reused, so a test holding its own frmSetup reference
        // sees the dialog's effects in that same window.
        frmSetup& setup = form_ ? *form_ : open();
        // Access keys reach only the active window.
        ASSERT_TRUE(whenModal<frmPictures>([&] { click(setup.cmdPictures); }, [&](frmPictures& d) {
            EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
            // Activation and the focus inside the window arrive as separate events.
            EXPECT_TRUE(QTest::qWaitFor([&] { return focused() && focused()->window() == &d; }));
            inside(d);
        }));
    }
    // Null while no widget of the application has the focus, which is why withDialog waits for a
    // widget that also belongs to the dialog.
    static QWidget* focused() { return QApplication::focusWidget(); }
    static void key(Qt::Key k, Qt::KeyboardModifiers m = {}) { QTest::keyClick(focused(), k, m); }
};

TEST_F(PictureOptionsDialog, KeysChooseEveryOptionAndOkStoresThem) {
    withDialog([&](frmPictures& d) {
        EXPECT_EQ(d.windowTitle(), "Picture Options");
        EXPECT_EQ(focused(), d.Option1->button(static_cast<int>(PictureSet::Classic)));
        key(Qt::Key_A, Qt::AltModifier);  // "&All"; an access key clicks as a short animation
        EXPECT_TRUE(QTest::qWaitFor([&] { return d.Option1->checkedId() == static_cast<int>(PictureSet::All); }));
        EXPECT_EQ(focused(), d.Option1->button(static_cast<int>(PictureSet::All)));
        // A radio group is a single tab stop, so one Tab passes over the remaining formats.
        key(Qt::Key_Tab);  // to the scale group's chosen option, Natural
        EXPECT_EQ(focused(), d.Option2->button(static_cast<int>(ScaleRule::Natural)));
        // In a radio group an arrow key moves the focus and the choice together, so two steps from
        // Natural select Fit without a Space.
        key(Qt::Key_Down);
        key(Qt::Key_Down);  // Fit
        EXPECT_EQ(focused(), d.Option2->button(static_cast<int>(ScaleRule::Fit)));
        key(Qt::Key_Tab);
        EXPECT_EQ(focused(), d.Check3D1);
        key(Qt::Key_Space);
        key(Qt::Key_Tab);
        EXPECT_EQ(focused(), d.cmdOK);
        key(Qt::Key_Return);
    });
    // The third value comes from Check3D1, which Space turned on.
    EXPECT_EQ(state_.pictureOptions, (PictureOptions{PictureSet::All, ScaleRule::Fit, true}));

    // Opened again, it shows what is stored; a click on Fill and OK changes only that.
    withDialog([&](frmPictures& d) {
        EXPECT_TRUE(d.Option1->button(static_cast<int>(PictureSet::All))->isChecked());
        EXPECT_TRUE(d.Option2->button(static_cast<int>(ScaleRule::Fit))->isChecked());
        EXPECT_TRUE(d.Check3D1->isChecked());
        click(d.Option2->button(static_cast<int>(ScaleRule::Fill)));
        click(d.cmdOK);
    });
    EXPECT_EQ(state_.pictureOptions, (PictureOptions{PictureSet::All, ScaleRule::Fill, true}));
}

TEST_F(PictureOptionsDialog, CancelAndEscStoreNothing) {
    const PictureOptions before{PictureSet::Classic, ScaleRule::Shrink, false};
    state_.pictureOptions = before;
    withDialog([&](frmPictures& d) {
        // The click also moves the focus into the format group, so two Tabs lead through the scale
        // group to the check box.
        click(d.Option1->button(static_cast<int>(PictureSet::All)));
        key(Qt::Key_Tab);
        key(Qt::Key_Tab);
        EXPECT_EQ(focused(), d.Check3D1);
        key(Qt::Key_Space);
        EXPECT_TRUE(d.Check3D1->isChecked());
        click(d.cmdCancel);
    });
    EXPECT_EQ(state_.pictureOptions, before);
    withDialog([&](frmPictures& d) {
        // Each of the first two rounds changes something before it leaves, so a dialog that stored
        // changes at once would fail the comparison.
        click(d.Option2->button(static_cast<int>(ScaleRule::Fit)));
        key(Qt::Key_Escape);
    });
    EXPECT_EQ(state_.pictureOptions, before);
    withDialog([&](frmPictures& d) {
        key(Qt::Key_C, Qt::AltModifier);  // Alt+C: Cancel
        // The access key's click is animated, so the dialog hides only after the event loop has
        // run for a while.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !d.isVisible(); }));
    });
    EXPECT_EQ(state_.pictureOptions, before);
}

// With Classic only a.bmp is listed. All adds b.JPG, so the suffix is matched whatever its case,
// and the check box adds trip/c.png, named by its path below the picture folder.
TEST_F(PictureOptionsDialog, TheSetupFileListFollowsTheNewOptions) {
    picture("a.bmp");
    QImage photo(30, 20, QImage::Format_RGB32);
    photo.fill(Qt::green);
    ASSERT_TRUE(photo.save(QDir(pictures_).filePath("b.JPG"), "JPEG"));
    // QImage::save creates no folders, so "trip" must exist first.
    ASSERT_TRUE(QDir(pictures_).mkpath("trip"));
    ASSERT_TRUE(photo.save(QDir(pictures_).filePath("trip/c.png"), "PNG"));
    frmSetup& setup = open();
    EXPECT_EQ(rows(setup.File1), QStringList{"a.bmp"});
    withDialog([&](frmPictures& d) {
        click(d.Option1->button(static_cast<int>(PictureSet::All)));
        key(Qt::Key_Tab);
        key(Qt::Key_Tab);
        EXPECT_EQ(focused(), d.Check3D1);
        key(Qt::Key_Space);
        click(d.cmdOK);
    });
    EXPECT_EQ(rows(setup.File1), (QStringList{"a.bmp", "b.JPG", "trip/c.png"}));
    // The count covers all three listed files although no row was clicked.
    EXPECT_EQ(setup.Label1->text(), "3 images selected.");
}

TEST_F(PictureOptionsDialog, APhotosThumbnailShowsWithAllFormats) {
    QImage photo(1600, 800, QImage::Format_RGB32);
    photo.fill(Qt::green);
    ASSERT_TRUE(photo.save(QDir(pictures_).filePath("wide.jpg"), "JPEG"));
    // Set before the window opens, so its first listing already includes the JPEG.
    state_.pictureOptions.Pictures = PictureSet::All;
    frmSetup& setup = open();
    ASSERT_EQ(rows(setup.File1), QStringList{"wide.jpg"});
    clickRow(setup.File1, 0);
    const QRect r = setup.File1->visualItemRect(setup.File1->item(0));
    QTest::mouseClick(setup.File1->viewport(), Qt::RightButton, {}, r.center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return setup.Panel3D5->isVisible(); }, 2000));
    const QImage shown = setup.Image1->pixmap().toImage();
    ASSERT_FALSE(shown.isNull());
    // Decoded at a thumbnail's size, its shape kept.
    EXPECT_LE(shown.width(), 400);
    // The source is 1600x800, so a thumbnail 400 wide must be 200 high.
    EXPECT_EQ(shown.width(), 2 * shown.height());
    // JPEG is lossy, so the green is compared with a threshold and not with exactly 255.
    EXPECT_GT(qGreen(shown.pixel(shown.width() / 2, shown.height() / 2)), 200);
}

TEST_F(PictureOptionsDialog, HelpOnF1AndInTheStatusLine) {
    frmSetup& setup = open();
    QTest::mouseMove(setup.cmdPictures);
    EXPECT_EQ(setup.Label4->text(),
              "Picture formats, size on the screen and subfolders.  - For More Help, Press F1.");
    withDialog([&](frmPictures& d) {
        key(Qt::Key_Tab);
        // The dialog writes its help into the setup window's Label4; the one Tab has moved the
        // focus to the chosen scale option.
        EXPECT_TRUE(setup.Label4->text().startsWith("Every picture at its own size"));
        key(Qt::Key_F1);
        click(d.cmdCancel);
    });
    // Fatal, because back() on an empty container is undefined.
    ASSERT_FALSE(helps_.empty());
    EXPECT_EQ(helps_.back().context, 20);
}

TEST_F(PictureOptionsDialog, TheButtonMovesNoControlOfTheSetupWindow) {
    frmSetup& setup = open();
    const QRect show = setup.CmdShow->geometry();
    const QRect cancel = setup.CmdCancel->geometry();
    const QRect pictures = setup.cmdPictures->geometry();
    // QRect::right() is left + width - 1: a button at 10 that is 80 wide ends at 89, so a
    // neighbour starting at 90 passes. The comparison means something only while the buttons share
    // one parent, as geometry() is relative to it.
    EXPECT_GT(pictures.left(), show.right());
    EXPECT_LT(pictures.right(), cancel.left());
    EXPECT_TRUE(setup.Panel3D2->rect().contains(pictures));
}

}  // namespace
}  // namespace morlo::setup::testing
