// The one audio device of the process. It opens on first use; when no real device
// opens, SDL's silent "dummy" driver stands in, which consumes sound at the speed it
// would play, so timing stays as with a loudspeaker. A failure is remembered until
// closeAudio(). GUI thread only.
#pragma once

#include <string>

namespace platform::sound {

struct DeviceInfo {
    bool open = false;    // false: the audio subsystem failed altogether, nothing plays
    std::string driver;   // SDL's driver name ("pulseaudio", "alsa", "disk", "dummy", ...)
    int rate = 0;         // frames per second
    int channels = 0;     // samples are signed 16-bit in native byte order
};

// Opens the device unless it is open or has failed since the last closeAudio().
DeviceInfo openAudio();

// The device as it stands, without opening it.
DeviceInfo openedAudio();

// Stops every sound and the music, frees what was loaded for the device and closes it.
// The next use opens it again, reading SDL's environment afresh.
void closeAudio();

}  // namespace platform::sound
