// Playlist editing in the setup window: the buttons and Ctrl keys on the list, their
// confirmations, what the table and the list show afterwards, and the thumbnail.
#include "setup_fixture.h"

#include "platform/forms/file_list_box.h"
#include "saver/setup/frm_add.h"
#include "saver/setup/frm_prev.h"
#include "platform/forms/panel_3d.h"

#include <QLabel>
#include <QPushButton>
#include <functional>

namespace morlo::setup::testing {
namespace {

using platform::forms::Buttons;
using platform::forms::Icon;

// One expected message box. The title also picks the other expectations: a filled one stands for a
// question with default button 1, an empty one for a box with the default title, no icon and
// default button 0.
struct Ask {
    QString title;
    QString text;
};

// One scenario of the command table: the state the window opens on, the command, the answers
// queued for its boxes, and what must hold afterwards. An empty `asked` is a check too, since the
// number of boxes is compared.
struct CommandRow {
    const char* name;
    QStringList list;
    // Zero-based, with -1 for no selected entry.
    int listPos;
    std::function<void(frmSetup&)> command;
    std::vector<Answer> answers;
    QStringList listAfter;
    int listPosAfter;
    // Either the one-based position, so that `listPosAfter` 3 goes with "4", or the number of
    // entries in words, which ends in a blank that belongs to the expected text.
    QString label;
    std::vector<Ask> asked;  // Yes/No confirmations, or an OK box when the title is empty
};

void keyOnList(frmSetup& f, Qt::Key key, Qt::KeyboardModifiers mods = Qt::ControlModifier) {
    QTest::keyClick(f.List2, key, mods);
}

// Answers the add-image dialog that `command` opens: clicks `name` in its file list
// and OK, or Cancel when `name` is empty.
void answerAdd(const QString& name, const std::function<void()>& command) {
    // `whenModal` tells whether the dialog came up, so a command that opens nothing fails here.
    // The handler has to finish with Cancel or OK, because the command is still inside the modal
    // dialog while the handler runs.
    EXPECT_TRUE(whenModal<frmAdd>(command, [&](frmAdd& add) {
        if (name.isEmpty()) {
            QTest::mouseClick(add.Command3D1, Qt::LeftButton);
            return;
        }
        // The name must match one row exactly. The ASSERT returns from this lambda only, not from
        // the test that called `answerAdd`.
        const auto found = add.File1->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        // A list view gets its mouse events through the viewport, and `visualItemRect` is given in
        // viewport coordinates, so the two fit together without mapping.
        QTest::mouseClick(add.File1->viewport(), Qt::LeftButton, {}, add.File1->visualItemRect(found[0]).center());
        QTest::mouseClick(add.cmdOK, Qt::LeftButton);
    }));
}

const QStringList kABC{QStringLiteral("A.bmp"), QStringLiteral("B.bmp"), QStringLiteral("C.bmp")};

class SetupPlaylist : public SetupTest {
protected:
    // Opens the window in playlist mode on the given names. The playlist, the mode and the
    // position are put into `state_` before `open()`, so the window starts from them rather than
    // being switched over later.
    frmSetup& openPlaylist(const QStringList& names, int listPos) {
        playlist(names);
        state_.settings.ShowType = QStringLiteral("Lst");
        state_.ListPos = listPos;
        return open();
    }
};

// The rows share `state_` and `boxes_` but not the window: the loop sets up both anew, opens a
// form, runs the command, compares and then destroys the form.
TEST_F(SetupPlaylist, CommandsChangeTheTableAndTheList) {
    const CommandRow table[] = {
        {"add after the last",
         kABC,
         2,
         [](frmSetup& f) {
             // Position 2 is the last of three entries, so the new one lands at index 3 and the
             // label reads "4".
             answerAdd(QStringLiteral("new.bmp"), [&f] { SetupTest::click(f.cmdAdd); });
         },
         {},
         kABC + QStringList{QStringLiteral("new.bmp")},
         3,
         QStringLiteral("4"),
         {}},
        {"add after entry 2 by Ctrl+A",
         kABC + QStringList{QStringLiteral("D.bmp")},
         2,
         [](frmSetup& f) {
             // The new entry goes directly behind the selected one: with C.bmp selected at index
             // 2, new.bmp takes index 3 and D.bmp moves on to 4.
             answerAdd(QStringLiteral("new.bmp"), [&f] { keyOnList(f, Qt::Key_A); });
         },
         {},
         {QStringLiteral("A.bmp"), QStringLiteral("B.bmp"), QStringLiteral("C.bmp"), QStringLiteral("new.bmp"),
          QStringLiteral("D.bmp")},
         3,
         QStringLiteral("4"),
         {}},
        {"add to an empty playlist by a double click",
         {},
         -1,
         [](frmSetup& f) {
             // An empty list has no row whose rectangle could be asked for, so the double click
             // goes to a fixed point in the blank viewport.
             answerAdd(QStringLiteral("new.bmp"),
                       [&f] { QTest::mouseDClick(f.List2->viewport(), Qt::LeftButton, {}, QPoint(10, 10)); });
         },
         {},
         {QStringLiteral("new.bmp")},
         0,
         QStringLiteral("1"),
         {}},
        {"add cancelled",
         kABC,
         0,
         [](frmSetup& f) {
             // The empty name makes `answerAdd` press Cancel. The entries stay, yet the label is
             // expected to show the position "1" and not the number of entries.
             answerAdd(QString(), [&f] { SetupTest::click(f.cmdAdd); });
         },
         {},
         kABC,
         0,
         QStringLiteral("1"),
         {}},
        {"remove the only entry",
         {QStringLiteral("A.bmp")},
         0,
         [](frmSetup& f) { keyOnList(f, Qt::Key_X); },
         {Answer::Yes},
         {},
         -1,
         QStringLiteral("0 images in list. "),
         {{QStringLiteral("Delete List Item"), QStringLiteral("Are you sure you want to remove \"A.bmp\"")}}},
        {"remove with none selected proposes the last",
         kABC,
         -1,
         [](frmSetup& f) { SetupTest::click(f.cmdRemove); },
         {Answer::No},
         kABC,
         2,
         QStringLiteral("3"),
         {{QStringLiteral("Delete List Item"), QStringLiteral("Are you sure you want to remove \"C.bmp\"")}}},
        {"remove after a Ctrl+click on the selected row asks about that row",
         kABC,
         0,
         [](frmSetup& f) {
             // In Qt's single selection a Ctrl+click on the selected row normally deselects it.
             // Remove would then find nothing selected and propose the last entry, C.bmp, as in
             // the row above, instead of A.bmp.
             QTest::mouseClick(f.List2->viewport(), Qt::LeftButton, Qt::ControlModifier,
                               f.List2->visualItemRect(f.List2->item(0)).center());
             EXPECT_EQ(f.List2->selectedItems().size(), 1) << "the row stays selected";
             SetupTest::click(f.cmdRemove);
         },
         {Answer::No},
         kABC,
         0,
         QStringLiteral("1"),
         {{QStringLiteral("Delete List Item"), QStringLiteral("Are you sure you want to remove \"A.bmp\"")}}},
        {"remove answered by the default button keeps the entry",
         kABC,
         1,
         [](frmSetup& f) { SetupTest::click(f.cmdRemove); },
         {},
         kABC,
         1,
         QStringLiteral("3 images in list. "),
         {{QStringLiteral("Delete List Item"), QStringLiteral("Are you sure you want to remove \"B.bmp\"")}}},
        {"paste A over B",
         kABC,
         0,
         [](frmSetup& f) {
             // Copy takes the row selected at that moment, so the selection may move on before the
             // paste. Pasting overwrites the target instead of inserting: A, B, C becomes A, A, C
             // and the count stays 3.
             keyOnList(f, Qt::Key_C);
             SetupTest::clickRow(f.List2, 1);
             keyOnList(f, Qt::Key_V);
         },
         {Answer::Yes},
         {QStringLiteral("A.bmp"), QStringLiteral("A.bmp"), QStringLiteral("C.bmp")},
         1,
         QStringLiteral("3 images in list. "),
         {{QStringLiteral("Paste List Item"), QStringLiteral("Are you sure you want to paste A.bmp into B.bmp")}}},
        {"copy and paste by the buttons, answered No",
         kABC,
         2,
         [](frmSetup& f) {
             // The question names the copied entry first and the target second. After No the label
             // still shows "1", the position from the click on row 0, because nothing was
             // replaced.
             SetupTest::click(f.cmdCopy);
             SetupTest::clickRow(f.List2, 0);
             SetupTest::click(f.cmdPaste);
         },
         {Answer::No},
         kABC,
         0,
         QStringLiteral("1"),
         {{QStringLiteral("Paste List Item"), QStringLiteral("Are you sure you want to paste C.bmp into A.bmp")}}},
        {"paste before any copy",
         kABC,
         1,
         [](frmSetup& f) { keyOnList(f, Qt::Key_V); },
         {},
         kABC,
         1,
         QStringLiteral("3 images in list. "),
         {{QString(), QStringLiteral("Nothing to Paste!")}}},
        {"clear the list",
         kABC,
         1,
         [](frmSetup& f) { SetupTest::click(f.cmdClear); },
         {Answer::Yes},
         {},
         -1,
         QStringLiteral("0 images in list. "),
         {{QStringLiteral("Clear Playlist"), QStringLiteral("Are you sure you want to erase the playlist?")}}},
        {"clear answered No",
         kABC,
         1,
         [](frmSetup& f) { SetupTest::click(f.cmdClear); },
         {Answer::No},
         kABC,
         1,
         QStringLiteral("3 images in list. "),
         {{QStringLiteral("Clear Playlist"), QStringLiteral("Are you sure you want to erase the playlist?")}}},
        {"lower-case and shifted letters with Ctrl",
         kABC,
         0,
         [](frmSetup& f) {
             // This is the `char` overload of `keyClick`, which sends the small letter, while
             // `keyOnList` passes a `Qt::Key`.
             QTest::keyClick(f.List2, 'c', Qt::ControlModifier);
             SetupTest::clickRow(f.List2, 2);
             // Shift held along with Ctrl must not keep the paste from running; A.bmp goes into
             // the third entry.
             keyOnList(f, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
         },
         {Answer::Yes},
         {QStringLiteral("A.bmp"), QStringLiteral("B.bmp"), QStringLiteral("A.bmp")},
         2,
         QStringLiteral("3 images in list. "),
         {{QStringLiteral("Paste List Item"), QStringLiteral("Are you sure you want to paste A.bmp into C.bmp")}}},
        {"function and keypad keys with Ctrl run nothing, letters without Ctrl neither",
         kABC,
         1,
         [](frmSetup& f) {
             // Only a letter together with Ctrl counts as a command. With `asked` empty, a
             // confirmation raised by one of these keys would fail the row even though the entries
             // stayed the same.
             keyOnList(f, Qt::Key_F3);
             keyOnList(f, Qt::Key_5, Qt::ControlModifier | Qt::KeypadModifier);
             keyOnList(f, Qt::Key_X, Qt::NoModifier);
         },
         {},
         kABC,
         1,
         QStringLiteral("3 images in list. "),
         {}},
        {"copy, paste and remove on an empty playlist change nothing",
         {},
         0,
         [](frmSetup& f) {
             // Nothing is asked when there is no entry to act on. The row starts with `listPos` 0,
             // which points at no entry of an empty list, and expects it to end as -1.
             SetupTest::click(f.cmdCopy);
             SetupTest::click(f.cmdRemove);
             keyOnList(f, Qt::Key_X);
         },
         {},
         {},
         -1,
         QStringLiteral("0 images in list. "),
         {}},
    };
    for (const CommandRow& row : table) {
        SCOPED_TRACE(row.name);
        // Boxes recorded for the previous row must go first, because the size and indexes checked
        // below refer to this row alone.
        boxes_.clear();
        boxes_.answers.assign(row.answers.begin(), row.answers.end());
        // `answerAdd` asserts that new.bmp is listed exactly once, so the picture is written and
        // `LastPath` set to its folder before the command runs.
        picture(QStringLiteral("new.bmp"));
        state_.settings.LastPath = pictures_;
        frmSetup& f = openPlaylist(row.list, row.listPos);
        row.command(f);
        // The names are checked in the table and in the list widget, and the position in `state_`
        // and in the widget, because a command has to keep both sides in step.
        EXPECT_EQ(playlistNames(), row.listAfter);
        EXPECT_EQ(rows(f.List2), row.listAfter);
        EXPECT_EQ(state_.ListPos, row.listPosAfter);
        EXPECT_EQ(f.List2->ListIndex(), row.listPosAfter);
        EXPECT_EQ(f.Label1->text(), row.label);
        // The sizes have to agree before the loop indexes `boxes_` by the positions of `asked`. A
        // mismatch ends the whole test, so later rows are not run.
        ASSERT_EQ(boxes_.size(), row.asked.size());
        for (std::size_t i = 0; i < row.asked.size(); ++i) {
            const bool question = !row.asked[i].title.isEmpty();
            EXPECT_EQ(boxes_[i].text, row.asked[i].text);
            EXPECT_EQ(boxes_[i].title, question ? row.asked[i].title : platform::forms::kDefaultTitle);
            EXPECT_EQ(boxes_[i].buttons, question ? Buttons::YesNo : Buttons::Ok);
            EXPECT_EQ(boxes_[i].icon, question ? Icon::Question : Icon::None);
            // Button 1 is the choice that keeps things as they are: the row without a queued
            // answer gets this default and B.bmp stays in the list.
            EXPECT_EQ(boxes_[i].defaultButton, question ? 1 : 0);
        }
        // The window goes before the next row rewrites `state_` and opens another one on it.
        form_.reset();
    }
}

// The copy comes first so that there is something to paste. Otherwise the "Nothing to Paste!" box
// could appear, and the test would not show how an empty playlist is handled.
TEST_F(SetupPlaylist, PasteOnAnEmptyPlaylistChangesNothing) {
    frmSetup& f = openPlaylist(kABC, 0);
    keyOnList(f, Qt::Key_C);
    boxes_.answers = {Answer::Yes};
    click(f.cmdClear);
    ASSERT_TRUE(playlistNames().isEmpty());
    // Drops the record of the clear confirmation, so that `empty()` below speaks for the paste
    // alone.
    boxes_.clear();
    keyOnList(f, Qt::Key_V);
    EXPECT_TRUE(boxes_.empty());
    EXPECT_TRUE(playlistNames().isEmpty());
    EXPECT_EQ(state_.ListPos, -1);
}

// Records belong to a position, not to a picture. When C.bmp at index 2 is removed, D.bmp moves to
// index 2 and from then on has the record that C.bmp had, while the records themselves do not
// move.
TEST_F(SetupPlaylist, RemovingEntryTwoOfFiveKeepsPerSlideRecordsByPosition) {
    const QStringList five{QStringLiteral("A.bmp"), QStringLiteral("B.bmp"), QStringLiteral("C.bmp"),
                           QStringLiteral("D.bmp"), QStringLiteral("E.bmp")};
    auto& t = state_.tables;
    for (int i = 0; i < 5; ++i) {
        // The values differ from slide to slide, for example "3", "s2.wav" and "text 2" at index
        // 2. Equal records would hide a shift by one position.
        t.SlideTransitions.setRecord(i, {QString::number(i + 1), QStringLiteral("100"), QStringLiteral("4"),
                                         QStringLiteral("False")});
        t.SlideSounds.setRecord(i, {pictures_, QStringLiteral("s%1.wav").arg(i)});
        t.SlideOverlays.setRecord(i, {QStringLiteral("text %1").arg(i), QStringLiteral("Arial"), QStringLiteral("0"),
                                      QStringLiteral("12"), QStringLiteral("Center"), QString(), QString()});
    }
    // `t` refers to the live tables, but `auto` without a reference makes this a copy, which the
    // removal cannot change.
    const auto before = t;
    boxes_.answers = {Answer::Yes};
    frmSetup& f = openPlaylist(five, 0);
    clickRow(f.List2, 2);
    click(f.cmdRemove);
    EXPECT_EQ(playlistNames(), (QStringList{QStringLiteral("A.bmp"), QStringLiteral("B.bmp"), QStringLiteral("D.bmp"),
                                            QStringLiteral("E.bmp")}));
    // The position stays 2 and now means D.bmp, the entry that moved up.
    EXPECT_EQ(state_.ListPos, 2);
    EXPECT_EQ(f.Label1->text(), QStringLiteral("4 images in list. "));
    // Runs to 5 although four entries are left, so the record at index 4 must survive without an
    // entry of its own.
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(t.SlideTransitions.record(i), before.SlideTransitions.record(i));
        EXPECT_EQ(t.SlideSounds.record(i), before.SlideSounds.record(i));
        EXPECT_EQ(t.SlideOverlays.record(i), before.SlideOverlays.record(i));
    }
}

TEST_F(SetupPlaylist, ClickingARowShowsItsPosition) {
    frmSetup& f = openPlaylist(kABC, 0);
    clickRow(f.List2, 2);
    EXPECT_EQ(state_.ListPos, 2);
    EXPECT_EQ(f.Label1->text(), QStringLiteral("3"));
    EXPECT_EQ(f.PreviewFile, QDir(pictures_).filePath(QStringLiteral("C.bmp")));
    // Moving by the keyboard must update the position and the label just as a click does: 2 goes
    // to 1, shown as "2".
    QTest::keyClick(f.List2, Qt::Key_Up);
    EXPECT_EQ(state_.ListPos, 1);
    EXPECT_EQ(f.Label1->text(), QStringLiteral("2"));
}

TEST_F(SetupPlaylist, RightClickShowsTheSelectedEntrysThumbnailUntilTheMouseMovesOverTheList) {
    playlist(kABC);
    // Writes B.bmp with a known size of 60 by 30, from which the thumbnail size below is derived.
    picture(QStringLiteral("B.bmp"), 60, 30);
    state_.settings.ShowType = QStringLiteral("Lst");
    frmSetup& f = open();
    clickRow(f.List2, 1);
    // Points at row 2 while row 1 is selected. The right click must leave the selection alone, so
    // the thumbnail is B.bmp's although the pointer is on C.bmp.
    const QPoint at = f.List2->visualItemRect(f.List2->item(2)).center();
    QTest::mousePress(f.List2->viewport(), Qt::RightButton, {}, at);
    QTest::mouseRelease(f.List2->viewport(), Qt::RightButton, {}, at);
    EXPECT_EQ(f.List2->ListIndex(), 1);
    ASSERT_TRUE(f.Panel3D5->isVisible());
    // The panel is expected at the pointer in coordinates of the list, so the viewport's offset
    // inside the list's frame is added by `mapTo`.
    const QPoint inList = f.List2->viewport()->mapTo(f.List2, at);
    EXPECT_EQ(f.Panel3D5->pos(), inList);
    // The width is 116 and the height keeps the proportions: 116 * 30 / 60 = 58. The panel is 8
    // higher than its picture.
    EXPECT_EQ(f.Image1->size(), QSize(116, 58));
    EXPECT_EQ(f.Panel3D5->height(), 58 + 8);
    QTest::mouseMove(f.List2->viewport(), QPoint(5, f.List2->viewport()->height() - 5));
    EXPECT_FALSE(f.Panel3D5->isVisible());
}

TEST_F(SetupPlaylist, ThumbnailHidesOnAClickOnItAndWhenTheListTakesTheFocus) {
    frmSetup& f = openPlaylist(kABC, 0);
    clickRow(f.List2, 0);
    QTest::mouseClick(f.List2->viewport(), Qt::RightButton, {}, QPoint(5, 5));
    ASSERT_TRUE(f.Panel3D5->isVisible());
    QTest::mouseClick(f.Image1, Qt::LeftButton);
    EXPECT_FALSE(f.Panel3D5->isVisible());

    // The thumbnail is brought up again for each way of hiding it, with an ASSERT first, since a
    // panel that never showed would pass the check that follows.
    QTest::mouseClick(f.List2->viewport(), Qt::RightButton, {}, QPoint(5, 5));
    ASSERT_TRUE(f.Panel3D5->isVisible());
    // Tab away and Backtab back, so that the list gains the focus anew; the right click alone
    // leaves the panel visible.
    QTest::keyClick(f.List2, Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    ASSERT_EQ(QApplication::focusWidget(), f.List2);
    EXPECT_FALSE(f.Panel3D5->isVisible());

    QTest::mouseClick(f.List2->viewport(), Qt::RightButton, {}, QPoint(5, 5));
    ASSERT_TRUE(f.Panel3D5->isVisible());
    QTest::mouseMove(f.Image1, f.Image1->rect().center());
    EXPECT_FALSE(f.Panel3D5->isVisible()) << "moving over the picture is moving over its panel";
}

TEST_F(SetupPlaylist, RightClickInTheFileListPlacesTheThumbnailLeftOfThePointer) {
    picture(QStringLiteral("wide.bmp"), 80, 20);
    frmSetup& f = open();
    clickRow(f.File1, 0);
    QTest::mouseClick(f.File1->viewport(), Qt::RightButton, {}, QPoint(90, 10));
    ASSERT_TRUE(f.Panel3D5->isVisible());
    const QPoint inList = f.File1->viewport()->mapTo(f.File1, QPoint(90, 10));
    // With a frame one pixel wide, the point (90, 10) becomes (91, 11) in the list. Then x is
    // (2280 + 1365 - 1000) / 15 = 176 and y is (405 + 165) / 15 = 38, both in integer division.
    // The 1000 is what shifts the panel left.
    EXPECT_EQ(f.Panel3D5->pos(), QPoint((2280 + inList.x() * 15 - 1000) / 15, (405 + inList.y() * 15) / 15));
    // 80 by 20 scaled to a width of 116 gives 116 * 20 / 80 = 29.
    EXPECT_EQ(f.Image1->size(), QSize(116, 29));
}

TEST_F(SetupPlaylist, DoubleClickInTheFileListPreviewsThePicture) {
    const QString one = picture(QStringLiteral("one.bmp"));
    frmSetup& f = open();
    // The preview is modal, so Escape is sent from the handler. It must close the preview only,
    // which is why the setup window is checked for being visible afterwards.
    EXPECT_TRUE(whenModal<frmPrev>(
        [&] {
            QTest::mouseDClick(f.File1->viewport(), Qt::LeftButton, {}, f.File1->visualItemRect(f.File1->item(0)).center());
        },
        [](frmPrev& prev) { QTest::keyClick(&prev, Qt::Key_Escape); }));
    EXPECT_EQ(f.PreviewFile, one);
    EXPECT_TRUE(f.isVisible());
}

TEST_F(SetupPlaylist, NoThumbnailForAPictureThatCannotBeLoaded) {
    frmSetup& f = openPlaylist(kABC, 0);
    // The file goes after the window has opened, so the entry is still in the list and selected
    // when its picture can no longer be loaded.
    QFile::remove(QDir(pictures_).filePath(QStringLiteral("A.bmp")));
    QTest::mouseClick(f.List2->viewport(), Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_FALSE(f.Panel3D5->isVisible());
}

}  // namespace
}  // namespace morlo::setup::testing
