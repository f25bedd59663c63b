// What reached the audio device: SDL's disk driver writes every mixed sample to a
// file; a capture points it at a fresh file, and afterwards reads back where the sound
// was and at what pitch.
#pragma once

#include <optional>
#include <string>

namespace sound_test {

struct Heard {
    bool silent = true;
    double start = 0;  // seconds from the device's opening to the first sound
    double end = 0;    // ... to the last sound
    double hertz = 0;  // pitch of the first channel between the two
    double length() const { return end - start; }
};

// Closes the device and opens nothing: the next use of sound opens the disk driver.
// The driver settings it replaced come back when it goes.
class DiskCapture {
public:
    DiskCapture();
    ~DiskCapture();
    DiskCapture(const DiskCapture&) = delete;
    DiskCapture& operator=(const DiskCapture&) = delete;

    // Closes the device, which flushes the file, and reads it back.
    Heard finish();

private:
    std::string path_;
    std::optional<std::string> savedDriver_;
    std::optional<std::string> savedFile_;
};

// A file of tests/fixtures/sound.
std::string fixture(const std::string& name);

}  // namespace sound_test
