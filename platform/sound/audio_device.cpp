// Opening and closing the SDL mixer device, with the silent driver as the fallback.
#include "platform/sound/audio_device.h"

#include "platform/sound/music_channel.h"
#include "platform/sound/wave_player_internal.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <sys/stat.h>

#include <cstdlib>

namespace platform::sound {
namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 2;
constexpr int kChunkFrames = 1024;  // about 23 ms per mixing step
constexpr const char* kSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

enum class State { Closed, Open, Failed };

struct Device {
    State state = State::Closed;
    DeviceInfo info;
};

Device& device() {
    static Device* d = new Device;  // never destroyed: the audio thread may outlive statics
    return *d;
}

bool fileExists(const char* path) {
    struct stat st {};
    return ::stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

bool tryOpen(DeviceInfo& info) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    // No format changes allowed: SDL converts, and what reaches the device is known.
    if (Mix_OpenAudioDevice(kRate, AUDIO_S16SYS, kChannels, kChunkFrames, nullptr, 0) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    int rate = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    const char* driver = SDL_GetCurrentAudioDriver();
    info = {true, driver ? driver : "", rate, channels};
    return true;
}

}  // namespace

DeviceInfo openAudio() {
    Device& d = device();
    if (d.state != State::Closed) return d.info;
    // SDL would otherwise turn SIGINT and SIGTERM into events nobody reads.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    bool ok = tryOpen(d.info);
    if (!ok) {
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        ok = tryOpen(d.info);
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    }
    if (!ok) {
        d.state = State::Failed;
        d.info = {};
        return d.info;
    }
    d.state = State::Open;
    Mix_AllocateChannels(1);  // waves use channel 0; music has its own channel
    Mix_Init(MIX_INIT_MID);
    const char* fonts = std::getenv("SDL_SOUNDFONTS");
    if ((!fonts || !*fonts) && fileExists(kSoundFont)) Mix_SetSoundFonts(kSoundFont);
    detail::attachWavePlayer();
    detail::attachMusicChannel();
    return d.info;
}

DeviceInfo openedAudio() { return device().info; }

void closeAudio() {
    Device& d = device();
    if (d.state == State::Open) {
        detail::releaseWaves();
        detail::releaseMusic();
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    d = Device{};
}

}  // namespace platform::sound
