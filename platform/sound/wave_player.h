// Wave sounds: `sndPlaySound` as the program calls it, a file name and flags in, the
// sound out of the audio device; plus what happened, for diagnosis and tests.
#pragma once

#include "platform/errors/errors.h"

#include <functional>

namespace platform::sound {

constexpr unsigned SND_SYNC = 0;       // return when the sound has ended
constexpr unsigned SND_ASYNC = 1;      // return at once, the sound plays on
constexpr unsigned SND_NODEFAULT = 2;  // a file that cannot be played stays silent
constexpr unsigned SND_LOOP = 8;       // repeat until stopped; implies SND_ASYNC
constexpr unsigned SND_NOSTOP = 16;    // play nothing while another sound plays

enum class WaveOutcome {
    PlayedFile,     // the named file played (or plays on)
    PlayedDefault,  // the file could not be played; the default beep played instead
    Stopped,        // a null name: whatever played has stopped
    Nothing,        // nothing played (SND_NODEFAULT, SND_NOSTOP, or no audio at all)
};

struct WaveResult {
    WaveOutcome outcome = WaveOutcome::Nothing;
    platform::errors::Code code = platform::errors::Code::None;  // why the file did not play
    double seconds = 0;                                          // length of what played
};

// `name` is a UTF-8 path, nullptr stops the playing sound. A new sound replaces the
// one playing. A synchronous call blocks the calling thread for the sound's length,
// or until the poll below stops it.
WaveResult playWave(const char* name, unsigned flags);

// True when something played, and for a null name (stopping cannot fail).
bool sndPlaySound(const char* name, unsigned flags);

// While a synchronous sound plays, the calling thread runs `poll` every few
// milliseconds; when it returns true the sound stops and the call returns. The poll
// may itself play or stop sounds. Returns the poll it replaces (none: just wait).
using SyncPoll = std::function<bool()>;
SyncPoll setSyncPoll(SyncPoll poll);

// Test seam: while set, sndPlaySound hands its arguments to `backend` and returns its
// result; nothing reaches the audio device. Returns the backend it replaces.
using WaveBackend = std::function<bool(const char* name, unsigned flags)>;
WaveBackend setWaveBackendForTests(WaveBackend backend);

}  // namespace platform::sound
