// Any bytes as a MIDI or RMI file, through the check that stands before the synthesiser.
#include "platform/sound/midi_data.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace platform::sound;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const MidiData midi = parseMidi(bytes);
    if (midi.code != platform::errors::Code::None) return 0;
    // What passes is a whole standard MIDI file with a sensible playing time.
    if (!midi.smf.startsWith("MThd") || midi.format < 0 || midi.format > 2 || midi.tracks < 1) __builtin_trap();
    if (!std::isfinite(midi.seconds) || midi.seconds < 0) __builtin_trap();
    return 0;
}
