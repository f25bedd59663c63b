// Walking RIFF chunks and MIDI track events with every length checked against the
// bytes that are really there.
#include "platform/sound/midi_data.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>

namespace platform::sound {

using platform::errors::Code;

namespace {

// Keeps a position in bytes it does not own, so the buffer must outlive it. A read that does not
// fit returns nullopt or false; except for vlq, it then leaves the position alone. Copies advance
// independently.
class Reader {
public:
    Reader(const char* data, qsizetype size) : p_(data), end_(data + size) {}
    qsizetype left() const { return end_ - p_; }
    bool atEnd() const { return p_ >= end_; }
    const char* here() const { return p_; }

    std::optional<std::uint32_t> u8() {
        if (left() < 1) return std::nullopt;
        // Plain char may be signed; without the cast a byte such as 0xff would widen to a huge
        // value.
        return std::uint8_t(*p_++);
    }
    // Big-endian, as MIDI stores its numbers: 01 E0 gives 480. `bytes` must not exceed 4, or the
    // first ones are shifted out.
    std::optional<std::uint32_t> be(int bytes) {
        if (left() < bytes) return std::nullopt;
        std::uint32_t v = 0;
        for (int i = 0; i < bytes; ++i) v = v << 8 | std::uint8_t(*p_++);
        return v;
    }
    std::optional<std::uint32_t> le32() {
        if (left() < 4) return std::nullopt;
        std::uint32_t v = 0;
        for (int i = 3; i >= 0; --i) v = v << 8 | std::uint8_t(p_[i]);
        p_ += 4;
        return v;
    }
    // A variable-length quantity: at most four bytes of seven bits.
    std::optional<std::uint32_t> vlq() {
        // 81 48 gives 1 << 7 | 0x48 = 200: the top bit says that another byte follows. A fourth
        // byte with that bit still set is refused.
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            auto b = u8();
            if (!b) return std::nullopt;
            v = v << 7 | (*b & 0x7f);
            if (!(*b & 0x80)) return v;
        }
        return std::nullopt;
    }
    bool skip(qsizetype n) {
        if (n < 0 || left() < n) return false;
        p_ += n;
        return true;
    }
    // Moves on only when the tag matches, so a caller can test for one tag and otherwise skip the
    // same four bytes.
    bool tag(const char (&id)[5]) {
        if (left() < 4 || !std::equal(id, id + 4, p_)) return false;
        p_ += 4;
        return true;
    }

private:
    const char* p_;
    const char* end_;
};

// The "data" chunk of a RIFF "RMID" file, or the bytes themselves.
std::optional<QByteArray> unwrapRiff(const QByteArray& file) {
    Reader r(file.constData(), file.size());
    if (!r.tag("RIFF")) return file;
    auto size = r.le32();
    if (!size || !r.tag("RMID")) return std::nullopt;
    // The RIFF size also counts the four bytes of "RMID" just read. The clamp copes with a size
    // below 4 and with one that claims more than the file holds.
    Reader chunks(r.here(), std::clamp<qsizetype>(qsizetype(*size) - 4, 0, r.left()));
    while (chunks.left() >= 8) {
        const bool isData = chunks.tag("data");
        if (!isData) chunks.skip(4);
        auto length = chunks.le32();
        if (!length || chunks.left() < qsizetype(*length)) return std::nullopt;
        if (isData) return QByteArray(chunks.here(), qsizetype(*length));
        chunks.skip(*length);
        // Chunks are padded to an even length. If the pad byte after the last chunk is absent, the
        // skip fails, nothing is left and the loop ends.
        chunks.skip(*length & 1);
    }
    return std::nullopt;
}

// `ok` turns true only after the whole track has been walked; until then the other fields may be
// partial or zero.
struct TrackScan {
    bool ok = false;
    std::uint64_t endTick = 0;
    int notes = 0;
};

// One track's events; tempo changes go into `tempos` (tick -> microseconds per beat).
TrackScan scanTrack(Reader r, std::map<std::uint64_t, std::uint32_t>& tempos) {
    TrackScan scan;
    std::uint64_t tick = 0;
    std::uint32_t running = 0;
    while (!r.atEnd()) {
        auto delta = r.vlq();
        auto first = delta ? r.u8() : std::nullopt;
        if (!first) return scan;
        tick += *delta;
        std::uint32_t status = *first;
        std::optional<std::uint32_t> d1;
        if (status < 0x80) {  // running status: the byte is the first data byte
            // In 90 3C 40 00 3E 40 the second event has no status byte: after delta 00, 3E is
            // below 0x80 and becomes the first data byte of another 0x90 event.
            if (!running) return scan;
            d1 = status;
            status = running;
        }
        if (status == 0xff) {
            auto type = r.u8();
            auto length = type ? r.vlq() : std::nullopt;
            if (!length || r.left() < qsizetype(*length)) return scan;
            // The inner Reader leaves `r` where it is, so the skip below covers the payload of
            // every meta type alike. A later tempo at the same tick replaces the earlier one, even
            // from another track.
            if (*type == 0x51 && *length == 3) tempos[tick] = *Reader(r.here(), 3).be(3);
            r.skip(*length);
            // End of track: bytes after it are ignored. A track that simply runs out between two
            // events is accepted too.
            if (*type == 0x2f) break;
        } else if (status == 0xf0 || status == 0xf7) {
            auto length = r.vlq();
            if (!length || !r.skip(*length)) return scan;
            running = 0;
        } else if (status >= 0xf0) {
            return scan;
        } else {
            running = status;
            const std::uint32_t kind = status & 0xf0;
            if (!d1) d1 = r.u8();
            // Program change and channel pressure carry one data byte; d1 stands in for the second
            // so that one check serves all kinds.
            auto d2 = (kind == 0xc0 || kind == 0xd0) ? d1 : r.u8();
            if (!d1 || !d2) return scan;
            // A note-on with velocity 0 is a note-off and does not count.
            if (kind == 0x90 && *d2 != 0) ++scan.notes;
        }
    }
    scan.ok = true;
    scan.endTick = tick;
    return scan;
}

// Adds up the stretches between tempo changes. With division 480, a change to 250000 at tick 960
// and the end at 1920, that is 1.0 s + 0.5 s = 1.5 s.
double secondsFor(std::uint64_t ticks, std::uint32_t division,
                  const std::map<std::uint64_t, std::uint32_t>& tempos) {
    if (division & 0x8000) {
        // With the top bit set, the high byte is a negated frame rate and tempo plays no part:
        // 0xE728 is 25 frames of 40 ticks, so 1000 ticks a second.
        const int framesPerSecond = -static_cast<std::int8_t>(division >> 8);
        const int ticksPerFrame = division & 0xff;
        return double(ticks) / (double(framesPerSecond) * ticksPerFrame);
    }
    double seconds = 0;
    std::uint64_t at = 0;
    std::uint32_t tempo = 500000;  // 120 beats a minute until the file says otherwise
    for (const auto& [tick, value] : tempos) {
        // Changes at or past the end have no effect; stopping here also keeps the unsigned `ticks
        // - at` from wrapping.
        if (tick >= ticks) break;
        seconds += double(tick - at) * tempo / 1e6 / division;
        at = tick;
        tempo = value;
    }
    return seconds + double(ticks - at) * tempo / 1e6 / division;
}

MidiData invalid() {
    MidiData data;
    data.code = Code::InvalidFileFormat;
    return data;
}

}  // namespace

MidiData parseMidi(const QByteArray& file) {
    auto smf = unwrapRiff(file);
    if (!smf) return invalid();
    Reader r(smf->constData(), smf->size());
    if (!r.tag("MThd")) return invalid();
    auto headerLength = r.be(4);
    auto format = r.be(2);
    auto tracks = r.be(2);
    auto division = r.be(2);
    // Testing `division` covers all four reads: once one fails, too few bytes remain for the last
    // to succeed. Header bytes beyond the six known ones are skipped.
    if (!division || *headerLength < 6 || !r.skip(qsizetype(*headerLength) - 6)) return invalid();
    if (*format > 2 || *tracks == 0 || *division == 0) return invalid();
    // Zero ticks per frame would make secondsFor divide by zero.
    if ((*division & 0x8000) && ((*division & 0xff) == 0 || -static_cast<std::int8_t>(*division >> 8) <= 0))
        return invalid();

    std::map<std::uint64_t, std::uint32_t> tempos;
    std::uint64_t endTick = 0;
    int notes = 0;
    std::uint32_t found = 0;
    // Only "MTrk" chunks count towards the header's number; others are stepped over by length.
    // Fewer tracks than announced run into the end of the data and fail.
    while (found < *tracks) {
        const bool isTrack = r.tag("MTrk");
        if (!isTrack && !r.skip(4)) return invalid();
        auto length = r.be(4);
        if (!length || r.left() < qsizetype(*length)) return invalid();
        if (isTrack) {
            const TrackScan scan = scanTrack(Reader(r.here(), qsizetype(*length)), tempos);
            if (!scan.ok) return invalid();
            // Tracks are measured from a common tick 0, so the furthest end counts, not the sum.
            endTick = std::max(endTick, scan.endTick);
            notes += scan.notes;
            ++found;
        }
        r.skip(*length);
    }
    if (notes == 0) return invalid();

    MidiData data;
    data.smf = *smf;
    data.format = int(*format);
    data.tracks = int(*tracks);
    // Must follow the scan of all tracks, since any of them may hold tempo changes.
    data.seconds = secondsFor(endTick, *division, tempos);
    return data;
}

MidiData readMidiFile(const QString& path) {
    MidiData data;
    const QFileInfo info(path);
    if (!info.exists()) {
        data.code = info.dir().exists() ? Code::FileNotFound : Code::PathNotFound;
        return data;
    }
    if (!info.isFile()) {
        data.code = Code::BadFileName;
        return data;
    }
    if (info.size() > kMaxMidiFileBytes) {
        data.code = Code::OutOfMemory;
        return data;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        data.code = Code::PermissionDenied;
        return data;
    }
    // The cap bounds memory even if the file has grown since the size check. A failed read yields
    // no bytes, which parseMidi reports as InvalidFileFormat.
    return parseMidi(file.read(kMaxMidiFileBytes + 1));
}

}  // namespace platform::sound
