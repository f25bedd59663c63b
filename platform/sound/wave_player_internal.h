// Hooks between the wave player and the audio device's opening and closing.
#pragma once

namespace platform::sound::detail {

void attachWavePlayer();  // the device has opened
void releaseWaves();      // the device is about to close: stop and free every chunk

}  // namespace platform::sound::detail
