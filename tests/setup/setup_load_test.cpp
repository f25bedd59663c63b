// Opening the setup window: what it shows for the stored settings and tables.
#include "setup_fixture.h"

#include "platform/forms/dir_list.h"
#include "platform/forms/file_list_box.h"
#include "platform/forms/panel_3d.h"
#include "saver/core/report_error.h"
#include "saver/core/single_instance.h"
#include "tests/support/files.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

namespace morlo::setup::testing {
namespace {

// The tests fill state_ before open(), because they check what the window makes of stored values
// on loading. Those that try several values destroy the window after each, so every row gets a
// newly loaded one.
class SetupLoad : public SetupTest {};

TEST_F(SetupLoad, ShowTypePicksModeListAndLabel) {
    struct Row {
        const char* showType;
        int modeRow;
        const char* label;
        bool playlistShown;
    };
    // The type is matched with its case: "seq" selects no mode row and gets the label that counts
    // the directory. For "Lst" the label counts the entries whose file exists, 2 of 3.
    const Row rows[] = {
        {"Seq", 0, "3 images selected.", false},
        {"Ran", 1, "3 images selected.", false},
        {"Lst", 2, "2 images in list. ", true},
        {"seq", -1, "3 images in directory.", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.showType);
        // The upper-case extension has to be listed too: a.bmp, b.BMP and c.bmp make the 3 files
        // expected in File1, whatever the show type.
        for (const char* name : {"a.bmp", "b.BMP", "c.bmp"}) picture(QString::fromLatin1(name));
        playlist({QStringLiteral("a.bmp"), QStringLiteral("gone.bmp"), QStringLiteral("c.bmp")});
        // playlist() has just created this file. Deleting it leaves an entry without a picture,
        // and takes it out of the directory count as well.
        QFile::remove(QDir(pictures_).filePath(QStringLiteral("gone.bmp")));
        state_.settings.ShowType = QString::fromLatin1(row.showType);
        frmSetup& f = open();
        EXPECT_EQ(f.List1->ListIndex(), row.modeRow);
        EXPECT_EQ(f.Label1->text(), QString::fromLatin1(row.label));
        EXPECT_EQ(f.List2->isVisible(), row.playlistShown);
        EXPECT_EQ(f.cmdClear->isVisible(), row.playlistShown);
        EXPECT_EQ(f.File1->isVisible(), !row.playlistShown);
        EXPECT_EQ(f.Drive1->isVisible(), !row.playlistShown);
        EXPECT_EQ(f.File1->ListCount(), 3);
        EXPECT_EQ(f.HelpSuffix, QStringLiteral("  - For More Help, Press F1."));
        EXPECT_TRUE(f.Panel3D1->isVisible());
        EXPECT_FALSE(f.Panel3D5->isVisible());
        form_.reset();
    }
}

TEST_F(SetupLoad, PasswordSwitchByStoredValue) {
    struct Row {
        const char* stored;
        bool checked;
        bool setEnabled;
    };
    // The check box and the button read the value differently. Of these three, only "-1" checks
    // the box and only "0" disables the button, so "True" gives an unchecked box with an enabled
    // button.
    for (const Row& row : {Row{"-1", true, true}, Row{"0", false, false}, Row{"True", false, true}}) {
        SCOPED_TRACE(row.stored);
        state_.settings.PwdEnabled = QString::fromLatin1(row.stored);
        frmSetup& f = open();
        EXPECT_EQ(f.ChkPwdEnabled->isChecked(), row.checked);
        EXPECT_EQ(f.cmdSetPwd->isEnabled(), row.setEnabled);
        // Setting the check box while loading must not write back: "True" stays "True" although
        // the box is off.
        EXPECT_EQ(state_.settings.PwdEnabled, QString::fromLatin1(row.stored));
        form_.reset();
    }
}

TEST_F(SetupLoad, YesNoSwitchesCheckBoxesAndEnableButtons) {
    state_.settings.UseFX = QStringLiteral("True");
    state_.settings.UseOverlay = QStringLiteral("False");
    state_.settings.UseSound = QStringLiteral("True");
    // In lower case this does not count as on, so the MIDI box stays unchecked and its button
    // disabled.
    state_.settings.UseMidi = QStringLiteral("true");
    frmSetup& f = open();
    EXPECT_TRUE(f.Check3D1->isChecked());
    EXPECT_TRUE(f.cmdFx->isEnabled());
    EXPECT_FALSE(f.Check3D5->isChecked());
    EXPECT_FALSE(f.cmdSetText->isEnabled());
    EXPECT_TRUE(f.Check3D4->isChecked());
    EXPECT_TRUE(f.cmdSetSound->isEnabled());
    EXPECT_FALSE(f.Check3D6->isChecked());
    EXPECT_FALSE(f.cmdSetMidi->isEnabled());
}

TEST_F(SetupLoad, SlideTimeBelowTheBarShowsTheTextAndOkStoresTheBar) {
    state_.settings.Playspeed = QStringLiteral("50");
    frmSetup& f = open();
    EXPECT_EQ(f.Label3->text(), QStringLiteral("50"));
    // The bar cannot go below 100, so 50 is raised to 100 there while the label keeps the stored
    // text.
    EXPECT_EQ(f.HScroll2->value(), 100);
    // Moving the bar during loading must not change the setting; the bar's value is stored only
    // when OK is pressed.
    EXPECT_EQ(state_.settings.Playspeed, QStringLiteral("50"));
    click(f.cmdOK);
    EXPECT_EQ(state_.settings.Playspeed, QStringLiteral("100"));
    // Read back into a fresh state from the same directory, so the 100 is proved to be in the file
    // and not just in memory.
    morlo::core::AppState reread;
    reread.AppDir = state_.AppDir;
    morlo::core::LoadSettings(reread);
    EXPECT_EQ(reread.settings.Playspeed, QStringLiteral("100"));
}

// OK where the settings cannot be written: the box says so and where, and the
// window stays open with every change.
TEST_F(SetupLoad, OkThatCannotSaveSaysNothingWasSavedAndWhere) {
    // A file where the program directory should be: no one, root included, writes there.
    const QString blocker = dir_.filePath(QStringLiteral("blocker"));
    tests::support::put(blocker, "a file");
    // Changed after SetUp and before open(), so the window loads normally and only the saving by
    // OK meets the path that leads through a file.
    state_.AppDir = blocker + QStringLiteral("/morlo/");
    frmSetup& f = open();
    click(f.cmdOK);
    ASSERT_EQ(boxes_.size(), 1u);
    const QStringList lines = boxes_[0].text.split(QLatin1Char('\n'));
    // The box has two lines: the general message for a missing path, then what was not saved, with
    // the full path and the reason.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], *morlo::core::errorMessage(platform::errors::Code::PathNotFound));
    EXPECT_EQ(lines[1], QStringLiteral("Nothing was saved: ") + morlo::core::shownPath(state_.AppDir + "morlo.ini") +
                            QStringLiteral(": No such folder."));
    EXPECT_TRUE(f.isVisible()) << "the setup stays open";
}

TEST_F(SetupLoad, SlideTimeInRangeSetsTheBar) {
    state_.settings.Playspeed = QStringLiteral("7250");
    frmSetup& f = open();
    // 7250 lies within the bar's range, so bar and label agree, unlike the 50 in the test above.
    EXPECT_EQ(f.HScroll2->value(), 7250);
    EXPECT_EQ(f.Label3->text(), QStringLiteral("7250"));
}

TEST_F(SetupLoad, MissingPictureDirectoryLeavesTheListsWhereTheyWere) {
    const QString missing = dir_.filePath(QStringLiteral("no/such/dir"));
    state_.settings.GFileDir = missing;
    frmSetup& f = open();
    // With a directory that does not exist, both lists stay at the process's current directory.
    // The stored path is kept as it was and no message box appears.
    EXPECT_EQ(f.Dir1->path(), QDir::currentPath());
    EXPECT_EQ(f.File1->path(), QDir::currentPath());
    EXPECT_EQ(state_.settings.GFileDir, missing);
    EXPECT_TRUE(boxes_.empty());
}

// A second start finds the window by its caption; it has no border of its own.
TEST_F(SetupLoad, WindowCarriesTheCaptionAStartLooksFor) {
    frmSetup& f = open();
    EXPECT_EQ(f.size(), QSize(305, 417));
    // The caption is what a second start searches for, so changing this text in the window alone
    // would break that search.
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Morlo Slideshow Screensaver"));
    EXPECT_TRUE(f.windowFlags() & Qt::FramelessWindowHint);
    // Puts the window behind others first, so the call below has to find it without its being in
    // front.
    f.lower();
    EXPECT_TRUE(morlo::core::raiseMainWindow());
}

}  // namespace
}  // namespace morlo::setup::testing
