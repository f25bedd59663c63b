// Reading back the disk driver's raw signed 16-bit frames.
#include "disk_capture.h"

#include "platform/sound/audio_device.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>
#include <vector>

namespace sound_test {
namespace {

// Steers SDL's output into a raw file through two environment variables, then measures the samples
// found there. The constructor saves the variables, closes the device and sets new values for the
// next opening to pick up. finish notes the device's format, closes it and scans the file for loud
// frames and for cycles; the destructor puts the variables back and deletes the file.
constexpr int kThreshold = 300;  // above the noise floor of every fixture's decoder

// With the process id it keeps file names apart, both within one process and between test programs
// running side by side.
std::atomic<int> counter{0};

// Copies the text, because a later setenv may invalidate getenv's pointer. An unset variable stays
// distinct from one set to nothing.
std::optional<std::string> readEnv(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

void restoreEnv(const char* name, const std::optional<std::string>& value) {
    if (value)
        ::setenv(name, value->c_str(), 1);
    else
        ::unsetenv(name);
}

}  // namespace

DiskCapture::DiskCapture()
    : savedDriver_(readEnv("SDL_AUDIODRIVER")), savedFile_(readEnv("SDL_DISKAUDIOFILE")) {
    platform::sound::closeAudio();
    path_ = (std::filesystem::temp_directory_path() /
             ("morlo-sound-" + std::to_string(::getpid()) + "-" + std::to_string(++counter) + ".raw"))
                .string();
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", path_.c_str(), 1);
}

DiskCapture::~DiskCapture() {
    platform::sound::closeAudio();
    restoreEnv("SDL_AUDIODRIVER", savedDriver_);
    restoreEnv("SDL_DISKAUDIOFILE", savedFile_);
    std::filesystem::remove(path_);
}

Heard DiskCapture::finish() {
    // Read before the close, since the file is headerless and only the open device tells its rate
    // and channels.
    const platform::sound::DeviceInfo device = platform::sound::openedAudio();
    platform::sound::closeAudio();
    Heard heard;
    std::ifstream in(path_, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!device.open || device.channels <= 0) return heard;
    // Two bytes a sample; an incomplete last frame is dropped, so 10 bytes of stereo make 2
    // frames.
    const size_t frames = bytes.size() / (2 * size_t(device.channels));
    auto sample = [&](size_t frame, int channel) {
        std::int16_t v;
        std::memcpy(&v, bytes.data() + 2 * (frame * device.channels + channel), 2);
        return int(v);
    };
    // first == frames stands for "nothing loud found".
    size_t first = frames, last = 0;
    for (size_t f = 0; f < frames; ++f)
        for (int c = 0; c < device.channels; ++c)
            if (std::abs(sample(f, c)) > kThreshold) {
                first = std::min(first, f);
                last = f;
            }
    if (first == frames) return heard;
    // Rising crossings with hysteresis, so decoder noise near zero is not counted.
    int cycles = 0;
    // A sound that begins on a positive swing starts high, so that first half-wave is not counted
    // as a crossing.
    bool high = sample(first, 0) > 0;
    for (size_t f = first; f <= last; ++f) {
        const int v = sample(f, 0);
        if (!high && v > kThreshold) {
            high = true;
            ++cycles;
        } else if (high && v < -kThreshold) {
            high = false;
        }
    }
    heard.silent = false;
    heard.start = double(first) / device.rate;
    // Counts the last loud frame in full, so even a single loud frame has a length above zero.
    heard.end = double(last + 1) / device.rate;
    // 88 cycles in 0.2 seconds give 440.
    heard.hertz = heard.length() > 0 ? cycles / heard.length() : 0;
    return heard;
}

std::string fixture(const std::string& name) {
    const char* root = std::getenv("MORLO_FIXTURES");
    return std::string(root ? root : "tests/fixtures") + "/sound/" + name;
}

}  // namespace sound_test
