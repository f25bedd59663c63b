// Playlist edits as the setup runs them: the edit, then ValidatePlaylist and the
// refill. Each case starts from a list of pictures that exist on disk and checks the
// list, ListPos and ValidCount after, and that the per-slide tables stayed by position.
#include "saver/core/data_files.h"
#include "saver/core/playlist_edit.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include <gtest/gtest.h>

namespace {

using namespace morlo::core;

// Holds the working directory and the builders for the cases. Every entry a case uses points into
// `dir`, so whether a file still exists there decides what validation keeps.
class PlaylistEdit : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed ASSERT here ends SetUp and gtest then skips the test body, so no case runs
        // against a directory that was never made.
        ASSERT_TRUE(dir.isValid());
        for (const char* n : {"A.bmp", "B.bmp", "C.bmp", "D.bmp", "E.bmp", "X.bmp"}) {
            QFile f(dir.filePath(n));
            // Opening for writing is enough to create the file. The pictures stay at zero bytes,
            // so the cases depend on a file being there and not on its content.
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
    }

    // A state whose playlist holds `names` and whose per-slide tables say "slide i".
    AppState stateWith(const QStringList& names, int listPos) {
        AppState s;
        s.tables.PlayList.reset();
        for (int i = 0; i < names.size(); ++i) s.tables.PlayList.setRecord(i, {dir.path(), names[i]});
        // Asks for the row just past the last name, index 3 for three names, so that the table
        // starts in the shape the cases expect afterwards: upper() equal to the number of entries.
        s.tables.PlayList.ensure(static_cast<int>(names.size()));
        s.ValidCount = static_cast<int>(names.size());
        // Fills six rows however short the playlist is, which covers the longest list here (five
        // entries) and a row beyond it. The index is in the text, so a table that moved along with
        // a removal of row 2 would show "slide 3" there.
        for (int i = 0; i < 6; ++i) {
            const QString tag = QStringLiteral("slide %1").arg(i);
            s.tables.SlideTransitions.setRecord(i, {tag, "", "", ""});
            s.tables.SlideSounds.setRecord(i, {tag, ""});
            s.tables.SlideOverlays.setRecord(i, {tag, "", "", "", "", "", ""});
        }
        // Stored as given, with no cut to the list: the cases pass -1 and even 5 for a list of
        // one.
        s.ListPos = listPos;
        return s;
    }

    // Uses the same directory as stateWith, so the result compares equal to a listed entry and its
    // file is found by validation.
    PlaylistEntry entry(const char* name) const { return {dir.path(), name}; }

    QTemporaryDir dir;
};

// One row of the table. `listPos` holds before the command, `changed` is what the command returns,
// and `after` and `listPosAfter` hold only once validation and refill have run.
struct Case {
    const char* what;
    QStringList before;
    int listPos;
    // Both entries are handed in at the call because they carry the fixture's temporary path. A
    // command takes the one it needs and ignores the other.
    std::function<bool(AppState&, const PlaylistEntry& x, const PlaylistEntry& a)> command;
    bool changed;
    QStringList after;
    int listPosAfter;
};

TEST_F(PlaylistEdit, CommandsThenValidateAndRefill) {
    // insertAfterListPos is called for its effect alone, so the wrapper answers true to fit the
    // signature shared with the commands that can refuse.
    const auto insert = [](AppState& s, const PlaylistEntry& x, const PlaylistEntry&) {
        insertAfterListPos(s, x);
        return true;
    };
    // The inner lambda must copy `row`: the outer parameter is gone by the time the command runs.
    const auto removeAt = [](int row) { return [row](AppState& s, auto&, auto&) { return removeEntry(s, row); }; };
    const auto pasteAAt = [](int row) {
        return [row](AppState& s, const PlaylistEntry&, const PlaylistEntry& a) { return pasteEntry(s, row, a); };
    };
    const auto clear = [](AppState& s, auto&, auto&) {
        clearPlaylist(s);
        return true;
    };
    // Rows count from 0. Removing row 2 of five leaves ListPos at 2, now on D.bmp; removing the
    // last of three moves it from 2 to 1; removing the only entry leaves -1. An insert leaves
    // ListPos where it was, even at -1, where the new entry becomes the first.
    const Case cases[] = {
        {"remove the only entry", {"A.bmp"}, 0, removeAt(0), true, {}, -1},
        {"remove entry 2 of 5", {"A.bmp", "B.bmp", "C.bmp", "D.bmp", "E.bmp"}, 2, removeAt(2), true,
         {"A.bmp", "B.bmp", "D.bmp", "E.bmp"}, 2},
        {"remove the last", {"A.bmp", "B.bmp", "C.bmp"}, 2, removeAt(2), true, {"A.bmp", "B.bmp"}, 1},
        {"remove on an empty list", {}, -1, removeAt(-1), false, {}, -1},
        {"remove past the entries", {"A.bmp"}, 0, removeAt(1), false, {"A.bmp"}, 0},
        {"add after the last", {"A.bmp", "B.bmp", "C.bmp"}, 2, insert, true, {"A.bmp", "B.bmp", "C.bmp", "X.bmp"}, 2},
        {"add after entry 2", {"A.bmp", "B.bmp", "C.bmp", "D.bmp"}, 2, insert, true,
         {"A.bmp", "B.bmp", "C.bmp", "X.bmp", "D.bmp"}, 2},
        {"add to an empty list", {}, 0, insert, true, {"X.bmp"}, 0},
        {"add before the first", {"A.bmp", "B.bmp"}, -1, insert, true, {"X.bmp", "A.bmp", "B.bmp"}, -1},
        {"paste A over B", {"A.bmp", "B.bmp", "C.bmp"}, 1, pasteAAt(1), true, {"A.bmp", "A.bmp", "C.bmp"}, 1},
        {"paste on an empty list", {}, -1, pasteAAt(-1), false, {}, -1},
        {"clear", {"A.bmp", "B.bmp", "C.bmp"}, 1, clear, true, {}, -1},
        {"clear an empty list", {}, -1, clear, true, {}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AppState s = stateWith(c.before, c.listPos);
        // Copied before the command runs, as the reference for the per-slide tables.
        const AppState before = s;
        EXPECT_EQ(c.command(s, entry("X.bmp"), entry("A.bmp")), c.changed);
        // The order matters: the command may leave a gap that validation closes, and the refill
        // then returns the names and settles ListPos. The checks below therefore read the state
        // only after both.
        ValidatePlaylist(s);
        EXPECT_EQ(refillPlaylist(s), c.after);
        EXPECT_EQ(s.ValidCount, c.after.size());
        EXPECT_EQ(s.ListPos, c.listPosAfter);
        EXPECT_EQ(s.tables.PlayList.upper(), c.after.size());
        // Compares all six rows, those past the end of the playlist included, since an edit must
        // not shift, clear or fill any of them.
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(s.tables.SlideTransitions.record(i), before.tables.SlideTransitions.record(i)) << i;
            EXPECT_EQ(s.tables.SlideSounds.record(i), before.tables.SlideSounds.record(i)) << i;
            EXPECT_EQ(s.tables.SlideOverlays.record(i), before.tables.SlideOverlays.record(i)) << i;
        }
    }
}

// Looks at the rows straight after the insert, which the table of cases above cannot show because
// validation has already tidied them there.
TEST_F(PlaylistEdit, InsertFollowsTheDialogsStepsBeforeValidation) {
    AppState s = stateWith({"A.bmp", "B.bmp"}, 0);
    insertAfterListPos(s, entry("X.bmp"));
    EXPECT_EQ(s.ValidCount, 3);
    EXPECT_EQ(s.tables.PlayList.upper(), 3);
    EXPECT_EQ(entryAt(s, 1), entry("X.bmp"));
    EXPECT_EQ(entryAt(s, 2), entry("B.bmp"));

    // On an empty list the entry still goes to ListPos + 1, here row 1. Row 0 stays blank although
    // ValidCount is already 1, so the entry lies outside the counted rows until validation pulls
    // it up.
    AppState empty = stateWith({}, 0);
    insertAfterListPos(empty, entry("X.bmp"));
    EXPECT_EQ(empty.ValidCount, 1);
    EXPECT_EQ(entryAt(empty, 1), entry("X.bmp"));
    EXPECT_EQ(entryAt(empty, 0), PlaylistEntry{});

    // ListPos 5 is far past the single entry, so the new one lands in row 6. Validation closes the
    // gap and it follows A.bmp directly.
    AppState stale = stateWith({"A.bmp"}, 5);
    insertAfterListPos(stale, entry("X.bmp"));
    EXPECT_EQ(entryAt(stale, 6), entry("X.bmp"));
    ValidatePlaylist(stale);
    EXPECT_EQ(refillPlaylist(stale), (QStringList{"A.bmp", "X.bmp"}));
}

TEST_F(PlaylistEdit, EntriesAreTheNamedRowsBeforeValidCount) {
    AppState s = stateWith({"A.bmp", "B.bmp"}, 0);
    // Row 1 keeps its directory and loses only its name, which is enough to make it no entry
    // although it lies below ValidCount.
    s.tables.PlayList.setRecord(1, {dir.path(), ""});
    const struct {
        int row;
        // With ValidCount 2, row 2 is the first one refused for its position; -1 and 3 show that
        // rows outside the table may be asked for too.
        bool entry;
    } cases[] = {{-1, false}, {0, true}, {1, false}, {2, false}, {3, false}};
    for (const auto& c : cases) EXPECT_EQ(hasEntry(s, c.row), c.entry) << c.row;
}

TEST_F(PlaylistEdit, RefillCutsListPosToTheShownRows) {
    AppState s = stateWith({"A.bmp", "B.bmp", "C.bmp"}, 2);
    // The file goes while its entry stays in the list, so it is validation that drops row 2. Two
    // rows remain, 0 and 1, and ListPos 2 is cut to 1.
    QFile::remove(dir.filePath("C.bmp"));
    ValidatePlaylist(s);
    EXPECT_EQ(refillPlaylist(s), (QStringList{"A.bmp", "B.bmp"}));
    EXPECT_EQ(s.ListPos, 1);
}

}  // namespace
