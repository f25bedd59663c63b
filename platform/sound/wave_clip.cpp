// Decoding wave files through SDL's WAV reader and converting them to the device format.
#include "platform/sound/wave_clip.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <numbers>

namespace platform::sound::detail {

using platform::errors::Code;

void FreeChunk::operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }

namespace {

// Device samples are 16-bit: at 44100 Hz in stereo, 176400 bytes last one second.
double secondsOf(Uint32 bytes, const DeviceInfo& device) {
    return double(bytes) / (double(device.rate) * device.channels * sizeof(Sint16));
}

// The mixer frees an allocated chunk's buffer with SDL_free.
Clip clipOwning(Uint8* buffer, Uint32 bytes, const DeviceInfo& device) {
    // Takes over `buffer` in every case, freeing it on failure, so callers must not touch it
    // afterwards. It must come from SDL_malloc.
    Clip clip;
    clip.chunk.reset(Mix_QuickLoad_RAW(buffer, bytes));
    if (!clip.chunk) {
        SDL_free(buffer);
        clip.code = Code::OutOfMemory;
        return clip;
    }
    // Mix_QuickLoad_RAW leaves this 0, and Mix_FreeChunk would then leave the buffer behind.
    clip.chunk->allocated = 1;
    clip.seconds = secondsOf(bytes, device);
    return clip;
}

Clip failed(Code code) {
    Clip clip;
    clip.code = code;
    return clip;
}

}  // namespace

Clip loadWave(const char* path, const DeviceInfo& device) {
    struct stat st {};
    if (::stat(path, &st) != 0) return failed(platform::errors::codeForErrno(errno, path));
    if (!S_ISREG(st.st_mode)) return failed(Code::BadFileName);
    if (st.st_size > kMaxWaveFileBytes) return failed(Code::OutOfMemory);

    SDL_RWops* rw = SDL_RWFromFile(path, "rb");
    if (!rw) return failed(platform::errors::codeForErrno(errno, path));
    SDL_AudioSpec spec{};
    Uint8* samples = nullptr;
    Uint32 length = 0;
    // The 1 makes SDL close `rw` whether or not the load succeeds, so no path here closes it.
    if (!SDL_LoadWAV_RW(rw, 1, &spec, &samples, &length)) return failed(Code::InvalidFileFormat);

    SDL_AudioCVT cvt{};
    // Only a negative result is a failure; 0 means that the formats already match.
    if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS,
                          Uint8(device.channels), device.rate) < 0) {
        SDL_FreeWAV(samples);
        return failed(Code::InvalidFileFormat);
    }
    // Conversion runs in place and may need len_mult times the input. 80 MiB with a multiplier of
    // 4 would need 320 MiB and is refused. The limit also keeps `length` within the int below.
    const long long working = (long long)length * cvt.len_mult;
    if (working > kMaxDecodedBytes) {
        SDL_FreeWAV(samples);
        return failed(Code::OutOfMemory);
    }
    cvt.len = int(length);
    // The extra byte keeps the request above zero for a wave without samples.
    cvt.buf = static_cast<Uint8*>(SDL_malloc(size_t(working) + 1));
    if (!cvt.buf) {
        SDL_FreeWAV(samples);
        return failed(Code::OutOfMemory);
    }
    // A data chunk without samples comes back as no buffer at all.
    if (length > 0) std::memcpy(cvt.buf, samples, length);
    SDL_FreeWAV(samples);
    if (SDL_ConvertAudio(&cvt) != 0) {
        SDL_free(cvt.buf);
        return failed(Code::InvalidFileFormat);
    }
    // len_cvt is the size after conversion, and is set even when nothing had to be converted.
    return clipOwning(cvt.buf, Uint32(cvt.len_cvt), device);
}

Clip makeBeep(const DeviceInfo& device) {
    const int frames = int(device.rate * kBeepSeconds);
    const int fade = device.rate / 200;  // 5 ms, so the tone starts and ends without a click
    const Uint32 bytes = Uint32(frames) * device.channels * sizeof(Sint16);
    auto* pcm = static_cast<Sint16*>(SDL_malloc(bytes));
    if (!pcm) return failed(Code::OutOfMemory);
    for (int i = 0; i < frames; ++i) {
        // At 44100 Hz there are 8820 frames and a fade of 220: the envelope is 0 at frame 0, 0.5
        // at 110, 1 from 220 to 8599, and 0 again at the last frame.
        const double envelope = std::min({1.0, double(i) / fade, double(frames - 1 - i) / fade});
        const double phase = 2 * std::numbers::pi * kBeepHertz * i / device.rate;
        const auto value = Sint16(std::lround(0.3 * 32767 * envelope * std::sin(phase)));
        // Channels are interleaved, and each gets the same value.
        for (int c = 0; c < device.channels; ++c) pcm[i * device.channels + c] = value;
    }
    return clipOwning(reinterpret_cast<Uint8*>(pcm), bytes, device);
}

}  // namespace platform::sound::detail
