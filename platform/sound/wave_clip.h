// A wave file decoded into the device's sample format, ready for the mixer; and the
// synthesised beep that stands for the system's default sound.
#pragma once

#include "platform/errors/errors.h"
#include "platform/sound/audio_device.h"

#include <memory>

struct Mix_Chunk;

namespace platform::sound::detail {

struct FreeChunk {
    void operator()(Mix_Chunk* chunk) const;
};
using ChunkPtr = std::unique_ptr<Mix_Chunk, FreeChunk>;

struct Clip {
    platform::errors::Code code = platform::errors::Code::None;
    ChunkPtr chunk;
    double seconds = 0;  // playing time at the device's rate
};

// Larger files are refused before decoding; decoded sound is bounded as well.
constexpr long long kMaxWaveFileBytes = 64ll << 20;
constexpr long long kMaxDecodedBytes = 256ll << 20;

// PCM 8/16-bit, IMA and Microsoft ADPCM, mu-law and A-law, any channel count and
// rate SDL reads. Missing: FileNotFound; not a regular file: BadFileName; too big:
// OutOfMemory; not a wave SDL can decode: InvalidFileFormat.
Clip loadWave(const char* path, const DeviceInfo& device);

// 200 ms of 880 Hz with short fades, in the device's format.
constexpr double kBeepSeconds = 0.2;
constexpr double kBeepHertz = 880;
Clip makeBeep(const DeviceInfo& device);

}  // namespace platform::sound::detail
