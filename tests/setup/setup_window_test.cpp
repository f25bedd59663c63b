// The setup window's switches, slide time, directory navigation, per-slide buttons,
// SHOW, OK and CANCEL, driven by the mouse and the keyboard.
#include "setup_fixture.h"
#include "tests/support/as_ordinary_user.h"
#include "saver/setup/frm_add.h"

#include "platform/forms/dir_list.h"
#include "platform/forms/drive_list.h"
#include "platform/forms/file_list_box.h"
#include "saver/core/data_files.h"
#include "tests/support/files.h"

#include <QCheckBox>
#include <QDirIterator>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <functional>

namespace morlo::setup::testing {
namespace {

using tests::support::contents;

// Adds ways to compare what is on the disk with what the window holds in memory, which OK, CANCEL
// and a failed save are judged by.
class SetupWindow : public SetupTest {
protected:
    // Every file of the program directory with its bytes.
    QMap<QString, QByteArray> files() const {
        QMap<QString, QByteArray> out;
        // Hidden files and subdirectories are included, so a stray file left anywhere below the
        // directory is noticed.
        QDirIterator it(dir_.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // With the path as key, two of these maps are equal only if no file was added, removed
            // or changed.
            out.insert(path, contents(path));
        }
        return out;
    }

    // Puts the current `state_` on the disk as the starting point of a test. Fill `state_` before
    // the call. It returns nothing because ASSERT needs a void function, and a failure leaves only
    // this helper.
    void writeEverything() {
        ASSERT_EQ(morlo::core::SaveSettings(state_), platform::errors::Code::None);
        ASSERT_EQ(morlo::core::SaveDataFiles(state_), platform::errors::Code::None);
    }

    // Starts from an empty state with nothing but the directory copied, so the settings and the
    // playlist it returns were read from the files and not carried over from `state_`.
    morlo::core::AppState reread() const {
        morlo::core::AppState s;
        s.AppDir = state_.AppDir;
        morlo::core::LoadSettings(s);
        morlo::core::LoadPlaylist(s);
        return s;
    }

    // Finds the handle in the bar's own coordinates. `initStyleOption` of QScrollBar is protected,
    // so the option is filled here from the public getters. A value left out would make the style
    // compute the handle for a different bar.
    QRect sliderHandle(QScrollBar* bar) const {
        QStyleOptionSlider opt;
        // Supplies the rectangle and the layout direction that the style measures in.
        opt.initFrom(bar);
        opt.orientation = bar->orientation();
        opt.minimum = bar->minimum();
        opt.maximum = bar->maximum();
        opt.sliderPosition = bar->sliderPosition();
        opt.sliderValue = bar->value();
        opt.singleStep = bar->singleStep();
        opt.pageStep = bar->pageStep();
        opt.upsideDown = bar->invertedAppearance();
        return bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, bar);
    }
};

TEST_F(SetupWindow, SwitchesSetTheirSettingsAndButtons) {
    struct Row {
        const char* name;
        std::function<QCheckBox*(frmSetup&)> box;
        std::function<QPushButton*(frmSetup&)> button;
        // A pointer to member, so that one loop can read a different setting per row through
        // `state_.settings.*row.setting`.
        QString morlo::core::Settings::*setting;
        // The stored texts differ: the password switch writes "-1" and "0", the others "True" and
        // "False".
        const char* on;
        const char* off;
    };
    using S = morlo::core::Settings;
    const Row rows[] = {
        {"Check3D1", [](frmSetup& f) { return f.Check3D1; }, [](frmSetup& f) { return f.cmdFx; }, &S::UseFX, "True",
         "False"},
        {"Check3D5", [](frmSetup& f) { return f.Check3D5; }, [](frmSetup& f) { return f.cmdSetText; },
         &S::UseOverlay, "True", "False"},
        {"Check3D4", [](frmSetup& f) { return f.Check3D4; }, [](frmSetup& f) { return f.cmdSetSound; },
         &S::UseSound, "True", "False"},
        {"Check3D6", [](frmSetup& f) { return f.Check3D6; }, [](frmSetup& f) { return f.cmdSetMidi; }, &S::UseMidi,
         "True", "False"},
        {"ChkPwdEnabled", [](frmSetup& f) { return f.ChkPwdEnabled; }, [](frmSetup& f) { return f.cmdSetPwd; },
         &S::PwdEnabled, "-1", "0"},
    };
    // One window serves the whole table. A row leaves its switch off again, so it does not disturb
    // the ones after it.
    frmSetup& f = open();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The click must turn the switch on, so the setting has to start as off. The button next
        // to it follows the switch at once.
        click(row.box(f));
        EXPECT_EQ(state_.settings.*row.setting, QString::fromLatin1(row.on));
        EXPECT_TRUE(row.button(f)->isEnabled());
        // The way back uses the keyboard, so a row covers the mouse and the Space key as well as
        // both directions.
        row.box(f)->setFocus();
        QTest::keyClick(row.box(f), Qt::Key_Space);
        EXPECT_EQ(state_.settings.*row.setting, QString::fromLatin1(row.off));
        EXPECT_FALSE(row.button(f)->isEnabled());
    }
}

// The keys move the bar the way its arrows point: Up and Page Up lower the time.
TEST_F(SetupWindow, SlideTimeKeysGoTheWayOfTheBarsArrows) {
    // From 1000 an arrow key moves by 50 and a page key by 500: Left and Up give 950, Page Down
    // gives 1500.
    const struct {
        Qt::Key key;
        const char* after;
    } rows[] = {
        {Qt::Key_Left, "950"}, {Qt::Key_Up, "950"},         {Qt::Key_Right, "1050"},
        {Qt::Key_Down, "1050"}, {Qt::Key_PageUp, "500"}, {Qt::Key_PageDown, "1500"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.after);
        // The window writes the new time into `state_`, so the start value is set again before the
        // next window opens.
        state_.settings.Playspeed = QStringLiteral("1000");
        frmSetup& f = open();
        tabTo(f.HScroll2);
        QTest::keyClick(f.HScroll2, row.key);
        EXPECT_EQ(state_.settings.Playspeed, QString::fromLatin1(row.after));
        form_.reset();
    }
}

TEST_F(SetupWindow, SlideTimeByKeysAndByDragging) {
    state_.settings.Playspeed = QStringLiteral("1000");
    frmSetup& f = open();
    tabTo(f.HScroll2);
    QTest::keyClick(f.HScroll2, Qt::Key_Right);
    EXPECT_EQ(state_.settings.Playspeed, QStringLiteral("1050"));
    EXPECT_EQ(f.Label3->text(), QStringLiteral("1050"));
    // Two thirds along the bar lies right of the handle, so the click pages once: 1050 + 500 =
    // 1550.
    QTest::mouseClick(f.HScroll2, Qt::LeftButton, {}, QPoint(f.HScroll2->width() * 2 / 3, f.HScroll2->height() / 2));
    EXPECT_EQ(state_.settings.Playspeed, QStringLiteral("1550"));

    // The handle is looked up only now, because the two steps before have moved it.
    const QPoint grip = sliderHandle(f.HScroll2).center();
    QTest::mousePress(f.HScroll2, Qt::LeftButton, {}, grip);
    // Built by hand so that it reports the left button as held, without which a scroll bar does
    // not follow the mouse. The changed button is none, as a move presses nothing.
    QMouseEvent drag(QEvent::MouseMove, QPointF(grip + QPoint(20, 0)), f.HScroll2->mapToGlobal(QPointF(grip + QPoint(20, 0))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.HScroll2, &drag);
    const QString dragged = f.Label3->text();
    EXPECT_NE(dragged, QStringLiteral("1550"));
    // While the handle is dragged only the label follows; the setting keeps 1550 until the button
    // is released. A change that stores the time during the drag would break this.
    EXPECT_EQ(state_.settings.Playspeed, QStringLiteral("1550"));
    QTest::mouseRelease(f.HScroll2, Qt::LeftButton, {}, grip + QPoint(20, 0));
    EXPECT_EQ(state_.settings.Playspeed, dragged);
    EXPECT_EQ(state_.settings.Playspeed, QString::number(f.HScroll2->value()));
}

TEST_F(SetupWindow, DirectoryChangeFollowsTheFilesAndFileClickTakesTheDirectory) {
    const QString empty = QDir(pictures_).filePath(QStringLiteral("empty"));
    const QString more = QDir(pictures_).filePath(QStringLiteral("more"));
    ASSERT_TRUE(QDir().mkpath(empty));
    ASSERT_TRUE(QDir().mkpath(more));
    picture(QStringLiteral("one.bmp"));
    // The name contains .wmf but does not end in it, so this file must not be counted: "more" is
    // expected to show one image and not two.
    picture(QStringLiteral("x.wmf.txt"), 4, 4, more);
    picture(QStringLiteral("two.bmp"), 4, 4, more);
    frmSetup& f = open();
    // Opens a subfolder by keyboard. Rows are matched by the end of their text and must be unique.
    // The ASSERT leaves only the lambda, so a missing folder shows up again in the checks after
    // the call.
    const auto openSub = [&](const QString& name) {
        tabTo(f.Dir1);
        const auto found = f.Dir1->findItems(name, Qt::MatchEndsWith);
        ASSERT_EQ(found.size(), 1);
        clickRow(f.Dir1, f.Dir1->row(found[0]));
        QTest::keyClick(f.Dir1, Qt::Key_Return);
    };
    openSub(QStringLiteral("empty"));
    EXPECT_EQ(f.Dir1->path(), empty);
    EXPECT_EQ(f.File1->path(), empty);
    EXPECT_EQ(f.Label1->text(), QStringLiteral("0 images in directory."));
    // Both lists have moved to the empty folder, but the playback directory still names the old
    // one, since there is nothing here to play.
    EXPECT_EQ(state_.settings.GFileDir, pictures_);

    // Goes back up through the row of the parent folder, opened with Space where `openSub` uses
    // Return.
    clickRow(f.Dir1, f.Dir1->row(f.Dir1->findItems(QStringLiteral("pictures"), Qt::MatchEndsWith)[0]));
    QTest::keyClick(f.Dir1, Qt::Key_Space);
    openSub(QStringLiteral("more"));
    EXPECT_EQ(f.Label1->text(), QStringLiteral("1 images in directory."));
    // In a folder that has a picture the setting follows on entry, before a file is clicked.
    EXPECT_EQ(state_.settings.GFileDir, more);
    clickRow(f.File1, 0);
    EXPECT_EQ(f.Label1->text(), QStringLiteral("1 images selected."));
    EXPECT_EQ(f.PreviewFile, QDir(more).filePath(QStringLiteral("two.bmp")));
}

TEST_F(SetupWindow, UnreachableDriveShowsDriveErrorAndGoesBack) {
    // This path is never created, so access fails in the same way on any machine.
    const QString gone = dir_.filePath(QStringLiteral("media/unplugged"));
    frmSetup& f = open();
    // The root comes first and the missing one second, so a single Down from the root selects it.
    f.Drive1->setDrives({QStringLiteral("/"), gone});
    f.Drive1->setDrive(f.Dir1->path());
    const QString before = f.Dir1->path();
    f.Drive1->setFocus();
    QTest::keyClick(f.Drive1, Qt::Key_Down);
    // One box only: going back to the old drive must not raise a second error.
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].title, QStringLiteral("DRIVE ERROR"));
    EXPECT_EQ(boxes_[0].text, QStringLiteral("Unable to access drive ") + gone +
                                  QStringLiteral(" .  Please check that the drive door is closed, and the disk is OK."));
    EXPECT_EQ(boxes_[0].buttons, platform::forms::Buttons::Ok);
    EXPECT_EQ(f.Drive1->drive(), QStringLiteral("/"));
    EXPECT_EQ(f.Dir1->path(), before);
    // No override cursor, such as a wait cursor, may be left behind once the drive has failed.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(SetupWindow, PerSlideButtonsNeedAPicture) {
    struct Row {
        const char* name;
        const char* showType;
        std::function<QPushButton*(frmSetup&)> button;
        bool pictures;
        QString message;
        // The value differs by button: -1 after the transition button, 0 after the text and the
        // sound button.
        int curSlide;
        int rowAfter;
    };
    const Row rows[] = {
        {"Select, empty file list", "Seq", [](frmSetup& f) { return f.cmdFx; }, false,
         QStringLiteral("Please select an image to apply a transition to."), -1, -1},
        {"Set Text, empty file list", "Ran", [](frmSetup& f) { return f.cmdSetText; }, false,
         QStringLiteral("Please select an image to apply the text overlay to."), 0, -1},
        {"wave File, empty playlist", "Lst", [](frmSetup& f) { return f.cmdSetSound; }, false,
         QStringLiteral("Please select an image for the wave file to synch to."), 0, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Clears the folder and makes it anew, so that the file list is empty but its directory
        // exists.
        QDir(pictures_).removeRecursively();
        QDir().mkpath(pictures_);
        if (row.pictures) playlist({QStringLiteral("a.bmp"), QStringLiteral("b.bmp")});
        else state_.tables.PlayList.reset();
        boxes_.clear();
        state_.settings.ShowType = QString::fromLatin1(row.showType);
        // Switches the options on, because a disabled button would ignore the click and no box
        // would appear.
        state_.settings.UseFX = state_.settings.UseOverlay = state_.settings.UseSound = state_.settings.UseMidi =
            QStringLiteral("True");
        state_.settings.PwdEnabled = QStringLiteral("-1");
        // 5 is none of the expected results, so -1 or 0 afterwards proves that the button wrote
        // the value.
        state_.CurSlide = 5;
        frmSetup& f = open();
        click(row.button(f));
        ASSERT_EQ(boxes_.size(), 1u);
        EXPECT_EQ(boxes_[0].text, row.message);
        EXPECT_EQ(state_.CurSlide, row.curSlide);
        EXPECT_EQ(f.File1->ListIndex(), row.rowAfter);
        form_.reset();
    }
}

TEST_F(SetupWindow, ShowRunsWithTheSettingsInMemoryAndComesBack) {
    frmSetup& f = open();
    // Turns `UseFX` on in memory only. The show has to see "True" although no settings file
    // exists, and running it must not create one.
    click(f.Check3D1);
    click(f.CmdShow);
    EXPECT_EQ(shows_, 1);
    EXPECT_EQ(showSawFx_, QStringLiteral("True"));
    EXPECT_TRUE(f.isVisible());
    EXPECT_FALSE(QFile::exists(state_.AppDir + morlo::core::kSettingsFile));
}

// Alt+S and the show's end leave the count the user was shown.
TEST_F(SetupWindow, ShowLeavesTheSelectionLabelAsItWas) {
    const struct {
        const char* showType;
        int listRow;  // the row clicked in the mode's list
        QString label;
    } rows[] = {
        {"Seq", 2, QStringLiteral("3 images selected.")},
        {"Lst", 1, QStringLiteral("2")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.showType);
        playlist({QStringLiteral("a.bmp"), QStringLiteral("b.bmp"), QStringLiteral("c.bmp")});
        state_.settings.ShowType = QString::fromLatin1(row.showType);
        frmSetup& f = open();
        // Row 2 of the mode list is the playlist. The cast gives both branches one common type,
        // which the conditional operator needs.
        clickRow(f.List1->ListIndex() == 2 ? f.List2 : static_cast<platform::forms::ListBox*>(f.File1), row.listRow);
        ASSERT_EQ(f.Label1->text(), row.label);
        // Sent to the focused widget, so that the access key is tried from inside the list the
        // user has just clicked.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
        // The access key may take effect with a delay, so the loop gives it up to 100 * 10 ms,
        // about a second, and stops as soon as the show has run.
        for (int i = 0; i < 100 && shows_ == 0; ++i) QTest::qWait(10);
        ASSERT_EQ(shows_, 1);
        EXPECT_EQ(f.Label1->text(), row.label);
        // The counter belongs to the fixture and outlives the window; left at 1, it would end the
        // next row's wait before its show ran.
        shows_ = 0;
        form_.reset();
    }
}

TEST_F(SetupWindow, OkWritesEverySettingAndThePlaylist) {
    playlist({QStringLiteral("a.bmp"), QStringLiteral("b.bmp")});
    state_.settings.ShowType = QStringLiteral("Lst");
    // The files hold both entries and the mode "Lst" first, so the values read back later can only
    // come from the OK.
    writeEverything();
    frmSetup& f = open();
    boxes_.answers = {Answer::Yes};
    clickRow(f.List2, 0);
    click(f.cmdRemove);
    // Row 1 is the random mode, expected as "Ran" in the file. The removal comes before it, while
    // the playlist and its buttons are still shown.
    clickRow(f.List1, 1);
    click(f.Check3D1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::AltModifier);
    // An access key presses its button as a short animated click.
    for (int i = 0; i < 100 && f.isVisible(); ++i) QTest::qWait(10);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.result(), QDialog::Accepted);
    const auto s = reread();
    EXPECT_EQ(s.settings.UseFX, QStringLiteral("True"));
    EXPECT_EQ(s.settings.ShowType, QStringLiteral("Ran"));
    // With a.bmp removed, b.bmp has moved up to the first record; field 1 holds the name.
    EXPECT_EQ(s.tables.PlayList.field(0, 1), QStringLiteral("b.bmp"));
}

TEST_F(SetupWindow, CancelLeavesEveryFileAsItWas) {
    playlist({QStringLiteral("a.bmp"), QStringLiteral("b.bmp")});
    writeEverything();
    // Taken after the files were written and before the window opens, so files touched by opening
    // it would show up too.
    const auto before = files();
    frmSetup& f = open();
    click(f.Check3D1);
    click(f.ChkPwdEnabled);
    // Switches to the playlist, whose clear button is needed next.
    clickRow(f.List1, 2);
    boxes_.answers = {Answer::Yes};
    click(f.cmdClear);
    // By now a switch, the password, the mode, the playlist and the time have changed in memory,
    // and none of it may reach a file.
    QTest::keyClick(f.HScroll2, Qt::Key_Right);
    click(f.CmdCancel);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(files(), before);
}

TEST_F(SetupWindow, TabVisitsTheControlsInTheFormsOrder) {
    struct Row {
        const char* showType;
        std::function<std::vector<QWidget*>(frmSetup&)> order;
    };
    // The part of the order that both modes share. The modes differ only in the controls that come
    // before it.
    const auto options = [](frmSetup& f) {
        return std::vector<QWidget*>{f.List1,    f.HScroll2,   f.Check3D5, f.cmdSetText, f.Check3D1,
                                     f.cmdFx,    f.Check3D6,   f.cmdSetMidi, f.Check3D4, f.cmdSetSound,
                                     f.ChkPwdEnabled, f.cmdSetPwd, f.cmdOK, f.CmdShow, f.cmdPictures, f.CmdCancel};
    };
    const Row rows[] = {
        {"Seq",
         [&](frmSetup& f) {
             std::vector<QWidget*> v{f.Drive1, f.Dir1, f.File1};
             for (QWidget* w : options(f)) v.push_back(w);
             return v;
         }},
        {"Lst",
         [&](frmSetup& f) {
             std::vector<QWidget*> v{f.List2, f.cmdAdd, f.cmdRemove, f.cmdCopy, f.cmdPaste, f.cmdClear};
             for (QWidget* w : options(f)) v.push_back(w);
             return v;
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.showType);
        state_.settings.ShowType = QString::fromLatin1(row.showType);
        // Tab skips disabled widgets, so the options are switched on to bring their buttons into
        // the round.
        state_.settings.UseFX = state_.settings.UseOverlay = state_.settings.UseSound = state_.settings.UseMidi =
            QStringLiteral("True");
        state_.settings.PwdEnabled = QStringLiteral("-1");
        frmSetup& f = open();
        const auto expected = row.order(f);
        // Starts on the last control, so that the first Tab also checks the step from the end back
        // to the beginning.
        expected.back()->setFocus();
        std::vector<QWidget*> visited;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            // The key goes to the widget that has the focus now, so one wrong step shows in the
            // rest of the recorded order as well.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited.push_back(QApplication::focusWidget());
        }
        EXPECT_EQ(visited, expected);
        form_.reset();
    }
}

TEST_F(SetupWindow, EnterPressesTheFocusedButtonOnly) {
    writeEverything();
    frmSetup& f = open();
    tabTo(f.List1);
    // A dialog may pass Enter on to a default button. From a list it must not, or the window would
    // close here.
    QTest::keyClick(f.List1, Qt::Key_Return);
    EXPECT_TRUE(f.isVisible());
    tabTo(f.CmdCancel);
    QTest::keyClick(f.CmdCancel, Qt::Key_Return);
    EXPECT_FALSE(f.isVisible());
    // Enter on CANCEL has to give the same result as a click on it.
    EXPECT_EQ(f.result(), QDialog::Rejected);
}

// In playlist mode too: Enter in a list or on a check box opens nothing.
TEST_F(SetupWindow, EnterInPlaylistModeOpensAddOnlyFromItsButton) {
    playlist({QStringLiteral("a.bmp"), QStringLiteral("b.bmp")});
    state_.settings.ShowType = QStringLiteral("Lst");
    state_.settings.UseFX = QStringLiteral("True");
    frmSetup& f = open();
    clickRow(f.List2, 0);
    const struct {
        const char* name;
        // Plain function pointers are enough, as these lambdas capture nothing.
        QWidget* (*target)(frmSetup&);
        bool opensAdd;
    } cases[] = {
        {"List2", [](frmSetup& s) -> QWidget* { return s.List2; }, false},
        {"List1", [](frmSetup& s) -> QWidget* { return s.List1; }, false},
        {"Check3D1", [](frmSetup& s) -> QWidget* { return s.Check3D1; }, false},
        {"cmdCopy", [](frmSetup& s) -> QWidget* { return s.cmdCopy; }, false},
        {"cmdAdd", [](frmSetup& s) -> QWidget* { return s.cmdAdd; }, true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        QWidget* target = row.target(f);
        tabTo(target);
        // Here the result of `whenModal` is data and not a condition: false means that no add
        // dialog came up. If it does come up, Escape closes it without adding, so the list must
        // stay the same in either case.
        const bool opened = whenModal<frmAdd>([&] { QTest::keyClick(target, Qt::Key_Return); },
                                              [](frmAdd& add) { QTest::keyClick(add.File1, Qt::Key_Escape); });
        EXPECT_EQ(opened, row.opensAdd);
        EXPECT_TRUE(f.isVisible());
        EXPECT_TRUE(boxes_.empty());
        EXPECT_EQ(rows(f.List2), (QStringList{QStringLiteral("a.bmp"), QStringLiteral("b.bmp")}));
    }
}

// What the disk refuses the user is said on the status line.
TEST_F(SetupWindow, AnUnreadableFolderOrFileIsToldOnTheStatusLine) {
    const QString locked = QDir(pictures_).filePath(QStringLiteral("locked"));
    // This name hides the fixture's `open()` in this test; the window is built directly further
    // down.
    const QString open = QDir(pictures_).filePath(QStringLiteral("open"));
    ASSERT_TRUE(QDir().mkpath(locked) && QDir().mkpath(open));
    picture(QStringLiteral("a.bmp"), 40, 20, open);
    picture(QStringLiteral("secret.bmp"), 40, 20, open);
    // Others get read and execute rights as well, because a user who is not the owner needs
    // execute on each directory along the path to get through it.
    const auto everyone = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther;
    for (const QString& d : {dir_.path(), pictures_, open}) ASSERT_TRUE(QFile::setPermissions(d, everyone));
    // Only the owner may enter this folder, and further down only the owner may read secret.bmp,
    // while a.bmp stays readable for others.
    ASSERT_TRUE(QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    ASSERT_TRUE(QFile::setPermissions(QDir(open).filePath(QStringLiteral("a.bmp")), QFile::ReadOwner | QFile::ReadOther));
    ASSERT_TRUE(QFile::setPermissions(QDir(open).filePath(QStringLiteral("secret.bmp")), QFile::ReadOwner));
    // Permission bits do not stop the superuser, so the window runs as an ordinary user. The
    // callback reports through its return value, which is checked after the call.
    const bool held = tests::support::asOrdinaryUser([&] {
        frmSetup f(state_, [](morlo::core::AppState&) {});
        f.show();
        const auto openFolder = [&](const QString& folder) {
            f.Dir1->setFocus();
            // Moves down to the wanted folder with at most 10 key presses, so a folder that is not
            // listed cannot make the loop run forever.
            for (int i = 0; i < 10 && f.Dir1->highlighted() != folder; ++i) QTest::keyClick(f.Dir1, Qt::Key_Down);
            QTest::keyClick(f.Dir1, Qt::Key_Return);
        };
        openFolder(locked);
        // Refused means two things: the message names the folder, and the directory list has
        // stayed where it was.
        const bool folderTold = f.Label4->text() == QStringLiteral("The folder \"locked\" cannot be opened.") &&
                                f.Dir1->path() == pictures_;
        openFolder(open);
        // The readable a.bmp is still listed, and only secret.bmp is left out and counted.
        const bool fileTold = f.Label4->text() == QStringLiteral("1 file here cannot be read and is not listed.") &&
                              f.File1->ListCount() == 1;
        if (!folderTold || !fileTold) std::fprintf(stderr, "status line: %s\n", qPrintable(f.Label4->text()));
        return folderTold && fileTold;
    });
    EXPECT_TRUE(held);
}

TEST_F(SetupWindow, EscapeDoesNotCloseAndAWindowCloseCountsAsCancel) {
    writeEverything();
    const auto before = files();
    frmSetup& f = open();
    // Makes a change that would show up in the files if closing the window saved it.
    click(f.Check3D1);
    QTest::keyClick(f.cmdOK, Qt::Key_Escape);
    EXPECT_TRUE(f.isVisible());
    // Closes the window as its frame would, without a button, and must end like CANCEL: rejected,
    // with the files as before.
    f.close();
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.result(), QDialog::Rejected);
    EXPECT_EQ(files(), before);
}

TEST_F(SetupWindow, AFailedSaveKeepsTheWindowOpen) {
    writeEverything();
    frmSetup& f = open();
    // A directory takes the place of the settings file. Opening it for writing fails even for a
    // user with full rights, so the save fails reliably.
    QFile ini(state_.AppDir + morlo::core::kSettingsFile);
    ASSERT_TRUE(ini.remove());
    ASSERT_TRUE(QDir().mkpath(ini.fileName()));
    click(f.cmdOK);
    // The user's changes exist only in this window's state, so it stays open after the warning and
    // OK can be tried again.
    EXPECT_TRUE(f.isVisible());
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].icon, platform::forms::Icon::Exclamation);
}

}  // namespace
}  // namespace morlo::setup::testing
