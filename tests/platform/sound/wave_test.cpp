// Wave files through sndPlaySound, heard on SDL's disk driver: every encoding comes out
// at its pitch and length, unplayable files give the default beep unless told not to,
// and a null name cuts a sound short.
#include "disk_capture.h"

#include "platform/sound/audio_device.h"
#include "platform/sound/wave_player.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace platform::sound;
using platform::errors::Code;
using sound_test::DiskCapture;
using sound_test::fixture;

// Plays wave fixtures through playWave and sndPlaySound and judges them both by the returned
// result and by the length and pitch that DiskCapture reads back. The fixture tone and the default
// beep lie an octave apart, so the pitch tells which of them sounded. A capture must exist before
// the call that opens the device, and finish comes after the last sound. The sync poll and the
// wave backend outlast a test, so whoever installs one puts the previous one back.
constexpr double kTone = 440;  // every fixture tone
constexpr double kBeep = 880;  // the default sound

// Blocks only the calling thread; an asynchronous sound plays on meanwhile.
void pause(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

struct Encoding {
    const char* file;
    double seconds;  // ADPCM files end on a whole block
};

class WaveEncoding : public testing::TestWithParam<Encoding> {};

TEST_P(WaveEncoding, PlaysAtItsPitchForItsLengthBeforeReturning) {
    const Encoding e = GetParam();
    DiskCapture capture;
    // SND_SYNC returns after the sound has ended, so the capture can be finished without a pause.
    const WaveResult r = playWave(fixture(e.file).c_str(), SND_SYNC);
    EXPECT_EQ(r.outcome, WaveOutcome::PlayedFile);
    EXPECT_EQ(r.code, Code::None);
    EXPECT_NEAR(r.seconds, e.seconds, 0.002);
    const auto heard = capture.finish();
    ASSERT_FALSE(heard.silent);
    // The tone is 0.2 seconds in every file, even where the result reports more: the IMA file
    // lasts 0.229 with its last block filled up, but what follows the tone is too quiet for the
    // capture to count.
    EXPECT_NEAR(heard.length(), 0.2, 0.01);
    // Whole cycles counted over 0.2 seconds resolve the pitch in steps of 5 Hz; 3 percent allows
    // about 13.
    EXPECT_NEAR(heard.hertz, kTone, kTone * 0.03);
}

INSTANTIATE_TEST_SUITE_P(Sound, WaveEncoding,
                         testing::Values(Encoding{"pcm8-mono-8000.wav", 0.2},
                                         Encoding{"pcm8-stereo-11025.wav", 0.2},
                                         Encoding{"pcm16-mono-22050.wav", 0.2},
                                         Encoding{"pcm16-stereo-44100.wav", 0.2},
                                         Encoding{"pcm16-stereo-48000.wav", 0.2},
                                         Encoding{"ima-adpcm-mono-11025.wav", 0.229},
                                         Encoding{"ms-adpcm-mono-22050.wav", 0.2295},
                                         Encoding{"ulaw-mono-8000.wav", 0.2},
                                         Encoding{"alaw-mono-8000.wav", 0.2}),
                         [](const auto& info) {
                             // Test names may not contain dots or hyphens, so "pcm8-mono-8000.wav"
                             // becomes "pcm8mono8000". Names must still differ after this, as
                             // duplicates are refused.
                             std::string name = info.param.file;
                             name = name.substr(0, name.find('.'));
                             std::erase(name, '-');
                             return name;
                         });

struct Unplayable {
    const char* name;  // under the fixture directory
    Code code;
};

TEST(WaveUnplayable, DefaultSoundUnlessNoDefault) {
    const std::vector<Unplayable> cases = {
        {"missing.wav", Code::FileNotFound},
        {"no-such-dir/missing.wav", Code::PathNotFound},
        {"not-a-wave.wav", Code::InvalidFileFormat},
        {"truncated-header.wav", Code::InvalidFileFormat},
        {"empty.wav", Code::InvalidFileFormat},
        {"", Code::BadFileName},  // the directory itself
        {"format0.mid", Code::InvalidFileFormat},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = fixture(c.name);
        const WaveResult played = playWave(path.c_str(), SND_ASYNC);
        EXPECT_EQ(played.outcome, WaveOutcome::PlayedDefault);
        // The code still says why the file failed, although the beep was played in its place.
        EXPECT_EQ(played.code, c.code);
        const WaveResult silent = playWave(path.c_str(), SND_ASYNC | SND_NODEFAULT);
        EXPECT_EQ(silent.outcome, WaveOutcome::Nothing);
        EXPECT_EQ(silent.code, c.code);
        EXPECT_FALSE(sndPlaySound(path.c_str(), SND_ASYNC | SND_NODEFAULT));
    }
    // Ends a beep that could otherwise still be sounding when the next test starts.
    sndPlaySound(nullptr, SND_ASYNC);
}

TEST(WaveUnplayable, DefaultSoundIsTheBeep) {
    DiskCapture capture;
    // The beep counts as success: the answer is true although the named file is missing.
    EXPECT_TRUE(sndPlaySound(fixture("missing.wav").c_str(), SND_SYNC));
    const auto heard = capture.finish();
    ASSERT_FALSE(heard.silent);
    EXPECT_NEAR(heard.length(), 0.2, 0.01);
    EXPECT_NEAR(heard.hertz, kBeep, kBeep * 0.03);
}

TEST(WaveUnplayable, NoDefaultStaysSilent) {
    DiskCapture capture;
    EXPECT_FALSE(sndPlaySound(fixture("missing.wav").c_str(), SND_SYNC | SND_NODEFAULT));
    EXPECT_TRUE(capture.finish().silent);
}

TEST(WaveStop, NullNameCutsAnAsynchronousSoundShort) {
    DiskCapture capture;
    const WaveResult r = playWave(fixture("long-1s.wav").c_str(), SND_ASYNC);
    ASSERT_EQ(r.outcome, WaveOutcome::PlayedFile);
    // The result gives the file's full length, however soon the sound is cut off.
    EXPECT_NEAR(r.seconds, 1.0, 0.001);
    pause(0.15);
    EXPECT_TRUE(sndPlaySound(nullptr, SND_ASYNC));
    pause(0.3);
    const auto heard = capture.finish();
    ASSERT_FALSE(heard.silent);
    EXPECT_LT(heard.length(), 0.6);
}

TEST(WaveStop, NoStopLeavesThePlayingSoundAlone) {
    DiskCapture capture;
    ASSERT_TRUE(sndPlaySound(fixture("long-1s.wav").c_str(), SND_ASYNC));
    // With both flags set, a missing file neither beeps nor disturbs the tone that is playing.
    EXPECT_EQ(playWave(fixture("missing.wav").c_str(), SND_ASYNC | SND_NOSTOP).outcome, WaveOutcome::Nothing);
    // Without SND_NOSTOP the new sound replaces the long one instead of waiting for it to end.
    EXPECT_TRUE(sndPlaySound(fixture("pcm16-mono-22050.wav").c_str(), SND_SYNC));
    const auto heard = capture.finish();
    // The long tone gave way to the short one, both at 440 Hz: no beep came between.
    EXPECT_LT(heard.length(), 0.6);
    EXPECT_NEAR(heard.hertz, kTone, kTone * 0.03);
}

TEST(WaveStop, LoopRepeatsUntilStopped) {
    DiskCapture capture;
    ASSERT_TRUE(sndPlaySound(fixture("pcm16-mono-22050.wav").c_str(), SND_LOOP));
    pause(0.5);
    sndPlaySound(nullptr, SND_ASYNC);
    const auto heard = capture.finish();
    // The file lasts 0.2 seconds, so more than 0.3 can only come from a repeat.
    EXPECT_GT(heard.length(), 0.3);
    EXPECT_NEAR(heard.hertz, kTone, kTone * 0.03);
}

TEST(WaveStop, ASynchronousSoundEndsWhenItsPollSaysSo) {
    struct Case {
        const char* how;
        std::function<bool()> onThirdPoll;
    };
    // The second case stops the sound inside the poll. sndPlaySound answers true there, so the
    // poll itself returns false, meaning "go on", and playWave has to notice by other means that
    // the sound is gone.
    const Case cases[] = {
        {"the poll answers stop", [] { return true; }},
        {"the poll stops the sound itself", [] { return !sndPlaySound(nullptr, SND_ASYNC); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        int polls = 0;
        // The && keeps the case's function from running before the third poll.
        const SyncPoll previous = setSyncPoll([&] { return ++polls == 3 && c.onThirdPoll(); });
        DiskCapture capture;
        const WaveResult r = playWave(fixture("long-1s.wav").c_str(), SND_SYNC);
        // Put back at once, because the installed poll refers to this round's local variables.
        setSyncPoll(previous);
        EXPECT_EQ(r.outcome, WaveOutcome::PlayedFile);
        // Exactly three: once the sound has ended, the poll is not asked again.
        EXPECT_EQ(polls, 3);
        const auto heard = capture.finish();
        ASSERT_FALSE(heard.silent);
        EXPECT_LT(heard.length(), 0.6);
    }
}

TEST(WaveStop, APollThatNeverStopsHearsTheWholeSound) {
    int polls = 0;
    // The counter only rises from 0, so the answer is false each time and the poll merely counts.
    const SyncPoll previous = setSyncPoll([&] { return ++polls < 0; });
    DiskCapture capture;
    EXPECT_TRUE(sndPlaySound(fixture("long-1s.wav").c_str(), SND_SYNC));
    setSyncPoll(previous);
    EXPECT_GT(polls, 1);
    EXPECT_NEAR(capture.finish().length(), 1.0, 0.05);
}

TEST(WaveEmpty, ADataChunkWithoutSamplesPlaysNothingAndReturns) {
    // Both ways of playing are tried; the synchronous one must not wait for the end of a sound
    // that never starts.
    for (const unsigned flags : {SND_SYNC, SND_ASYNC}) {
        SCOPED_TRACE(flags);
        DiskCapture capture;
        const WaveResult r = playWave(fixture("no-samples.wav").c_str(), flags);
        EXPECT_EQ(r.outcome, WaveOutcome::PlayedFile);
        EXPECT_EQ(r.code, Code::None);
        EXPECT_EQ(r.seconds, 0);
        EXPECT_TRUE(capture.finish().silent);
    }
}

TEST(WaveDevice, NoUsableDriverPlaysSilentlyOnTheDummyDriver) {
    // Captures nothing here: its constructor saves the driver setting and closes the device, and
    // its destructor undoes the setenv that follows.
    DiskCapture restoresTheDriver;
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    const WaveResult r = playWave(fixture("pcm8-mono-8000.wav").c_str(), SND_SYNC);
    EXPECT_EQ(r.outcome, WaveOutcome::PlayedFile);
    // The device falls back to SDL's dummy driver, so the call succeeds as if the file had been
    // heard.
    EXPECT_EQ(openedAudio().driver, "dummy");
}

TEST(WaveSeam, BackendSeesEveryCallAndTheDeviceStaysClosed) {
    // Closed first, so that the last check proves the calls themselves opened nothing.
    platform::sound::closeAudio();
    std::vector<std::pair<std::string, unsigned>> calls;
    const WaveBackend previous = setWaveBackendForTests([&](const char* name, unsigned flags) {
        // A std::string cannot be built from a null pointer, so a null name is recorded as
        // "(null)".
        calls.emplace_back(name ? name : "(null)", flags);
        // The backend's answer is what sndPlaySound returns: true for the named file, false for
        // the null name.
        return name != nullptr;
    });
    EXPECT_TRUE(sndPlaySound("/x/chime.wav", SND_SYNC));
    EXPECT_FALSE(sndPlaySound(nullptr, SND_ASYNC));
    setWaveBackendForTests(previous);
    const std::vector<std::pair<std::string, unsigned>> expected = {{"/x/chime.wav", SND_SYNC},
                                                                     {"(null)", SND_ASYNC}};
    EXPECT_EQ(calls, expected);
    EXPECT_FALSE(openedAudio().open);
}

}  // namespace
