// Which start a command line and XSCREENSAVER_WINDOW ask for, and how a display hack
// starts: beside a running instance, without boxes, or not at all on a bad window id.
#include "platform/forms/message_box.h"
#include "saver/core/single_instance.h"
#include "saver/core/startup.h"
#include "tests/support/recorded_boxes.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

using namespace morlo::core;
using namespace platform::forms;

namespace {

// Checks how the arguments and the window variable turn into a start, first as a table of cases
// and then through the whole of Main. The table calls startModeOf directly and compares all three
// parts of its answer. The fixture's tests go through Main with callbacks in place of windows, and
// read back from ran_, window_ and state_ which one ran and what it was given. The environment
// belongs to the whole process, so the fixture sets it up before each test and clears it
// afterwards.
TEST(StartMode, TheCommandLineAndTheDaemonsWindowChooseTheStart) {
    const QString notAnId = QStringLiteral(": not a window id (decimal, or hex after 0x)");
    const QString notHack = QStringLiteral(": not an option of a display hack (-root, -window-id ID)");
    struct Case {
        QStringList args;
        QString daemonWindow;
        StartKind kind;
        // Rows that leave this out expect 0. That can stand for "no window named" because 0 is
        // refused as an id on the command line.
        quint32 window = 0;
        QString error = {};
    };
    // 0x1a00007 is 27262983 in decimal, so both spellings must give one id. 4294967295 is the
    // largest quint32; one more has to be refused, not wrapped round to 0.
    const Case cases[] = {
        {{}, "", StartKind::Setup},
        {{"/S"}, "", StartKind::Show},
        {{"/s"}, "0x10", StartKind::Show},  // asked for by name: the full-screen show
        {{"/c"}, "0x10", StartKind::Setup},
        {{"-root"}, "", StartKind::Hack, 0},
        {{"--root"}, "", StartKind::Hack, 0},
        // XScreenSaver starts "-root" and names its own window.
        {{"-root"}, "0x1A00007", StartKind::Hack, 0x1a00007},
        {{"-root"}, "27262983", StartKind::Hack, 0x1a00007},
        {{}, "0x1a00007", StartKind::Hack, 0x1a00007},
        {{"-window-id", "0x1a00007"}, "", StartKind::Hack, 0x1a00007},
        {{"--window-id", "27262983"}, "", StartKind::Hack, 0x1a00007},
        {{"-window-id", "0X1A00007"}, "0x5", StartKind::Hack, 0x1a00007},  // the option wins
        {{"-window-id", "010"}, "", StartKind::Hack, 10},                 // decimal, not octal
        {{"-window-id", "4294967295"}, "", StartKind::Hack, 0xffffffff},
        {{"-window-id", "0xffffffff"}, "", StartKind::Hack, 0xffffffff},
        {{"-window-id", "4294967296"}, "", StartKind::Invalid, 0, "-window-id 4294967296" + notAnId},
        {{"-window-id", "0x100000000"}, "", StartKind::Invalid, 0, "-window-id 0x100000000" + notAnId},
        {{"-window-id", "0"}, "", StartKind::Invalid, 0, "-window-id 0" + notAnId},
        {{"-window-id", "-5"}, "", StartKind::Invalid, 0, "-window-id -5" + notAnId},
        {{"-window-id", "0x"}, "", StartKind::Invalid, 0, "-window-id 0x" + notAnId},
        {{"--window-id", "12abc"}, "", StartKind::Invalid, 0, "--window-id 12abc" + notAnId},
        {{"-window-id", " 12"}, "", StartKind::Invalid, 0, "-window-id  12" + notAnId},
        {{"-window-id"}, "", StartKind::Invalid, 0, "-window-id needs a window id"},
        {{"-root", "-window-id"}, "", StartKind::Invalid, 0, "-window-id needs a window id"},
        // XScreenSaver's preview gives both: the window named wins.
        {{"--root", "--window-id", "0x400E22"}, "0x5", StartKind::Hack, 0x400e22},
        {{"-window-id", "0x400e22", "-root"}, "", StartKind::Hack, 0x400e22},
        {{"-window-id", "1", "-window-id", "2"}, "", StartKind::Hack, 2},
        {{"-root", "-root"}, "", StartKind::Hack, 0},
        {{"-window-id", "12", "x"}, "", StartKind::Invalid, 0, "x" + notHack},
        {{"-root", "-fps"}, "", StartKind::Invalid, 0, "-fps" + notHack},
        {{"/S", "-root"}, "", StartKind::Invalid, 0, "/S" + notHack},
        {{"-root", "--window-id", "nine"}, "", StartKind::Invalid, 0, "--window-id nine" + notAnId},
        {{}, "junk", StartKind::Invalid, 0, "XSCREENSAVER_WINDOW=junk" + notAnId},
        {{"-root"}, "junk", StartKind::Invalid, 0, "XSCREENSAVER_WINDOW=junk" + notAnId},
        // Anything else is the setup's, as before.
        {{"-ROOT"}, "", StartKind::Setup},
        {{"/S", "x"}, "0x10", StartKind::Setup},
        {{"-window-id=12"}, "", StartKind::Setup},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.args.join('|') + " / " + c.daemonWindow).toStdString());
        const StartMode mode = startModeOf(c.args, c.daemonWindow);
        EXPECT_EQ(mode.kind, c.kind);
        // Checked on refused rows too: "-window-id 12 x" names a good id first, yet the answer
        // must carry 0.
        EXPECT_EQ(mode.window, c.window);
        // The whole text counts, with the option and value as typed: " 12" keeps its leading
        // space, hence the two spaces in its row.
        EXPECT_EQ(mode.error, c.error);
    }
}

class HackStart : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running without a directory.
        ASSERT_TRUE(dir_.isValid());
        qputenv("MORLO_DIR", dir_.path().toUtf8());
        // An inherited value would turn an empty command line into a hack start.
        qunsetenv("XSCREENSAVER_WINDOW");
    }
    void TearDown() override {
        qunsetenv("MORLO_DIR");
        qunsetenv("XSCREENSAVER_WINDOW");
    }

    // Main with a hack window that records what it was given and returns 7.
    int main(const QStringList& args) {
        // The callbacks go by position: show, setup, hack. Only the hack returns a number, and
        // Main must hand it on as its own result.
        Modes modes{[&](AppState&) { ran_ = "show"; }, [&](AppState&) { ran_ = "setup"; },
                    [&](AppState& state, quint32 window) {
                        ran_ = "hack";
                        window_ = window;
                        // A copy, so the tests can look at the state after Main has returned.
                        state_ = state;
                        return 7;
                    }};
        return Main(args, dir_.path(), modes);
    }

    QTemporaryDir dir_;
    tests::support::RecordedBoxes boxes_;
    QString ran_;
    // Empty until a hack has run, which keeps "never called" apart from a call with window 0.
    std::optional<quint32> window_;
    AppState state_;
};

TEST_F(HackStart, AHackRunsBesideARunningInstanceWithoutBoxes) {
    // Holds the instance of the very directory Main is given; a show would end here without
    // running.
    SingleInstance running(dir_.path() + "/");
    ASSERT_TRUE(running.acquire());
    qputenv("XSCREENSAVER_WINDOW", "0x2a");
    // 0x2a is 42, which both "-root" and an empty command line take from the variable; the
    // option's 9 overrides it.
    const struct {
        QStringList args;
        quint32 window;
    } cases[] = {{{"-root"}, 42}, {{}, 42}, {{"-window-id", "9"}, 9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join('|').toStdString());
        // Without this the "hack" of the row before would hide a start that never ran.
        ran_.clear();
        EXPECT_EQ(main(c.args), 7);
        EXPECT_EQ(ran_, "hack");
        EXPECT_EQ(window_, c.window);
        // Loaded as for a show: a first run, whose settings message reached no box.
        EXPECT_EQ(state_.AppDir, dir_.path() + "/");
        EXPECT_EQ(state_.settings.ShowType, "Seq");
        EXPECT_TRUE(state_.flags.ShowActive);
        EXPECT_FALSE(state_.flags.ShowAborted);
        EXPECT_TRUE(boxes_.empty());
    }
    // After the hack boxes come up again.
    MsgBox("Back");
    // The exact list also shows that the recorder was listening, so the empty checks above mean
    // something.
    EXPECT_EQ(boxes_.texts(), QStringList{"Back"});
}

TEST_F(HackStart, ABadWindowIdEndsAtOnceWithoutLoading) {
    // One value that is no number, and one option with its value left out.
    for (const QStringList& args : {QStringList{"-window-id", "nine"}, QStringList{"-window-id"}}) {
        SCOPED_TRACE(args.join('|').toStdString());
        ran_.clear();
        EXPECT_EQ(main(args), kBadCommandLine);
        // All three callbacks write ran_, so an empty string means that none was reached.
        EXPECT_EQ(ran_, "");
        EXPECT_TRUE(boxes_.empty());
    }
}

}  // namespace
