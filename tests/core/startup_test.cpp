// Start-up: mode selection, one instance, the show's pointer.
#include "platform/forms/message_box.h"
#include "saver/core/settings.h"
#include "saver/core/single_instance.h"
#include "saver/core/startup.h"
#include "saver/core/wayland_session.h"
#include "tests/support/recorded_boxes.h"

#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <thread>

using namespace morlo::core;
using namespace platform::forms;

namespace {

// Runs start-up through Main and RunShow with callbacks in place of the real windows, and checks
// what those callbacks saw and what was left behind afterwards. Each test gets its own program
// directory, named by MORLO_DIR, and a recorder that takes the message boxes. The callbacks write
// to locals that are read once the call has returned. Some tests first write a settings file or
// hold the directory's single instance, since Main meets both on its way to a mode. Show mode
// outlives a single call if it is not reset, so several tests check it again at the end.
class Startup : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        qputenv("MORLO_DIR", dir_.path().toUtf8());
    }
    void TearDown() override { qunsetenv("MORLO_DIR"); }
    QTemporaryDir dir_;
    tests::support::RecordedBoxes boxes_;
};

TEST_F(Startup, OnlyAnExactSlashSRunsTheShow) {
    struct Case {
        QStringList args;
        bool show;
    };
    // The match ignores the letter's case but nothing else: a trailing space, a second argument or
    // a missing slash leads to the setup.
    const Case cases[] = {
        {{"/S"}, true}, {{"/s"}, true},  {{"/S "}, false}, {{"/S", "x"}, false},
        {{}, false},    {{"/c"}, false}, {{"S"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join('|').toStdString());
        EXPECT_EQ(isShowCommand(c.args), c.show);
        QString ran;
        Modes modes{[&](AppState&) { ran = "show"; }, [&](AppState&) { ran = "setup"; }};
        // Main runs once per row on the same directory, so each call must let go of the instance;
        // otherwise the next row would end as a second instance with ran still empty.
        EXPECT_EQ(Main(c.args, dir_.path(), modes), 0);
        EXPECT_EQ(ran, c.show ? "show" : "setup");
    }
}

TEST_F(Startup, MainLoadsSettingsAndTablesBeforeTheMode) {
    AppState seen;
    // Takes a copy of the state at the moment the setup would open, so everything checked below
    // was in place by then.
    Modes modes{[](AppState&) {}, [&](AppState& s) { seen = s; }};
    Main({}, dir_.path(), modes);
    EXPECT_EQ(seen.AppDir, dir_.path() + "/");
    EXPECT_EQ(seen.HelpFile, dir_.path() + "/morlo211.hlp");
    EXPECT_EQ(seen.settings.ShowType, "Seq");
    // A first run: no box at all, neither for the settings nor for the absent tables.
    EXPECT_TRUE(boxes_.empty());
    // With no table files in the directory each table still holds one record, not zero.
    for (const SlideTable* t : {&seen.tables.PlayList, &seen.tables.SlideOverlays, &seen.tables.SlideTransitions,
                                &seen.tables.SlideSounds})
        EXPECT_EQ(t->count(), 1);
}

TEST_F(Startup, BoxesAnswerThemselvesFromTheStartOfAShowOn) {
    struct Case {
        QStringList args;
        bool showMode;
    };
    const Case cases[] = {{{"/S"}, true}, {{"/s"}, true}, {{}, false}, {{"/S", "x"}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join('|').toStdString());
        // One entry per box, so the comparison below checks both that exactly one box came and
        // which mode it came in.
        std::vector<bool> atBox;
        // Declared after atBox, which its callback writes to, so it is destroyed first.
        tests::support::RecordedBoxes boxes;
        boxes.onOpen([&](const MessageRequest&) { atBox.push_back(isShowMode()); });
        // Starts as the opposite of what is expected, so a callback that never ran fails the
        // check.
        bool inWindow = !c.showMode;
        Modes modes{[&](AppState&) { inWindow = isShowMode(); }, [&](AppState&) { inWindow = isShowMode(); }};
        // Opening for writing empties the file, so every row loads the same damaged settings.
        QFile damaged(dir_.filePath("morlo.ini"));
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        damaged.write("[ssmorlo]\r\nPlayLength=999\r\n");
        // Closing flushes the text to disk before Main reads it.
        damaged.close();
        Main(c.args, dir_.path(), modes);
        EXPECT_EQ(atBox, std::vector<bool>{c.showMode});  // the damaged settings file's message while loading
        EXPECT_EQ(inWindow, c.showMode);
        EXPECT_FALSE(isShowMode());
    }
}

// In a Wayland session the password could guard nothing: the protected show does not
// start and a box says why; without a password the show runs there as anywhere.
TEST_F(Startup, AProtectedShowDoesNotStartInAWaylandSession) {
    struct Case {
        const char* name;
        const char* variable;
        const char* value;
        // "-1" switches the password on in these rows and "0" switches it off.
        const char* pwdEnabled;
        bool runs;
    };
    const Case cases[] = {
        {"protected, WAYLAND_DISPLAY", "WAYLAND_DISPLAY", "wayland-0", "-1", false},
        {"protected, XDG_SESSION_TYPE", "XDG_SESSION_TYPE", "wayland", "-1", false},
        {"protected, an X session", "XDG_SESSION_TYPE", "x11", "-1", true},
        {"unprotected, WAYLAND_DISPLAY", "WAYLAND_DISPLAY", "wayland-0", "0", true},
    };
    // Kept to be put back at the end, because the loop overwrites the session's real values.
    const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
    const QByteArray session = qgetenv("XDG_SESSION_TYPE");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both go first, so that each row is decided by its one variable alone.
        qunsetenv("WAYLAND_DISPLAY");
        qunsetenv("XDG_SESSION_TYPE");
        qputenv(c.variable, c.value);
        AppState saved;
        saved.AppDir = dir_.path() + "/";
        applyDefaultSettings(saved);
        saved.settings.PwdEnabled = c.pwdEnabled;
        // The password setting reaches Main only through the file, as it would for a user.
        ASSERT_EQ(SaveSettings(saved), platform::errors::Code::None);
        // The recorder lives as long as the test, so the box of the row before has to go.
        boxes_.clear();
        bool ran = false;
        Modes modes{[&](AppState&) { ran = true; }, [](AppState&) {}};
        // A protected show may start through this callback and an unprotected one through the
        // first; both set ran, so the row only asks whether a show started.
        modes.guardShow = [&](AppState&, const SingleInstance&) {
            ran = true;
            return 0;
        };
        const int code = Main({"/S"}, dir_.path(), modes);
        EXPECT_EQ(ran, c.runs);
        EXPECT_EQ(code, c.runs ? 0 : kPasswordNeedsX);
        EXPECT_EQ(boxes_.texts(), c.runs ? QStringList{} : QStringList{kPasswordNeedsXMessage});
    }
    qunsetenv("WAYLAND_DISPLAY");
    qunsetenv("XDG_SESSION_TYPE");
    // An unset variable reads as empty, and is left unset.
    if (!wayland.isEmpty()) qputenv("WAYLAND_DISPLAY", wayland);
    if (!session.isEmpty()) qputenv("XDG_SESSION_TYPE", session);
}

TEST_F(Startup, ASecondInstanceRaisesTheFirstAndEnds) {
    SingleInstance first(dir_.path() + "/");
    ASSERT_TRUE(first.acquire());
    QWidget window;
    window.setWindowTitle(kMainCaption);
    window.show();
    // Any value but None will do: it shows that the thread really stored its answer.
    platform::errors::Code answer = platform::errors::Code::OutOfMemory;
    bool done = false;
    // The second instance needs its own thread, because the first can answer only while this one
    // handles events.
    std::thread second([&] {
        SingleInstance again(dir_.path() + "/");
        EXPECT_FALSE(again.acquire());
        answer = again.activateRunning();
        done = true;
    });
    // Keeps events going for up to 5 seconds, which lets the request reach the window.
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 5000));
    // Joined before answer is read, and also when the wait ran out, since destroying a joinable
    // thread ends the program.
    second.join();
    EXPECT_EQ(answer, platform::errors::Code::None);
}

TEST_F(Startup, AFailedActivationIsReportedAndNothingLoads) {
    SingleInstance first(dir_.path() + "/");
    ASSERT_TRUE(first.acquire());
    bool ran = false;
    Modes modes{[&](AppState&) { ran = true; }, [&](AppState&) { ran = true; }};
    // Nothing answers while this thread waits: the running instance is "starting up".
    bool boxInShowMode = false;
    boxes_.onOpen([&](const MessageRequest&) { boxInShowMode = isShowMode(); });
    // Main blocks the thread that holds the first instance, so the request finds nobody to answer
    // it. The result is still 0; the failure shows only in the box.
    EXPECT_EQ(Main({"/S"}, dir_.path(), modes), 0);
    EXPECT_FALSE(ran);
    EXPECT_EQ(boxes_.texts(), QStringList{"Error ( 5)."});
    EXPECT_TRUE(boxInShowMode);  // nobody need be there to close it
}

TEST_F(Startup, RunShowHidesThePointerOnlyWhileTheShowRuns) {
    AppState state;
    state.settings.ShowType = "Lst";
    state.settings.UseFX = "True";
    // Neither the folder nor the file exists, so ValidCount is 0 below, and yet the show's
    // callback is called.
    state.tables.PlayList.setRecord(2, {"/nowhere", "gone.bmp"});
    bool blank = false;
    RunShow(state, [&](AppState& s) {
        // The pointer is null when no override is set, so it is tested before its shape is read.
        blank = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::BlankCursor;
        EXPECT_TRUE(s.flags.ShowActive);
        EXPECT_FALSE(s.flags.ShowAborted);
        EXPECT_EQ(s.ValidCount, 0);
        // The transitions must reach at least as far as the play list, so that each slide has a
        // record there.
        EXPECT_GE(s.tables.SlideTransitions.upper(), s.tables.PlayList.upper());
    });
    EXPECT_TRUE(blank);
    // Null means that no override is left at all: one set twice and restored once would still show
    // here.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(Startup, AShowFromTheSetupIsInShowModeOnlyWhileItRuns) {
    AppState state;
    bool during = false;
    // Called without Main, so RunShow itself has to switch show mode on and off again.
    RunShow(state, [&](AppState&) { during = isShowMode(); });
    EXPECT_TRUE(during);
    EXPECT_FALSE(isShowMode());
}

}  // namespace
