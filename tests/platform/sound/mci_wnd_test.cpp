// The MIDI control end to end on SDL's disk driver: each kind of MIDI file sounds for
// about its length and then reports "stopped" on the event loop; files it cannot play
// leave it "not ready"; Stop, Play and Close move it through its modes; one piece plays
// at a time.
#include "disk_capture.h"

#include "platform/sound/audio_device.h"
#include "platform/sound/mci_wnd.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::errors::Code;
using platform::sound::MciWnd;
using sound_test::DiskCapture;

// Drives MciWnd controls through file names and commands and compares their mode, last error and
// the exact list of reported modes. A Modes recorder is attached before the first call so that no
// report is missed. The end of a piece is reported through the event loop, so tests that wait for
// it, or check that nothing more comes, run that loop instead of sleeping. The loops rely on the
// QCoreApplication that main creates before the tests run.
const QString kPlay = QStringLiteral("Play");

QString fixture(const char* name) { return QString::fromStdString(sound_test::fixture(name)); }

// Every mode change a control reports, in order.
struct Modes {
    explicit Modes(MciWnd& wnd) {
        // The lambda captures this particular object, so a copy of Modes would keep the modes seen
        // so far but receive no new ones.
        QObject::connect(&wnd, &MciWnd::modeChanged, [this](const QString& m) { seen.push_back(m.toStdString()); });
    }
    std::vector<std::string> seen;
};

// Runs the event loop until the control is in `mode` and has reported it last, or
// `seconds` have passed.
bool waitFor(const MciWnd& wnd, const Modes& modes, const std::string& mode, double seconds) {
    // Asks for both the mode and its report, so a test goes on only once the signal has been
    // delivered too. The empty check has to come before back().
    auto arrived = [&] { return wnd.mode().toStdString() == mode && !modes.seen.empty() && modes.seen.back() == mode; };
    QElapsedTimer clock;
    clock.start();
    // Runs the loop in slices of 10 ms and looks again after each one, so the wait ends soon after
    // the mode arrives.
    while (!arrived() && clock.elapsed() < seconds * 1000) {
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // Checked afresh, so a mode that arrives in the very last slice still counts as success.
    return arrived();
}

void runEventsFor(double seconds) {
    QEventLoop loop;
    // The timer takes whole milliseconds: 0.02 seconds become 20.
    QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
}

class MidiFile : public testing::TestWithParam<const char*> {};

TEST_P(MidiFile, SoundsAndThenReportsStopped) {
    // Made before the control, so that the control's first use of sound opens the disk driver, and
    // destroyed after it.
    DiskCapture capture;
    MciWnd wnd;
    Modes modes(wnd);
    wnd.setFileName(fixture(GetParam()));
    EXPECT_EQ(wnd.mode(), "open");
    // The length is known as soon as the file is named, before anything plays.
    EXPECT_NEAR(wnd.lengthSeconds(), 0.5135, 0.001);
    wnd.setCommand(kPlay);
    EXPECT_EQ(wnd.mode(), "playing");
    ASSERT_TRUE(waitFor(wnd, modes, "stopped", 10));
    // Comparing the whole list also catches a mode that is reported twice.
    EXPECT_EQ(modes.seen, (std::vector<std::string>{"open", "playing", "stopped"}));
    EXPECT_EQ(wnd.mode(), "stopped");
    const auto heard = capture.finish();
    ASSERT_FALSE(heard.silent);
    EXPECT_GT(heard.length(), 0.45);
    // Sound may run on past the 0.5135 seconds of the piece, so the upper bound is generous.
    EXPECT_LT(heard.length(), 1.2);
}

// Test names may hold only letters, digits and underscores. The dot is replaced at index 7, which
// fits "format0.mid"; a file name with its dot elsewhere needs another rule.
INSTANTIATE_TEST_SUITE_P(Sound, MidiFile, testing::Values("format0.mid", "format1.mid", "format1.rmi"),
                         [](const auto& info) { return std::string(info.param).replace(7, 1, "_"); });

TEST(MciWnd, FilesItCannotPlayLeaveItNotReady) {
    const std::vector<std::pair<QString, Code>> cases = {
        {fixture("missing.mid"), Code::FileNotFound},
        {fixture("truncated.mid"), Code::InvalidFileFormat},
        {fixture("pcm8-mono-8000.wav"), Code::InvalidFileFormat},
        {fixture(""), Code::BadFileName},
    };
    for (const auto& [name, code] : cases) {
        SCOPED_TRACE(name.toStdString());
        MciWnd wnd;
        Modes modes(wnd);
        wnd.setFileName(name);
        EXPECT_EQ(wnd.lastError(), code);
        EXPECT_EQ(wnd.fileName(), name);
        wnd.setCommand(kPlay);
        EXPECT_EQ(wnd.mode(), "not ready");
        // Play on a control without a usable file neither clears the code that setFileName left
        // nor replaces it.
        EXPECT_EQ(wnd.lastError(), code);
        // Gives a queued report time to arrive before the list is expected to be empty.
        runEventsFor(0.02);
        EXPECT_TRUE(modes.seen.empty());
    }
}

TEST(MciWnd, StopPlayAndClose) {
    MciWnd wnd;
    Modes modes(wnd);
    wnd.setFileName(fixture("format0.mid"));
    wnd.setCommand(kPlay);
    wnd.setCommand(QStringLiteral("stop"));
    EXPECT_EQ(wnd.mode(), "stopped");
    // An unknown command sets an error but leaves the mode alone, and the Play that follows still
    // works.
    wnd.setCommand(QStringLiteral("Seek"));
    EXPECT_EQ(wnd.lastError(), Code::InvalidPropertyValue);
    EXPECT_EQ(wnd.mode(), "stopped");
    wnd.setCommand(kPlay);
    EXPECT_EQ(wnd.mode(), "playing");
    wnd.setCommand(QStringLiteral("Close"));
    EXPECT_EQ(wnd.mode(), "not ready");
    // Close forgets the file name, whereas a file that failed to open keeps it.
    EXPECT_EQ(wnd.fileName(), "");
    // The piece's end would have come by now; a closed control hears nothing of it.
    runEventsFor(1.3);
    EXPECT_EQ(modes.seen, (std::vector<std::string>{"open", "playing", "stopped", "playing", "not ready"}));
}

TEST(MciWnd, PlayAfterTheEndStartsOver) {
    MciWnd wnd;
    Modes modes(wnd);
    wnd.setFileName(fixture("format0.mid"));
    wnd.setCommand(kPlay);
    ASSERT_TRUE(waitFor(wnd, modes, "stopped", 10));
    // Plays again without naming the file anew, so no second "open" is reported.
    wnd.setCommand(kPlay);
    ASSERT_TRUE(waitFor(wnd, modes, "stopped", 10));
    EXPECT_EQ(modes.seen, (std::vector<std::string>{"open", "playing", "stopped", "playing", "stopped"}));
}

TEST(MciWnd, ANewFileNameReplacesThePlayingPiece) {
    MciWnd wnd;
    Modes modes(wnd);
    wnd.setFileName(fixture("format0.mid"));
    wnd.setCommand(kPlay);
    // Naming a file while another plays closes the old piece first: the list shows "not ready"
    // before the second "open".
    wnd.setFileName(fixture("format1.rmi"));
    EXPECT_EQ(wnd.mode(), "open");
    wnd.setCommand(kPlay);
    ASSERT_TRUE(waitFor(wnd, modes, "stopped", 10));
    EXPECT_EQ(modes.seen, (std::vector<std::string>{"open", "playing", "not ready", "open", "playing", "stopped"}));
}

TEST(MciWnd, OnePieceAtATime) {
    MciWnd first, second;
    Modes firstModes(first), secondModes(second);
    first.setFileName(fixture("format0.mid"));
    second.setFileName(fixture("format1.mid"));
    first.setCommand(kPlay);
    second.setCommand(kPlay);
    // The first control is already stopped when the second's Play returns, with no event loop run
    // in between.
    EXPECT_EQ(first.mode(), "stopped");
    EXPECT_EQ(second.mode(), "playing");
    ASSERT_TRUE(waitFor(second, secondModes, "stopped", 10));
    // The wait above also gave the first piece time to end; its single "stopped" shows that the
    // end was not reported again.
    EXPECT_EQ(firstModes.seen, (std::vector<std::string>{"open", "playing", "stopped"}));
}

TEST(MciWnd, DestroyedWhilePlaying) {
    {
        MciWnd wnd;
        wnd.setFileName(fixture("format0.mid"));
        wnd.setCommand(kPlay);
    }
    // Any notice still under way for the destroyed control is delivered here and must do no harm.
    // The next control then shows that the device still plays.
    runEventsFor(0.05);
    MciWnd next;
    Modes modes(next);
    next.setFileName(fixture("format0.mid"));
    next.setCommand(kPlay);
    ASSERT_TRUE(waitFor(next, modes, "stopped", 10));
}

TEST(MciWnd, ClosingTheDeviceLeavesItNotReady) {
    MciWnd wnd;
    wnd.setFileName(fixture("format0.mid"));
    wnd.setCommand(kPlay);
    // The device is closed behind the control's back. The control gives up its piece with an
    // error, and naming the file again is enough to recover.
    platform::sound::closeAudio();
    EXPECT_EQ(wnd.mode(), "not ready");
    EXPECT_EQ(wnd.lastError(), Code::DeviceUnavailable);
    wnd.setFileName(fixture("format0.mid"));
    EXPECT_EQ(wnd.mode(), "open");
}

TEST(MciWnd, RecorderSeamTakesEveryCall) {
    std::vector<std::string> calls;
    const auto previous = platform::sound::setMciRecorderForTests(
        [&](const MciWnd&, const QString& property, const QString& value) {
            calls.push_back((property + "=" + value).toStdString());
            // The recorder's answer becomes the control's mode. An empty answer changes nothing,
            // which is why setting the file name reports no mode.
            return value == "Play" ? QStringLiteral("playing") : QString();
        });
    MciWnd wnd;
    Modes modes(wnd);
    wnd.setFileName(QStringLiteral("/nowhere/tune.mid"));
    wnd.setCommand(kPlay);
    // Put back before the checks, because the recorder writes to the local list of calls.
    platform::sound::setMciRecorderForTests(previous);
    EXPECT_EQ(calls, (std::vector<std::string>{"FileName=/nowhere/tune.mid", "Command=Play"}));
    EXPECT_EQ(wnd.mode(), "playing");
    EXPECT_EQ(wnd.fileName(), "/nowhere/tune.mid");
    runEventsFor(0.02);
    EXPECT_EQ(modes.seen, (std::vector<std::string>{"playing"}));
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
