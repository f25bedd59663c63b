// MIDI file bytes in, the standard MIDI file the synthesiser plays out: a ".RMI"
// file's RIFF wrapper removed, the tracks checked event by event, the playing time
// taken from the tempo map.
#pragma once

#include "platform/errors/errors.h"

#include <QByteArray>
#include <QString>

namespace platform::sound {

struct MidiData {
    platform::errors::Code code = platform::errors::Code::None;
    QByteArray smf;      // "MThd" ...: what the synthesiser is given
    int format = 0;      // 0, 1 or 2
    int tracks = 0;
    double seconds = 0;  // from the first event to the last
};

constexpr qint64 kMaxMidiFileBytes = 4 << 20;

// A standard MIDI file or a RIFF "RMID" file holding one. A file without notes, with
// a damaged or truncated track, or of another kind is InvalidFileFormat.
MidiData parseMidi(const QByteArray& file);

// As parseMidi, from disk: FileNotFound, PathNotFound, BadFileName (not a regular
// file) or OutOfMemory (larger than kMaxMidiFileBytes) when it cannot be read.
MidiData readMidiFile(const QString& path);

}  // namespace platform::sound
