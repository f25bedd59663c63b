// MIDI bytes to the file the synthesiser is given: the fixtures, and hand-built files
// that probe each length, status and header rule, and the tempo map's arithmetic.
#include "disk_capture.h"

#include "platform/sound/midi_data.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace {

using platform::errors::Code;
using platform::sound::MidiData;
using platform::sound::parseMidi;
using platform::sound::readMidiFile;

// Builds MIDI files from small byte pieces and checks the code, length and output that parseMidi
// gives for them, then goes through readMidiFile for fixtures and unreadable paths. The builders
// nest: note and tempo make events, song adds the end-of-track event and puts a header in front,
// and riffChunk can wrap the result for RIFF. chunk and riffChunk work out their own sizes, so
// cases with a wrong size write the size bytes by hand.
QByteArray bytes(std::initializer_list<int> list) {
    QByteArray out;
    for (int b : list) out.append(char(b));
    return out;
}

// The lowest n bytes of v, most significant first, as MIDI files store numbers: be(1000, 4) is 00
// 00 03 E8.
QByteArray be(std::uint32_t v, int n) {
    QByteArray out;
    for (int i = n - 1; i >= 0; --i) out.append(char(v >> (8 * i)));
    return out;
}

// RIFF sizes have the opposite byte order to MIDI chunk sizes, hence a separate builder.
QByteArray le32(std::uint32_t v) {
    QByteArray out;
    for (int i = 0; i < 4; ++i) out.append(char(v >> (8 * i)));
    return out;
}

QByteArray chunk(const char* id, const QByteArray& body) { return QByteArray(id, 4) + be(body.size(), 4) + body; }

// RIFF pads an odd body with a zero byte that the size does not count: a body of 3 bytes is stored
// with size 3 but takes up 4.
QByteArray riffChunk(const char* id, const QByteArray& body) {
    return QByteArray(id, 4) + le32(body.size()) + body + (body.size() % 2 ? QByteArray(1, '\0') : QByteArray());
}

QByteArray header(int format, int tracks, int division) {
    return chunk("MThd", be(format, 2) + be(tracks, 2) + be(division, 2));
}

// Delta time 0, then the end-of-track meta event, so the track ends on the tick of its last event.
const QByteArray kEnd = bytes({0x00, 0xff, 0x2f, 0x00});
// The delta is written as a single byte, so it must stay below 128; from there on a delta time
// needs further bytes. 500000 microseconds a beat are 120 beats a minute.
QByteArray tempo(int delta, std::uint32_t microsPerBeat) {
    return bytes({delta, 0xff, 0x51, 0x03}) + be(microsPerBeat, 3);
}
// A note of `ticks` (below 128) on channel 0.
QByteArray note(int ticks) { return bytes({0x00, 0x90, 60, 100, ticks, 0x80, 60, 0}); }

QByteArray song(const QByteArray& track, int division = 96) {
    return header(0, 1, division) + chunk("MTrk", track + kEnd);
}

// For a refused file the seconds are not compared, so those cases just give 0.
struct Case {
    const char* what;
    QByteArray file;
    Code code;
    double seconds;
};

TEST(MidiData, HandBuiltFiles) {
    // Two notes of 96 ticks at 96 ticks a beat are two beats, which take 1.0 second at the default
    // half second each.
    const QByteArray twoBeats = song(note(96) + note(96));
    // The tempo change gives 96 ticks at a full second a beat plus 96 at a quarter, 1.25 seconds.
    // In the SMPTE division 0xe728 the high byte is -25 and the low byte 40, so a tick lasts
    // 1/1000 second and five notes of 100 ticks last 0.5. The running status case sends one 0x90
    // for four events, and its notes end by velocity 0.
    const std::vector<Case> cases = {
        {"120 beats a minute until told", twoBeats, Code::None, 1.0},
        {"tempo changes mid-piece", song(tempo(0, 1000000) + bytes({0x00, 0x90, 60, 100}) + tempo(96, 250000) +
                                         bytes({96, 0x80, 60, 0})),
         Code::None, 1.25},
        {"tempo in its own track",
         header(1, 2, 96) + chunk("MTrk", tempo(0, 1000000) + kEnd) + chunk("MTrk", note(96) + kEnd), Code::None,
         1.0},
        {"SMPTE 25 frames of 40 ticks", song(note(100) + note(100) + note(100) + note(100) + note(100), 0xe728),
         Code::None, 0.5},
        {"running status", song(bytes({0x00, 0x90, 60, 100, 0x00, 64, 100, 96, 60, 0, 0x00, 64, 0})), Code::None, 0.5},
        {"system exclusive", song(bytes({0x00, 0xf0, 0x03, 0x7e, 0x7f, 0xf7}) + note(96)), Code::None, 0.5},
        {"foreign chunk between tracks", header(1, 1, 96) + chunk("XFIH", bytes({1, 2, 3})) + chunk("MTrk", note(96) + kEnd),
         Code::None, 0.5},
        {"long header", chunk("MThd", be(0, 2) + be(1, 2) + be(96, 2) + bytes({0, 0})) + chunk("MTrk", note(96) + kEnd),
         Code::None, 0.5},
        {"RIFF MIDI after a LIST chunk",
         [&] {
             // The LIST body has three bytes, so finding "data" means stepping over the pad byte
             // too. The outer size covers "RMID" and both chunks.
             const QByteArray body = QByteArray("RMID") + riffChunk("LIST", bytes({1, 2, 3})) + riffChunk("data", twoBeats);
             return QByteArray("RIFF") + le32(body.size()) + body;
         }(),
         Code::None, 1.0},

        {"empty", QByteArray(), Code::InvalidFileFormat, 0},
        {"not MIDI", QByteArray("RIFF\x04\0\0\0WAVE", 12), Code::InvalidFileFormat, 0},
        {"RIFF MIDI without data", QByteArray("RIFF\x04\0\0\0RMID", 12), Code::InvalidFileFormat, 0},
        {"RIFF data longer than the file", QByteArray("RIFF") + le32(100) + "RMID" + QByteArray("data") + le32(90) + twoBeats,
         Code::InvalidFileFormat, 0},
        {"RIFF size shorter than its data", QByteArray("RIFF") + le32(12) + "RMID" + riffChunk("data", twoBeats),
         Code::InvalidFileFormat, 0},
        {"short header", chunk("MThd", be(0, 2) + be(1, 2)) + chunk("MTrk", note(96) + kEnd), Code::InvalidFileFormat, 0},
        {"format 3", header(3, 1, 96) + chunk("MTrk", note(96) + kEnd), Code::InvalidFileFormat, 0},
        {"no tracks", header(0, 0, 96), Code::InvalidFileFormat, 0},
        {"zero division", song(note(96), 0), Code::InvalidFileFormat, 0},
        {"fewer tracks than told", header(1, 2, 96) + chunk("MTrk", note(96) + kEnd), Code::InvalidFileFormat, 0},
        {"track longer than the file", header(0, 1, 96) + QByteArray("MTrk") + be(1000, 4) + note(96),
         Code::InvalidFileFormat, 0},
        {"note cut off", header(0, 1, 96) + chunk("MTrk", note(96) + bytes({0x00, 0x90, 60})), Code::InvalidFileFormat, 0},
        {"five-byte delta", song(bytes({0x81, 0x81, 0x81, 0x81, 0x01, 0x90, 60, 100})), Code::InvalidFileFormat, 0},
        {"running status with none set", song(bytes({0x00, 60, 100}) + note(96)), Code::InvalidFileFormat, 0},
        {"system common in a file", song(bytes({0x00, 0xf2, 0, 0}) + note(96)), Code::InvalidFileFormat, 0},
        {"meta longer than the track", song(bytes({0x00, 0xff, 0x01, 0x7f, 'x'})), Code::InvalidFileFormat, 0},
        {"no notes", song(QByteArray()), Code::InvalidFileFormat, 0},
        {"only silent note-ons", song(bytes({0x00, 0x90, 60, 0})), Code::InvalidFileFormat, 0},
    };
    // Among the refused files, a RIFF size of 12 covers just "RMID" and the data chunk's 8-byte
    // head, leaving no room for the song. A delta time may take four bytes at most, so a fifth is
    // an error. A note-on with velocity 0 is a note-off, so a track with nothing else has no
    // notes.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const MidiData data = parseMidi(c.file);
        EXPECT_EQ(data.code, c.code);
        if (c.code != Code::None) continue;
        EXPECT_NEAR(data.seconds, c.seconds, 1e-9);
        // The output starts at the MIDI header even when the input was wrapped in RIFF.
        EXPECT_TRUE(data.smf.startsWith("MThd"));
    }
}

TEST(MidiData, Fixtures) {
    const MidiData f0 = readMidiFile(QString::fromStdString(sound_test::fixture("format0.mid")));
    EXPECT_EQ(f0.code, Code::None);
    EXPECT_EQ(f0.format, 0);
    EXPECT_EQ(f0.tracks, 1);
    EXPECT_NEAR(f0.seconds, 0.5135, 0.001);

    const MidiData f1 = readMidiFile(QString::fromStdString(sound_test::fixture("format1.mid")));
    EXPECT_EQ(f1.code, Code::None);
    EXPECT_EQ(f1.format, 1);
    EXPECT_EQ(f1.tracks, 3);
    EXPECT_NEAR(f1.seconds, 0.5135, 0.001);

    const MidiData rmi = readMidiFile(QString::fromStdString(sound_test::fixture("format1.rmi")));
    EXPECT_EQ(rmi.code, Code::None);
    // The RIFF fixture holds the same song as format1.mid, so once unwrapped the two must match
    // byte for byte.
    EXPECT_EQ(rmi.smf, f1.smf);
}

TEST(MidiData, FilesThatCannotBeRead) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile big(dir.filePath("big.mid"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    big.write(song(note(96)));
    // The file starts as a valid song and is then stretched to one byte over the limit, so its
    // size is the only reason to refuse it.
    big.resize(platform::sound::kMaxMidiFileBytes + 1);
    big.close();

    // A missing file and a missing directory have different codes, and a path that names a
    // directory has a third.
    const std::vector<std::pair<QString, Code>> cases = {
        {dir.filePath("missing.mid"), Code::FileNotFound},
        {dir.filePath("no-dir/missing.mid"), Code::PathNotFound},
        {dir.path(), Code::BadFileName},
        {big.fileName(), Code::OutOfMemory},
    };
    for (const auto& [path, code] : cases) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(readMidiFile(path).code, code);
    }
}

}  // namespace
