// Wave sounds on mixer channel 0. One sound at a time: a new one, or a null name,
// halts the one playing. A synchronous call waits for the channel's end hook, which
// the mixer runs on its audio thread, and runs the caller's poll while it waits.
#include "platform/sound/wave_player.h"

#include "platform/sound/audio_device.h"
#include "platform/sound/wave_clip.h"
#include "platform/sound/wave_player_internal.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace platform::sound {

using platform::errors::Code;

namespace {

constexpr int kChannel = 0;
// A device that stops consuming sound must not hang a synchronous call.
constexpr double kEndGraceSeconds = 2.0;
// How often a synchronous call asks its poll whether to stop.
constexpr auto kPollInterval = std::chrono::milliseconds(20);

struct Player {
    std::mutex mutex;  // one call at a time; never held by the end hook
    bool attached = false;
    detail::ChunkPtr current;
    detail::ChunkPtr beep;
    std::uint64_t lastToken = 0;

    std::atomic<std::uint64_t> playing{0};  // token of the sound on the channel
    std::mutex endMutex;
    std::condition_variable ended;
    std::uint64_t finished = 0;  // token of the sound that ended last, under endMutex

    std::mutex backendMutex;  // also guards the poll
    WaveBackend backend;
    SyncPoll poll;
};

Player& player() {
    static Player* p = new Player;  // never destroyed: the audio thread may outlive statics
    return *p;
}

void SDLCALL channelFinished(int) {
    Player& p = player();
    {
        std::lock_guard lock(p.endMutex);
        p.finished = p.playing.load();
    }
    p.ended.notify_all();
}

SyncPoll currentPoll(Player& p) {
    std::lock_guard lock(p.backendMutex);
    return p.poll;
}

// Called without the player's mutex, so that the poll may play or stop sounds. Tokens
// only grow and a sound starts only after the one before it was halted, so any end
// at or after `token` means this sound is over.
void waitForEnd(Player& p, std::uint64_t token, double seconds) {
    using Clock = std::chrono::steady_clock;
    const SyncPoll poll = currentPoll(p);
    const auto limit =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds + kEndGraceSeconds));
    std::unique_lock lock(p.endMutex);
    const auto over = [&] { return p.finished >= token; };
    while (!over()) {
        if (poll) {
            lock.unlock();
            const bool stop = poll();
            lock.lock();
            if (stop) break;
        }
        if (p.ended.wait_until(lock, std::min(limit, Clock::now() + kPollInterval), over)) return;
        if (Clock::now() >= limit) break;
    }
    if (over()) return;
    lock.unlock();
    std::lock_guard player(p.mutex);
    if (p.playing == token) Mix_HaltChannel(kChannel);
}

}  // namespace

namespace detail {

void attachWavePlayer() {
    Player& p = player();
    std::lock_guard lock(p.mutex);
    Mix_ChannelFinished(channelFinished);
    p.attached = true;
}

void releaseWaves() {
    Player& p = player();
    std::lock_guard lock(p.mutex);
    Mix_HaltChannel(-1);
    p.current.reset();
    p.beep.reset();
    p.attached = false;
}

}  // namespace detail

WaveResult playWave(const char* name, unsigned flags) {
    Player& p = player();
    WaveResult result;
    if (!name) {
        std::lock_guard lock(p.mutex);
        if (p.attached) Mix_HaltChannel(kChannel);
        p.current.reset();
        result.outcome = WaveOutcome::Stopped;
        return result;
    }

    const DeviceInfo device = openAudio();
    std::unique_lock lock(p.mutex);
    if (!device.open) {
        result.code = Code::DeviceUnavailable;
        return result;
    }
    if ((flags & SND_NOSTOP) && Mix_Playing(kChannel)) return result;

    detail::Clip clip = detail::loadWave(name, device);
    result.code = clip.code;
    Mix_Chunk* chunk = clip.chunk.get();
    if (chunk) {
        result.outcome = WaveOutcome::PlayedFile;
        result.seconds = clip.seconds;
    } else {
        if (flags & SND_NODEFAULT) return result;
        if (!p.beep) p.beep = detail::makeBeep(device).chunk;
        chunk = p.beep.get();
        if (!chunk) return result;
        result.outcome = WaveOutcome::PlayedDefault;
        result.seconds = detail::kBeepSeconds;
    }

    Mix_HaltChannel(kChannel);
    // A wave without samples is over as soon as it starts; the mixer would refuse it.
    if (chunk->alen == 0) return result;
    p.current = std::move(clip.chunk);
    const std::uint64_t token = ++p.lastToken;
    p.playing = token;
    const bool loop = flags & SND_LOOP;
    if (Mix_PlayChannel(kChannel, chunk, loop ? -1 : 0) < 0) {
        p.playing = 0;
        p.current.reset();
        return {WaveOutcome::Nothing, Code::DeviceUnavailable, 0};
    }
    if (!(flags & SND_ASYNC) && !loop) {
        lock.unlock();
        waitForEnd(p, token, result.seconds);
    }
    return result;
}

bool sndPlaySound(const char* name, unsigned flags) {
    Player& p = player();
    WaveBackend backend;
    {
        std::lock_guard lock(p.backendMutex);
        backend = p.backend;
    }
    if (backend) return backend(name, flags);
    const WaveOutcome outcome = playWave(name, flags).outcome;
    return outcome != WaveOutcome::Nothing;
}

SyncPoll setSyncPoll(SyncPoll poll) {
    Player& p = player();
    std::lock_guard lock(p.backendMutex);
    std::swap(p.poll, poll);
    return poll;
}

WaveBackend setWaveBackendForTests(WaveBackend backend) {
    Player& p = player();
    std::lock_guard lock(p.backendMutex);
    std::swap(p.backend, backend);
    return backend;
}

}  // namespace platform::sound
