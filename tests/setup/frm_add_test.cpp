// The add-image dialog driven with the mouse and the keyboard: where it opens, what OK
// inserts and where, "Nothing Selected", Cancel and Esc with LastPath, the thumbnail's
// size and place and the remembered ThumbNails switch, the full-screen preview, the
// status texts and F1.
#include "saver/setup/frm_add.h"
#include "saver/setup/frm_prev.h"
#include "saver/core/report_error.h"
#include "setup_fixture.h"

#include "platform/forms/dir_list.h"
#include "platform/forms/file_list_box.h"
#include "platform/forms/panel_3d.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <functional>

namespace morlo::setup::testing {
namespace {

// Drives a live frmAdd dialog with simulated mouse and key events and compares its widgets, its
// result and the shared state_ with what the user should get. SetUp() adds a directory "other"
// with a subdirectory beside the fixture's pictures; openAdd() then builds the dialog over state_,
// and the helpers act on add_, so openAdd() has to come before them. Settings and playlist records
// must be in place before openAdd(), as the start directory depends on them. Message boxes and
// help calls are read back from boxes_ and helps_.
class AddImage : public SetupTest {
protected:
    void SetUp() override {
        SetupTest::SetUp();
        other_ = dir_.filePath("other");
        ASSERT_TRUE(QDir().mkpath(other_ + "/sub"));
        // The switch is kept as text, "True" or "False". It starts on, so that choosing a file
        // shows a thumbnail.
        state_.settings.ShowThumbs = "True";
    }

    // Builds a new dialog and then destroys the one before, so a reference from an earlier call is
    // dead afterwards. The dialog writes the chosen path to previewFile_ and hands its status
    // texts to the callback, which keeps the latest in status_.
    frmAdd& openAdd() {
        add_ = std::make_unique<frmAdd>(state_, previewFile_, [this](const QString& t) { status_ = t; });
        add_->show();
        // Keyboard focus needs an active window, and activation arrives later than show().
        EXPECT_TRUE(QTest::qWaitForWindowActive(add_.get()));
        return *add_;
    }

    int rowOf(platform::forms::ListBox* list, const QString& text) {
        for (int i = 0; i < list->ListCount(); ++i)
            if (list->List(i) == text) return i;
        // Marks the test as failed but lets it run on, so the caller goes on with row -1.
        ADD_FAILURE() << "no row " << text.toStdString();
        return -1;
    }

    void chooseFile(const QString& name) { clickRow(add_->File1, rowOf(add_->File1, name)); }

    // Opens a subdirectory the way a user does: highlight it, press Enter.
    void openDirectory(const QString& name) {
        clickRow(add_->Dir1, rowOf(add_->Dir1, name));
        QTest::keyClick(add_->Dir1, Qt::Key_Return);
    }

    // From the picture directory up to the scratch directory and into "other".
    void goToOther() {
        // The directory list also has rows for the parents of the open directory, so the scratch
        // directory can be picked by name from inside the picture directory.
        openDirectory(QDir(dir_.path()).dirName());
        openDirectory("other");
        // A failed ASSERT leaves only this helper, not the test that called it; a caller that
        // depends on the directory has to check again.
        ASSERT_EQ(add_->Dir1->path(), other_);
    }

    // Runs `act`; the full-screen preview it opens is checked with `check`, then closed
    // with Esc. False when no preview opened.
    bool previewOpens(const std::function<void()>& act, const std::function<void(frmPrev&)>& check = {}) {
        // A modal preview holds up `act` until it closes, so the check and the Esc have to run
        // from this callback.
        return whenModal<frmPrev>(act, [&](frmPrev& prev) {
            // Calling an empty std::function would throw.
            if (check) check(prev);
            QTest::keyClick(&prev, Qt::Key_Escape);
        });
    }

    QString other_;
    QString previewFile_;
    QString status_;
    std::unique_ptr<frmAdd> add_;
};

TEST_F(AddImage, OpensInThePlaylistEntrysDirectoryElseLastPath) {
    const QString elsewhere = dir_.filePath("elsewhere");
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    // The order of choice is the entry's directory, then LastPath with trailing blanks cut off,
    // then the current directory of the process.
    const struct {
        const char* what;
        QString entryDir;
        QString lastPath;
        QString opens;
    } cases[] = {
        {"entry's directory", other_, elsewhere, other_},
        {"LastPath for an entry without one", "", elsewhere, elsewhere},
        {"LastPath with trailing blanks", "", elsewhere + "  ", elsewhere},
        {"the current directory for neither", "", "", QDir::currentPath()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        state_.tables.PlayList.reset();
        // The entry is stored at the index ListPos points to, since that is the one the dialog
        // looks up.
        state_.tables.PlayList.setRecord(1, {c.entryDir, "x.bmp"});
        state_.ListPos = 1;
        // Leaving the dialog stores its directory in LastPath, so each row has to set its own
        // value again.
        state_.settings.LastPath = c.lastPath;
        // A leftover value shows that opening clears the path; an empty string would pass without
        // that.
        previewFile_ = "stale";
        frmAdd& add = openAdd();
        EXPECT_EQ(add.Dir1->path(), c.opens);
        EXPECT_EQ(add.File1->path(), c.opens);
        EXPECT_TRUE(previewFile_.isEmpty());
        EXPECT_FALSE(add.Command3D2->isEnabled());
        QTest::keyClick(add.File1, Qt::Key_Escape);
    }
}

TEST_F(AddImage, OkAndDoubleClickInsertTheChosenFileAfterListPos) {
    for (bool doubleClick : {false, true}) {
        SCOPED_TRACE(doubleClick ? "double click" : "OK");
        playlist({"a.bmp", "b.bmp", "c.bmp"});
        picture("x.bmp", 40, 20, other_);
        // ListPos counts from 0 and points at b.bmp. The new entry becomes record 2, c.bmp moves
        // from 2 to 3, and ValidCount goes from 3 to 4.
        state_.ListPos = 1;
        // LastPath loses against the directory of the entry at ListPos, so the dialog still opens
        // in pictures_ and has to be led to other_.
        state_.settings.LastPath = other_;
        frmAdd& add = openAdd();
        ASSERT_EQ(add.Dir1->path(), pictures_);
        goToOther();
        ASSERT_EQ(add.Dir1->path(), other_);
        // The rectangle is in the viewport's coordinates, so the double click goes to the viewport
        // and not to the list itself.
        const QRect row = add.File1->visualItemRect(add.File1->item(rowOf(add.File1, "x.bmp")));
        if (doubleClick) {
            QTest::mouseDClick(add.File1->viewport(), Qt::LeftButton, {}, row.center());
        } else {
            chooseFile("x.bmp");
            EXPECT_EQ(add.Label2->text(), "x.bmp");
            EXPECT_EQ(previewFile_, other_ + "/x.bmp");
            click(add.cmdOK);
        }
        EXPECT_FALSE(add.isVisible());
        EXPECT_EQ(add.result(), QDialog::Accepted);
        EXPECT_EQ(state_.ValidCount, 4);
        EXPECT_EQ(state_.tables.PlayList.record(2), (QStringList{other_, "x.bmp"}));
        EXPECT_EQ(state_.tables.PlayList.record(3), (QStringList{pictures_, "c.bmp"}));
        EXPECT_EQ(state_.settings.LastPath, other_);
        EXPECT_TRUE(boxes_.empty());
    }
}

TEST_F(AddImage, ChoosingThenChangingDirectoryLeavesNothingSelected) {
    playlist({"a.bmp"});
    picture("x.bmp", 40, 20, other_);
    state_.ListPos = 0;
    // The entry at ListPos gets other_ as its directory, which makes the dialog open there.
    state_.tables.PlayList.setRecord(0, {other_, "a.bmp"});
    frmAdd& add = openAdd();
    chooseFile("x.bmp");
    EXPECT_TRUE(add.Command3D2->isEnabled());
    EXPECT_EQ(add.Label2->text(), "x.bmp");
    // The new directory holds no pictures, and the earlier choice must not survive the change: OK
    // would otherwise insert a file the list no longer shows.
    openDirectory("sub");
    EXPECT_EQ(add.Dir1->path(), other_ + "/sub");
    EXPECT_FALSE(add.Command3D2->isEnabled());
    EXPECT_EQ(add.Label2->text(), "") << "the chosen name goes with the choice";
    click(add.cmdOK);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, "Nothing Selected");
    EXPECT_EQ(boxes_[0].title, platform::forms::kDefaultTitle);
    EXPECT_EQ(boxes_[0].buttons, platform::forms::Buttons::Ok);
    EXPECT_TRUE(add.isVisible());
    EXPECT_EQ(state_.ValidCount, 1);
    click(add.Command3D1);
    EXPECT_EQ(add.result(), QDialog::Rejected);
    // Cancel drops the choice but still remembers the directory the user had moved to.
    EXPECT_EQ(state_.settings.LastPath, other_ + "/sub");
}

TEST_F(AddImage, CancelAndEscInsertNothingAndKeepLastPath) {
    playlist({"a.bmp"});
    picture("x.bmp", 40, 20, other_);
    const struct {
        const char* what;
        std::function<void(frmAdd&)> leave;
    } cases[] = {
        {"Esc in the file list", [](frmAdd& a) { QTest::keyClick(a.File1, Qt::Key_Escape); }},
        {"Esc in the directory list", [](frmAdd& a) { QTest::keyClick(a.Dir1, Qt::Key_Escape); }},
        {"Esc on OK", [](frmAdd& a) { QTest::keyClick(a.cmdOK, Qt::Key_Escape); }},
        {"Cancel", [](frmAdd& a) { click(a.Command3D1); }},
        {"Alt+C",
         [](frmAdd& a) {
             // An access key clicks its button the way a click animates: a moment later.
             QTest::keyClick(a.File1, Qt::Key_C, Qt::AltModifier);
             // The lambda returns only once the dialog is hidden, because the checks after it read
             // the result at once.
             EXPECT_TRUE(QTest::qWaitFor([&] { return !a.isVisible(); }));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        state_.settings.LastPath = pictures_;
        // Lies past the playlist's one entry, so no entry supplies a directory and LastPath
        // decides.
        state_.ListPos = 5;
        frmAdd& add = openAdd();
        goToOther();
        chooseFile("x.bmp");
        // Gives every way out the same starting focus, with a file already chosen.
        add.File1->setFocus();
        c.leave(add);
        EXPECT_FALSE(add.isVisible());
        EXPECT_EQ(add.result(), QDialog::Rejected);
        EXPECT_EQ(state_.ValidCount, 1);
        // Looks at the table as well as the count, as a record added without being counted would
        // slip past ValidCount.
        EXPECT_EQ(state_.tables.PlayList.upper(), 1);
        EXPECT_EQ(state_.settings.LastPath, other_);
    }
}

// Whatever keeps a drive from opening, the user reads the one drive message.
TEST_F(AddImage, ADriveThatCannotBeOpenedIsReportedAndTheListGoesBack) {
    const QString notAFolder = picture("plain.bmp");
    // One path does not exist, the other is a file where a directory is needed.
    for (const QString& drive : {dir_.filePath("unmounted"), notAFolder}) {
        SCOPED_TRACE(drive.toStdString());
        boxes_.clear();
        state_.settings.LastPath = other_;
        frmAdd& add = openAdd();
        // Leaves two rows, the root and the bad path. Setting the drive to other_ selects "/", the
        // one that holds it, so a single Down lands on the bad path.
        add.Drive1->setDrives({"/", drive});
        add.Drive1->setDrive(other_);
        ASSERT_EQ(add.Drive1->drive(), "/");
        add.Drive1->setFocus();
        QTest::keyClick(add.Drive1, Qt::Key_Down);
        // Exactly one box: putting the drive list back to "/" must not bring up a second message.
        ASSERT_EQ(boxes_.size(), 1u);
        EXPECT_TRUE(boxes_[0].text.startsWith("Could not access the selected drive.\n")) << boxes_[0].text.toStdString();
        EXPECT_TRUE(boxes_[0].text.contains(morlo::core::shownPath(drive) + ": ")) << "the second line names the drive";
        EXPECT_EQ(add.Drive1->drive(), "/");
        EXPECT_EQ(add.Dir1->path(), other_);
        // No busy cursor may stay behind after the failure.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_TRUE(add.isVisible());
    }
}

TEST_F(AddImage, ThumbnailFillsTheBoxWidthCentredOrCutAtTheBottom) {
    // The picture is scaled to the box's width of 97 and centred in its height of 101. 200x100
    // becomes 97x48 with its top at (101 - 48) / 2 = 26, and 64x64 grows to 97x97 at 2. 100x300
    // becomes 97x291, too tall to centre, so it starts at 0 and the box cuts off the rest.
    const struct {
        const char* name;
        int w, h;
        QRect place;
    } cases[] = {
        {"wide.bmp", 200, 100, {0, 26, 97, 48}},
        {"square.bmp", 64, 64, {0, 2, 97, 97}},
        {"tall.bmp", 100, 300, {0, 0, 97, 291}},
    };
    for (const auto& c : cases) picture(c.name, c.w, c.h, other_);
    state_.settings.LastPath = other_;
    frmAdd& add = openAdd();
    EXPECT_EQ(add.Picture1->size(), QSize(97, 101));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        chooseFile(c.name);
        EXPECT_TRUE(add.Image1->isVisible());
        EXPECT_EQ(add.Image1->geometry(), c.place);
        EXPECT_FALSE(add.Image1->pixmap().isNull());
    }
}

TEST_F(AddImage, UncheckedThumbNailsEmptiesAtOnceAndIsRemembered) {
    picture("one.bmp", 200, 100, other_);
    picture("two.bmp", 100, 100, other_);
    state_.settings.LastPath = other_;
    frmAdd& add = openAdd();
    EXPECT_TRUE(add.Check3D1->isChecked());
    chooseFile("one.bmp");
    ASSERT_FALSE(add.Image1->pixmap().isNull());
    // The thumbnail has to go with the click itself, without waiting for another file to be
    // chosen.
    click(add.Check3D1);
    EXPECT_EQ(state_.settings.ShowThumbs, "False");
    EXPECT_TRUE(add.Image1->pixmap().isNull());
    chooseFile("two.bmp");
    EXPECT_TRUE(add.Image1->pixmap().isNull());
    click(add.Command3D1);

    // The first dialog is destroyed here, so `add` must not be used any more. The new one takes
    // the switch from state_.settings.
    frmAdd& again = openAdd();
    EXPECT_FALSE(again.Check3D1->isChecked());
    chooseFile("one.bmp");
    EXPECT_TRUE(again.Image1->pixmap().isNull());
    // No file is clicked after this: checking the box draws the thumbnail of the file that is
    // already chosen.
    QTest::keyClick(again.Check3D1, Qt::Key_Space);
    EXPECT_EQ(state_.settings.ShowThumbs, "True");
    EXPECT_FALSE(again.Image1->pixmap().isNull());
    EXPECT_EQ(again.Image1->geometry(), QRect(0, 26, 97, 48));
}

TEST_F(AddImage, AFileThatCannotBeLoadedLeavesTheThumbnail) {
    picture("good.bmp", 200, 100, other_);
    QFile bad(QDir(other_).filePath("bad.bmp"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // Begins with the two letters of a bitmap file but has no usable header after them, so the
    // list shows the file and loading it fails.
    bad.write("BM broken");
    bad.close();
    state_.settings.LastPath = other_;
    frmAdd& add = openAdd();
    chooseFile("good.bmp");
    const QRect before = add.Image1->geometry();
    chooseFile("bad.bmp");
    // The name follows the choice even though the thumbnail stays that of good.bmp.
    EXPECT_EQ(add.Label2->text(), "bad.bmp");
    EXPECT_EQ(add.Image1->geometry(), before);
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(AddImage, PreviewFromTheButtonTheBoxAndADoubleClickOnTheThumbnail) {
    picture("wide.bmp", 200, 100, other_);
    state_.settings.LastPath = other_;
    frmAdd& add = openAdd();
    chooseFile("wide.bmp");
    // The preview shows the picture at its own size, not scaled, in the middle of the window.
    const auto shows = [&](frmPrev& prev) {
        EXPECT_EQ(prev.Image1->size(), QSize(200, 100));
        EXPECT_EQ(prev.Image1->geometry().center(), prev.rect().center());
    };
    EXPECT_TRUE(previewOpens([&] { click(add.Command3D2); }, shows));
    EXPECT_TRUE(previewOpens([&] { QTest::keyClick(add.Command3D2, Qt::Key_Space); }, shows));
    // A 200x100 picture fills the box only from row 26 to 73, so (3, 3) hits the box above the
    // thumbnail and not the thumbnail.
    EXPECT_TRUE(previewOpens([&] { QTest::mouseClick(add.Picture1, Qt::LeftButton, {}, QPoint(3, 3)); }, shows));
    EXPECT_TRUE(previewOpens([&] { QTest::mouseDClick(add.Image1, Qt::LeftButton); }, shows));
    // On the thumbnail itself a single click is not enough; the double click above is.
    EXPECT_FALSE(previewOpens([&] { QTest::mouseClick(add.Image1, Qt::LeftButton); }));
    EXPECT_TRUE(add.isVisible());
}

TEST_F(AddImage, StatusTextsWithoutSuffixAndF1AtTopic18) {
    state_.settings.LastPath = other_;
    frmAdd& add = openAdd();
    // byFocus tells whether the row expects its text when the control gets the focus or when the
    // mouse moves over it.
    const struct {
        QWidget* control;
        bool byFocus;
        const char* text;
    } cases[] = {
        {add.Dir1, true, "Selects the path to image files."},
        {add.File1, true,
         "List of available .BMP and .WMF files in the current directory.  Double click for quick selection."},
        {add.Check3D1, true, "Show thumbnail of selected image."},
        {add.cmdOK, true, "Save selection and return to setup screen."},
        {add.Command3D1, false, "DON'T save selections.  Return to setup screen."},
        {add.Label2, false, "Currently selected image file."},
        {add.Picture1, false, "Displays thumbnail image when checked below.  Double click for full screen preview."},
        {add.Panel3D5, false, "Displays thumbnail image when checked below.  Double click for full screen preview."},
        {add.Panel3D2, false, ""},
    };
    for (const auto& c : cases) {
        // Without this, a control that sets no text could pass on what the row before it left.
        // Panel3D2 has to clear the line.
        status_ = "before";
        if (c.byFocus) {
            c.control->setFocus(Qt::TabFocusReason);
        } else {
            QTest::mouseMove(c.control, c.control == add.Picture1 ? QPoint(90, 95) : QPoint(1, 1));
        }
        EXPECT_EQ(status_, c.text) << c.text;
    }
    // The casts give the list and the button one common type for the braced list.
    for (QWidget* w : {static_cast<QWidget*>(add.File1), static_cast<QWidget*>(add.cmdOK)}) {
        helps_.clear();
        w->setFocus();
        QTest::keyClick(w, Qt::Key_F1);
        ASSERT_EQ(helps_.size(), 1u);
        EXPECT_EQ(helps_[0].context, 18);
        EXPECT_EQ(helps_[0].file, state_.HelpFile);
    }
}

TEST_F(AddImage, TabGoesThroughTheControlsInOrder) {
    state_.settings.LastPath = other_;
    picture("x.bmp", 40, 20, other_);
    frmAdd& add = openAdd();
    // The preview button is enabled only with a file chosen, and Tab skips a disabled button.
    chooseFile("x.bmp");
    QWidget* order[] = {add.Drive1,   add.Dir1,       add.File1, add.Check3D1,
                        add.Picture1, add.Command3D2, add.cmdOK, add.Command3D1};
    add.Drive1->setFocus();
    for (QWidget* expected : order) {
        EXPECT_EQ(QApplication::focusWidget(), expected);
        // Tab goes to the control that really has the focus, so after a mismatch the walk
        // continues from where the user would be.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
}

}  // namespace
}  // namespace morlo::setup::testing
