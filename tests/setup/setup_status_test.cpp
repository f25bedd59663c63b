// The setup window's status line and F1: what a control's focus or the mouse over it
// writes into `Label4`, and which help topic F1 opens.
#include "setup_fixture.h"

#include "platform/forms/dir_list.h"
#include "platform/forms/drive_list.h"
#include "platform/forms/file_list_box.h"
#include "platform/forms/panel_3d.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <functional>

namespace morlo::setup::testing {
namespace {

// Kept apart because not all texts carry it: the speed text and the one for `cmdClear` are
// expected without it.
const QString kSuffix = QStringLiteral("  - For More Help, Press F1.");
const QString kSpeed = QStringLiteral(
    "Image swap speed in milliseconds.  Note : The size of a picture will affect actual loading time.");
// Expected both from the mode list and from the panel `Panel3D3`, so the two must not drift apart.
const QString kMode = QStringLiteral(
    "Sequential steps through all images in the current directory alphabetically, Random shows the images in "
    "random order, and Playlist lets you create a playback list.");

enum class By { Focus, Mouse };

// The control is given as a function because the loop opens a new window per row, and its widgets
// do not exist when the table is built.
struct StatusRow {
    const char* name;
    const char* showType;
    std::function<QWidget*(frmSetup&)> control;
    By by;
    QString expected;
};

class SetupStatus : public SetupTest {
protected:
    // Brings the focus or the mouse to a control. Focus goes by way of `tabTo`, so the control has
    // to be enabled and reachable by Tab.
    void reach(QWidget* control, By by) {
        if (by == By::Focus) {
            tabTo(control);
            return;
        }
        // Lists and other scroll areas get the mouse on their viewport. For a label or a button
        // the cast gives null and the control itself is the target.
        auto* area = qobject_cast<QAbstractScrollArea*>(control);
        QWidget* target = area ? area->viewport() : control;
        QTest::mouseMove(target, QPoint(3, 3));
    }
};

TEST_F(SetupStatus, FocusAndMouseWriteTheControlsText) {
    const StatusRow rows[] = {
        {"cmdOK mouse", "Seq", [](frmSetup& f) { return f.cmdOK; }, By::Mouse,
         QStringLiteral("Save settings and end setup.") + kSuffix},
        {"CmdCancel focus", "Seq", [](frmSetup& f) { return f.CmdCancel; }, By::Focus,
         QStringLiteral("End setup without saving settings.") + kSuffix},
        {"Dir1 focus", "Seq", [](frmSetup& f) { return f.Dir1; }, By::Focus,
         QStringLiteral("Selects the path to image files.  The playback directory is not actually changed until "
                        "you click on a file in the file list.") +
             kSuffix},
        {"File1 mouse", "Seq", [](frmSetup& f) { return f.File1; }, By::Mouse,
         QStringLiteral("List of available pictures (.BMP and .WMF) in the selected directory.  Right click to show "
                        "a thumbnail image.  Double click to show a full screen preview.") +
             kSuffix},
        {"Label1 mouse", "Seq", [](frmSetup& f) { return f.Label1; }, By::Mouse,
         QStringLiteral("Selected image file(s).") + kSuffix},
        {"List1 focus", "Seq", [](frmSetup& f) { return f.List1; }, By::Focus, kMode + kSuffix},
        {"Panel3D3 mouse", "Seq", [](frmSetup& f) { return f.Panel3D3; }, By::Mouse, kMode + kSuffix},
        {"HScroll2 focus", "Seq", [](frmSetup& f) { return f.HScroll2; }, By::Focus, kSpeed},
        {"Frame3D2 mouse", "Seq", [](frmSetup& f) { return f.Frame3D2; }, By::Mouse, kSpeed},
        {"Label3 mouse", "Seq", [](frmSetup& f) { return f.Label3; }, By::Mouse, kSpeed},
        {"Check3D4 focus", "Seq", [](frmSetup& f) { return f.Check3D4; }, By::Focus,
         QStringLiteral("Enables Wave audio playback.  To use, an audio device must be set up in window's \"control "
                        "panel \\ drivers\" configuration.") +
             kSuffix},
        {"cmdSetPwd focus", "Seq", [](frmSetup& f) { return f.cmdSetPwd; }, By::Focus,
         QStringLiteral("Set Password.") + kSuffix},
        {"cmdSetPwd mouse", "Seq", [](frmSetup& f) { return f.cmdSetPwd; }, By::Mouse,
         QStringLiteral("Set Password.") + kSuffix},
        {"List2 focus", "Lst", [](frmSetup& f) { return f.List2; }, By::Focus,
         QStringLiteral("To add a picture, double click or use the ADD button.  Copy, paste, and remove items with "
                        "Ctrl+C, Ctrl+V and Ctrl+X.  Right click to show a thumbnail image.") +
             kSuffix},
        {"cmdAdd mouse", "Lst", [](frmSetup& f) { return f.cmdAdd; }, By::Mouse,
         QStringLiteral("Add an image to the list below the selected image.  You can also use \"Ctrl+A\"") + kSuffix},
        {"cmdClear focus", "Lst", [](frmSetup& f) { return f.cmdClear; }, By::Focus,
         QStringLiteral("Erase the contents of the playlist")},
        {"cmdClear mouse", "Lst", [](frmSetup& f) { return f.cmdClear; }, By::Mouse,
         QStringLiteral("Erase the contents of the playlist")},
    };
    for (const StatusRow& row : rows) {
        SCOPED_TRACE(row.name);
        // The mode decides which controls can be reached: the rows for `List2`, `cmdAdd` and
        // `cmdClear` use "Lst", the others "Seq".
        state_.settings.ShowType = QString::fromLatin1(row.showType);
        // "-1" switches the password on. Without it `cmdSetPwd` would be disabled and could not
        // take the focus.
        state_.settings.PwdEnabled = QStringLiteral("-1");
        playlist({QStringLiteral("a.bmp")});
        frmSetup& f = open();
        reach(row.control(f), row.by);
        EXPECT_EQ(f.Label4->text(), row.expected);
        // A new window per row also keeps a text left by the previous control from passing for
        // this one's.
        form_.reset();
    }
}

// The button's text is put there first, and then the mouse visits controls that have none of their
// own. They must neither replace the text nor clear it.
TEST_F(SetupStatus, QuietControlsKeepTheLastText) {
    frmSetup& f = open();
    QTest::mouseMove(f.cmdOK, QPoint(3, 3));
    const QString okText = f.Label4->text();
    // Without this, a status line that is never written would pass, as two empty texts are equal.
    ASSERT_FALSE(okText.isEmpty());
    QTest::mouseMove(f.Drive1, QPoint(3, 3));
    QTest::mouseMove(f.Label4, QPoint(3, 3));
    QTest::mouseMove(f.Panel3D6, QPoint(2, 2));
    QTest::mouseMove(f.Frame3D8, QPoint(2, 30));
    EXPECT_EQ(f.Label4->text(), okText);
}

TEST_F(SetupStatus, F1OpensTheFocusedControlsTopicElseTheContents) {
    struct Row {
        const char* name;
        std::function<QWidget*(frmSetup&)> control;
        // 0 is what controls without a topic of their own give, which opens the contents.
        int context;
    };
    const Row rows[] = {
        {"File1", [](frmSetup& f) { return f.File1; }, 18},
        {"List1", [](frmSetup& f) { return f.List1; }, 10},
        {"Check3D4", [](frmSetup& f) { return f.Check3D4; }, 7},
        {"cmdSetMidi", [](frmSetup& f) { return f.cmdSetMidi; }, 9},
        {"ChkPwdEnabled", [](frmSetup& f) { return f.ChkPwdEnabled; }, 16},
        {"cmdOK", [](frmSetup& f) { return f.cmdOK; }, 0},
        {"Dir1", [](frmSetup& f) { return f.Dir1; }, 0},
    };
    // Enables `cmdSetMidi`, which `tabTo` could not reach otherwise.
    state_.settings.UseMidi = QStringLiteral("True");
    frmSetup& f = open();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The window is shared by the rows, so the calls recorded for the row before are dropped;
        // exactly one is expected per key press.
        helps_.clear();
        tabTo(row.control(f));
        // The key goes to whatever has the focus, as a real key press would, so the topic has to
        // follow from the focus.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
        ASSERT_EQ(helps_.size(), 1u);
        EXPECT_EQ(helps_[0].context, row.context);
        EXPECT_EQ(helps_[0].file, state_.HelpFile);
    }
}

TEST_F(SetupStatus, ModePanelShowsAFocusCueWhileTheModeListHasTheFocus) {
    frmSetup& f = open();
    // Grabs the top 16 pixels over the whole width of the panel. Changes further down, such as the
    // selected row of the list, stay out of the comparison.
    const auto caption = [&] { return f.Panel3D3->grab(QRect(0, 0, f.Panel3D3->width(), 16)).toImage(); };
    const QImage without = caption();
    clickRow(f.List1, 0);
    EXPECT_TRUE(f.Panel3D3->focusCue());
    EXPECT_NE(caption(), without) << "a click into the list draws the cue, no Tab needed";
    QTest::keyClick(f.List1, Qt::Key_Tab);
    EXPECT_FALSE(f.Panel3D3->focusCue());
    // The strip must match the first picture again pixel for pixel, so nothing of the cue may be
    // left behind.
    EXPECT_EQ(caption(), without);
    // Coming back by Tab has to show the cue just as the click did.
    tabTo(f.List1);
    EXPECT_TRUE(f.Panel3D3->focusCue());
}

}  // namespace
}  // namespace morlo::setup::testing
