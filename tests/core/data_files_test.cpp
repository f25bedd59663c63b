// The four slide-table files: loading, saving, and the table routines around them.
#include "platform/forms/message_box.h"
#include "platform/profile/file_io.h"
#include "saver/core/data_files.h"
#include "saver/core/report_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include "tests/support/files.h"
#include "tests/support/recorded_boxes.h"

#include <gtest/gtest.h>

namespace {

using tests::support::contents;
using tests::support::put;

using platform::errors::Code;
using namespace morlo::core;

// Checks how the playlist, overlay, transition and sound tables travel between AppState and their
// files, and how the routines that tidy the tables change them. Each test gets a fresh AppState
// whose AppDir is a temporary folder, writes files or fills tables, calls the load, save or table
// routine, and then compares records, file bytes and the recorded message boxes. A file holds one
// field per line, so the position of a line alone decides which record and field it belongs to. A
// table is never empty here: with no data it still has one empty record.
QString fixture(const char* name) { return qEnvironmentVariable("MORLO_FIXTURES") + "/storage/" + name; }

// upper() is the last index and not the count, hence the <=: a table with a single record has
// upper() 0 and yields one row.
std::vector<QStringList> recordsOf(const SlideTable& t) {
    std::vector<QStringList> out;
    for (int i = 0; i <= t.upper(); ++i) out.push_back(t.record(i));
    return out;
}

const QString kCorrupted = QStringLiteral(
    "One of Morlo's required files has been corrupted.  Morlo will create a new file which will be saved when "
    "you exit setup.");

class DataFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // File names are appended to AppDir directly, so it must end in a slash.
        state.AppDir = dir.path() + QLatin1Char('/');
    }
    // The write fault is set outside the fixture's own objects, and the one used here captures the
    // test. Clearing it keeps it from reaching later tests or outliving the fixture.
    void TearDown() override { platform::profile::setWriteFault({}); }
    QString file(const QString& name) const { return state.AppDir + name; }
    void loadAll() {
        LoadPlaylist(state);
        LoadOverlayText(state);
        LoadTransitions(state);
        LoadSounds(state);
    }

    QTemporaryDir dir;
    AppState state;
    tests::support::RecordedBoxes messages;
};

TEST_F(DataFiles, AllMissingIsAFirstRunWithoutMessagesAndOneEmptyRecordEach) {
    // Setting record 3 grows the table to four records. Loading with no file must throw them all
    // away, or the count of 1 checked below would fail.
    state.tables.PlayList.setField(3, 1, "stale");
    loadAll();
    EXPECT_TRUE(messages.empty());
    for (const SlideTable* t : {&state.tables.PlayList, &state.tables.SlideOverlays, &state.tables.SlideTransitions,
                                &state.tables.SlideSounds}) {
        EXPECT_EQ(t->count(), 1);
        EXPECT_EQ(t->record(0), QStringList(t->fields(), QString()));
    }
    EXPECT_TRUE(QDir(dir.path()).isEmpty());  // nothing is created until the setup saves

    // Saving an empty record writes one bare line end per field, so the repeat counts below are
    // the field counts: 7 for overlays, 2 for the playlist, 2 for sounds and 4 for transitions.
    ASSERT_EQ(SaveDataFiles(state), Code::None);
    EXPECT_EQ(contents(file("MORLOTXT.OVR")), QByteArray("\r\n").repeated(7));
    EXPECT_EQ(contents(file("MORLOLST.DAT")), QByteArray("\r\n").repeated(2));
    EXPECT_EQ(contents(file("MORLOSND.DAT")), QByteArray("\r\n").repeated(2));
    EXPECT_EQ(contents(file("MORLOTRN.DAT")), QByteArray("\r\n").repeated(4));
}

TEST_F(DataFiles, AProgramDirectoryThatIsNotThereIsAFirstRunToo) {
    // Two folder levels are missing here. Loading must take this as a first run and must not
    // create them; only saving does.
    state.AppDir = dir.path() + "/config/morlo/";
    loadAll();
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(QFileInfo::exists(state.AppDir));
}

TEST_F(DataFiles, OneFileMissingBesideTheOthersShowsItsMessage) {
    struct Case {
        const char* missing;
        const char* text;  // nullptr: the overlay file is missed silently
    };
    const Case cases[] = {
        {"MORLOLST.DAT",
         "The file \"MORLOLST.DAT\" (used to hold playlist items) is damaged or missing.  Morlo will create a new "
         "(blank) file which it will save when you exit setup."},
        {"MORLOTRN.DAT",
         "The file \"MORLOTRN.DAT\" (holds transition effect data) is damaged or missing.  Morlo will create a new "
         "(blank) file which will be saved when you exit setup."},
        {"MORLOSND.DAT",
         "The file \"MORLOSND.DAT\" (used to hold wave playlist) is damaged or missing.  Morlo will create a new "
         "(blank) file which it will save when you exit setup."},
        {"MORLOTXT.OVR", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.missing);
        // The other three files exist but are empty, which loads quietly as one empty record, so a
        // message can only come from the missing file. This also puts back the file that the round
        // before removed.
        for (const char* name : {"MORLOTXT.OVR", "MORLOLST.DAT", "MORLOSND.DAT", "MORLOTRN.DAT"})
            if (QString::fromLatin1(name) != QLatin1String(c.missing)) put(file(name), "");
        // Needed from the second round on, because earlier rounds have written this file.
        QFile::remove(file(c.missing));
        messages.clear();
        loadAll();
        EXPECT_EQ(messages.texts(), c.text ? QStringList{QString::fromUtf8(c.text)} : QStringList{});
        for (const auto& m : messages) {
            EXPECT_EQ(m.buttons, platform::forms::Buttons::Ok);
            EXPECT_EQ(m.icon, platform::forms::Icon::None);
            EXPECT_EQ(m.title, platform::forms::kDefaultTitle);
        }
    }
}

// One row ties a file name to its loader and, through a pointer to member, to the table that
// loader fills, so a single test body serves all four files.
struct PartialCase {
    const char* name;
    const char* file;
    void (*load)(AppState&);
    SlideTable SlideTables::*table;
    QByteArray bytes;
    std::vector<QStringList> records;
    bool reported;
};

class PartialRecord : public DataFiles, public ::testing::WithParamInterface<PartialCase> {};

TEST_P(PartialRecord, KeepsTheStartedRecordAndReportsCorruption) {
    const PartialCase& c = GetParam();
    put(file(c.file), c.bytes);
    c.load(state);
    // The member pointer picks the table out of state.tables; "." binds tighter than ".*", so this
    // reads as state.tables.*(c.table).
    EXPECT_EQ(recordsOf(state.tables.*c.table), c.records);
    if (c.reported) {
        // ASSERT and not EXPECT, since the lines below index the first message and must not run
        // without one.
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, kCorrupted + "\n" + morlo::core::shownPath(file(c.file)) +
                                        ": The file ends in the middle of a record.");
        EXPECT_EQ(messages[0].icon, platform::forms::Icon::Exclamation);
    } else {
        EXPECT_TRUE(messages.empty());
    }
}

// The line count decides what is a partial record. Five playlist lines at two fields each make two
// full records and a third with a folder but no name; six transition lines at four each leave the
// second with two fields filled and two empty. Such records are kept, not dropped, and reported
// except for overlays. A last line without its line end still counts as a whole line, and an empty
// file is not a partial record.
INSTANTIATE_TEST_SUITE_P(
    Files, PartialRecord,
    ::testing::Values(
        PartialCase{"PlaylistFiveLines", "MORLOLST.DAT", LoadPlaylist, &SlideTables::PlayList,
                    "C:\\A\\\r\nONE.BMP\r\nC:\\A\\\r\nTWO.BMP\r\nC:\\B\\\r\n",
                    {{"C:\\A\\", "ONE.BMP"}, {"C:\\A\\", "TWO.BMP"}, {"C:\\B\\", ""}}, true},
        PartialCase{"TransitionsSixLines", "MORLOTRN.DAT", LoadTransitions, &SlideTables::SlideTransitions,
                    "3\r\n10\r\n2\r\nTrue\r\n7\r\n20\r\n", {{"3", "10", "2", "True"}, {"7", "20", "", ""}}, true},
        PartialCase{"SoundsOneLine", "MORLOSND.DAT", LoadSounds, &SlideTables::SlideSounds, "/snd/\r\n",
                    {{"/snd/", ""}}, true},
        PartialCase{"OverlayIsSilent", "MORLOTXT.OVR", LoadOverlayText, &SlideTables::SlideOverlays,
                    "hello\r\nArial\r\n", {{"hello", "Arial", "", "", "", "", ""}}, false},
        PartialCase{"CompleteRecordsAreQuiet", "MORLOLST.DAT", LoadPlaylist, &SlideTables::PlayList,
                    "/a/\r\nx.bmp\r\n/b/\r\ny.wmf\r\n", {{"/a/", "x.bmp"}, {"/b/", "y.wmf"}}, false},
        PartialCase{"EmptyFileIsOneEmptyRecord", "MORLOLST.DAT", LoadPlaylist, &SlideTables::PlayList, "",
                    {{"", ""}}, false},
        PartialCase{"LastLineWithoutEnd", "MORLOLST.DAT", LoadPlaylist, &SlideTables::PlayList, "/a/\r\nx.bmp",
                    {{"/a/", "x.bmp"}}, false},
        PartialCase{"ByteOrderMarkIsNoContent", "MORLOLST.DAT", LoadPlaylist, &SlideTables::PlayList,
                    "\xEF\xBB\xBF/a/\r\nx.bmp\r\n", {{"/a/", "x.bmp"}}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DataFiles, OtherOpenFailuresGoToTheErrorReport) {
    // A folder with the file's name exists but cannot be read as a file, which gives a failure
    // other than "missing". The playlist reports it, while the overlay loader stays silent here
    // too.
    ASSERT_TRUE(QDir(dir.path()).mkdir("MORLOLST.DAT"));
    ASSERT_TRUE(QDir(dir.path()).mkdir("MORLOTXT.OVR"));
    // One byte over the limit is enough for the file to be refused. It is reported as out of
    // memory, and the sounds table is left with its single empty record instead of millions of
    // blank ones.
    put(file("MORLOSND.DAT"), QByteArray(kMaxDataFileBytes + 1, '\n'));
    LoadPlaylist(state);
    LoadOverlayText(state);
    LoadSounds(state);
    EXPECT_EQ(messages.texts(), (QStringList{*errorMessage(Code::BadFileName, {file("MORLOLST.DAT"), {}}),
                                             *errorMessage(Code::OutOfMemory, {file("MORLOSND.DAT"), {}})}));
    EXPECT_EQ(state.tables.SlideSounds.count(), 1);
}

TEST_F(DataFiles, OverlayTextRoundTripsUnchanged) {
    // Each text would be changed by a different kind of handling: trimming, comma or quote
    // parsing, INI syntax, or an encoding without the umlauts and the euro sign.
    const QStringList texts{"  leading blanks", "commas, and \"quotes\"", "x=1; [y] #z", "trailing  ",
                            QStringLiteral("Grüße — €")};
    for (int i = 0; i < texts.size(); ++i) {
        state.tables.SlideOverlays.setRecord(i, {texts[i], "Studio", "16777215", "24", "Custom", "10", "20"});
    }
    ASSERT_EQ(SaveDataFiles(state), Code::None);
    // A second state is loaded, so the records compared below come from the file and cannot be
    // left over from the first.
    AppState again;
    again.AppDir = state.AppDir;
    LoadOverlayText(again);
    EXPECT_EQ(recordsOf(again.tables.SlideOverlays), recordsOf(state.tables.SlideOverlays));
}

TEST_F(DataFiles, LineBreaksInAFieldCannotShiftTheRecords) {
    // Written as it is, this break would add a line to the file and push each later field down by
    // one: "Arial" would be read as the third field and record 1 would start with a leftover.
    // Saving turns the pair \r\n into one blank instead.
    state.tables.SlideOverlays.setRecord(0, {"two\r\nlines", "Arial", "0", "12", "Top", "", ""});
    state.tables.SlideOverlays.setRecord(1, {"next", "Arial", "0", "12", "Top", "", ""});
    ASSERT_EQ(SaveDataFiles(state), Code::None);
    LoadOverlayText(state);
    EXPECT_EQ(state.tables.SlideOverlays.record(0).at(0), "two lines");
    EXPECT_EQ(state.tables.SlideOverlays.record(1).at(0), "next");
}

TEST_F(DataFiles, FilesWithLfOrCrAndWindows1252Load) {
    ASSERT_TRUE(QFile::copy(fixture("playlist_lf.dat"), file("MORLOLST.DAT")));
    ASSERT_TRUE(QFile::copy(fixture("overlay_cr.ovr"), file("MORLOTXT.OVR")));
    LoadPlaylist(state);
    LoadOverlayText(state);
    EXPECT_TRUE(messages.empty());
    // The second folder has no trailing backslash and is kept that way; loading does not complete
    // paths.
    EXPECT_EQ(recordsOf(state.tables.PlayList),
              (std::vector<QStringList>{{"C:\\BILDER\\", "HAUS.BMP"}, {"C:\\BILDER", "GARTEN.WMF"}}));
    EXPECT_EQ(recordsOf(state.tables.SlideOverlays),
              (std::vector<QStringList>{{QStringLiteral("Schöne Grüße"), "Arial", "255", "14", "Bottom", "", ""},
                                        {QStringLiteral("  café, \"quoted\""), "Studio", "0", "12", "Custom", "100",
                                         "200"}}));

    // Saving does not keep the form that was read: line ends become \r\n and the text becomes
    // UTF-8, where ö takes the two bytes C3 B6.
    ASSERT_EQ(SaveDataFiles(state), Code::None);
    EXPECT_EQ(contents(file("MORLOLST.DAT")), "C:\\BILDER\\\r\nHAUS.BMP\r\nC:\\BILDER\r\nGARTEN.WMF\r\n");
    // The literal is split before the "e" because a hex escape takes every hex digit that follows,
    // and \x9Fe would be one value too large for a char.
    EXPECT_TRUE(contents(file("MORLOTXT.OVR")).startsWith("Sch\xC3\xB6ne Gr\xC3\xBC\xC3\x9F" "e\r\nArial\r\n"));
}

TEST_F(DataFiles, AFileThatCannotBeWrittenKeepsItsContentAndTheOthersAreWritten) {
    for (const char* name : {"MORLOTXT.OVR", "MORLOLST.DAT", "MORLOSND.DAT", "MORLOTRN.DAT"}) put(file(name), "old\r\n");
    state.tables.PlayList.setRecord(0, {"/pics/", "a.bmp"});
    // The fault hits one file at one stage and returns None for everything else, so the other
    // three files go through the normal write.
    platform::profile::setWriteFault([this](const QString& target, platform::profile::WriteStage stage) {
        return target == file("MORLOSND.DAT") && stage == platform::profile::WriteStage::Written ? Code::DiskFull
                                                                                                 : Code::None;
    });
    // The failure is returned but does not end the save, so the remaining files are still written.
    // No box is shown; the returned code is how the caller learns of it.
    EXPECT_EQ(SaveDataFiles(state), Code::DiskFull);
    EXPECT_TRUE(messages.empty());
    // The fault strikes at the Written stage, yet the old bytes are still there: a failed save
    // must leave the target as it was, neither cut short nor half new.
    EXPECT_EQ(contents(file("MORLOSND.DAT")), "old\r\n");
    EXPECT_EQ(contents(file("MORLOLST.DAT")), "/pics/\r\na.bmp\r\n");
    EXPECT_EQ(contents(file("MORLOTXT.OVR")), QByteArray("\r\n").repeated(7));
    EXPECT_EQ(contents(file("MORLOTRN.DAT")), QByteArray("\r\n").repeated(4));
}

TEST_F(DataFiles, SavingCreatesTheProgramDirectory) {
    state.AppDir = dir.path() + "/config/morlo/";
    ASSERT_EQ(SaveDataFiles(state), Code::None);
    EXPECT_TRUE(QFile::exists(state.AppDir + "MORLOTRN.DAT"));
}

// Adds a folder with three existing images for the ValidatePlaylist() tests. There is no two.bmp,
// so a record naming it must go, and folder.bmp is a directory that only looks like an image by
// its name.
class Validate : public DataFiles {
protected:
    void SetUp() override {
        // The base SetUp() sets AppDir and has to be called by hand, because this override
        // replaces it.
        DataFiles::SetUp();
        pics = dir.path() + "/pics";
        ASSERT_TRUE(QDir().mkpath(pics));
        for (const char* name : {"one.bmp", "three.wmf", "four.bmp"}) put(pics + "/" + name, "x");
        ASSERT_TRUE(QDir().mkpath(pics + "/folder.bmp"));
    }
    QString pics;
};

TEST_F(Validate, DropsAMissingImageAndMovesTheRestUp) {
    state.tables.PlayList.setRecord(0, {pics + "/", "one.bmp"});
    state.tables.PlayList.setRecord(1, {pics + "/", "two.bmp"});
    state.tables.PlayList.setRecord(2, {pics, "three.wmf"});
    // Record 1 goes because its file is missing, record 2 moves up to index 1, and an empty record
    // ends the table: ValidCount is 2 while the table has 3 records. The folder without a trailing
    // slash is joined correctly for the check but stored unchanged.
    ValidatePlaylist(state);
    EXPECT_EQ(state.ValidCount, 2);
    EXPECT_EQ(recordsOf(state.tables.PlayList),
              (std::vector<QStringList>{{pics + "/", "one.bmp"}, {pics, "three.wmf"}, {"", ""}}));
}

TEST_F(Validate, AListPosBeyondTheTableExtendsItAndTheEmptyRecordsGo) {
    // The last index is 1, so both positions lie beyond the table. 1 << 30 is over a billion, yet
    // it must end in the same three records as 4 does.
    for (const int listPos : {4, 1 << 30}) {
        SCOPED_TRACE(listPos);
        state.tables.PlayList.reset();
        state.tables.PlayList.setRecord(0, {pics, "one.bmp"});
        state.tables.PlayList.setRecord(1, {pics, "four.bmp"});
        state.ListPos = listPos;
        ValidatePlaylist(state);
        EXPECT_EQ(state.ValidCount, 2);
        EXPECT_EQ(recordsOf(state.tables.PlayList),
                  (std::vector<QStringList>{{pics, "one.bmp"}, {pics, "four.bmp"}, {"", ""}}));
    }
}

TEST_F(Validate, KeepsOnlyRecordsNamingAnExistingFile) {
    const QString trail = dir.path() + "/trail ";
    ASSERT_TRUE(QDir().mkpath(trail));
    ASSERT_TRUE(QFile::copy(pics + "/one.bmp", trail + "/t.bmp"));
    const std::vector<std::pair<QStringList, bool>> cases{
        {{trail, "t.bmp"}, true},                    // a folder whose name ends in a blank
        {{trail + " ", "t.bmp"}, true},              // ... stored with one blank more
        {{pics + "  ", "one.bmp"}, true},            // trailing blanks of the directory are ignored
        {{pics + "/ ", "four.bmp"}, true},
        {{pics, "ONE.BMP"}, false},                  // names compare case-sensitively on disk
        {{pics, "folder.bmp"}, false},               // a directory is no image
        {{pics, ""}, false},                         // an empty name never stays
        {{"", ""}, false},
        {{dir.path() + "/nowhere", "one.bmp"}, false},
        {{pics, "one.bmp "}, false},                 // only the directory loses its blanks
    };
    for (const auto& [record, kept] : cases) {
        SCOPED_TRACE(qPrintable(record.join('|')));
        state.tables.PlayList.reset();
        state.tables.PlayList.setRecord(0, record);
        ValidatePlaylist(state);
        EXPECT_EQ(state.ValidCount, kept ? 1 : 0);
        // A kept record must come back exactly as stored, blanks of the directory included;
        // ignoring them matters only for finding the file. A dropped one leaves two empty fields.
        EXPECT_EQ(state.tables.PlayList.record(0), kept ? record : QStringList(2, QString()));
        // The empty record at the end is always counted: 2 records when the image is kept, 1 when
        // it is dropped.
        EXPECT_EQ(state.tables.PlayList.count(), state.ValidCount + 1);
    }
}

TEST_F(DataFiles, SyncTransitionsExtendsAndNeverShortens) {
    // Each row is the playlist's last index, the transitions' last index and the expected one,
    // which is the larger of the two. With 4 and 1 the transitions grow to 4; with 1 and 4 they
    // stay at 4.
    const std::vector<std::tuple<int, int, int>> cases{{0, 0, 0}, {4, 1, 4}, {1, 4, 4}, {3, 3, 3}};
    for (const auto& [playUpper, transUpper, expected] : cases) {
        SCOPED_TRACE(testing::Message() << playUpper << " " << transUpper);
        state.tables.PlayList.reset();
        state.tables.PlayList.ensure(playUpper);
        state.tables.SlideTransitions.reset();
        state.tables.SlideTransitions.setRecord(transUpper, {"5", "1", "1", "True"});
        SyncTransitions(state);
        EXPECT_EQ(state.tables.SlideTransitions.upper(), expected);
        // The record that was last before the call must survive, so growing may only append.
        EXPECT_EQ(state.tables.SlideTransitions.record(transUpper), (QStringList{"5", "1", "1", "True"}));
    }
}

TEST_F(DataFiles, FillOverlayDefaultsFillsOnlyEmptyAttributes) {
    // Setting record 1 first also creates record 0 with seven empty fields, which gives one record
    // with no attributes and one lacking only its fourth.
    state.tables.SlideOverlays.setRecord(1, {"text", "Studio", "255", "", "Top", "5", "6"});
    FillOverlayDefaults(state);
    // Only fields two to five have defaults: Arial, 0, 12 and Center. The text and the last two
    // fields stay empty in record 0, and record 1 gains nothing but the 12.
    EXPECT_EQ(recordsOf(state.tables.SlideOverlays),
              (std::vector<QStringList>{{"", "Arial", "0", "12", "Center", "", ""},
                                        {"text", "Studio", "255", "12", "Top", "5", "6"}}));
}

}  // namespace
