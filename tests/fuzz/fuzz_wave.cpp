// Any bytes as a wave file, loaded and converted for the silent audio device as the
// wave player does before the mixer plays it.
#include "fuzz_files.h"
#include "platform/sound/audio_device.h"
#include "platform/sound/wave_clip.h"

#include <SDL_mixer.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

const platform::sound::DeviceInfo& device() {
    static const platform::sound::DeviceInfo info = [] {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        const platform::sound::DeviceInfo opened = platform::sound::openAudio();
        if (!opened.open) std::abort();
        return opened;
    }();
    return info;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace platform::sound::detail;
    const platform::sound::DeviceInfo& dev = device();
    const QString path =
        fuzzing::putScratch(QStringLiteral("sound.wav"), reinterpret_cast<const char*>(data), qsizetype(size));
    const Clip clip = loadWave(path.toUtf8().constData(), dev);
    if (clip.code != platform::errors::Code::None) {
        if (clip.chunk) __builtin_trap();
        return 0;
    }
    if (!clip.chunk || clip.seconds < 0) __builtin_trap();
    // The whole converted buffer must be there, as the mixer will read it.
    volatile Uint8 ends = 0;
    if (clip.chunk->alen > 0) ends = clip.chunk->abuf[0] ^ clip.chunk->abuf[clip.chunk->alen - 1];
    (void)ends;
    return 0;
}
