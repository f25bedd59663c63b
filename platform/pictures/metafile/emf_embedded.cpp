// The pieces are META_ESCAPE records (MFCOMMENT) holding, after the "WMFC" signature:
// comment type 1, version 0x10000, a checksum, flags, the number of pieces, this
// piece's size, the bytes still to come after it, the whole EMF's size, then the bytes.
#include "emf_embedded.h"

#include "platform/pictures/picture_limits.h"
#include "wmf_records.h"

#include <uemf.h>
#include <uwmf.h>

namespace platform::pictures {

namespace {

constexpr unsigned kMfComment = 0x000F;
constexpr std::uint32_t kSignature = 0x43464D57;  // "WMFC"
constexpr std::uint32_t kVersion = 0x00010000;
constexpr std::size_t kPieceHead = 6 + 4 + 34;  // record head, escape and count, fields

}  // namespace

std::optional<QByteArray> embeddedEnhancedMetafile(ByteView wmf, std::size_t firstRecord) {
    QByteArray emf;
    std::uint32_t pieces = 0, expectedPieces = 0, total = 0;
    RecordCursor cursor(wmf, firstRecord);
    for (int seen = 0; seen < limits::kMaxRecords; ++seen) {
        const auto record = cursor.next();
        if (!record) break;
        const ByteView r = record->bytes;
        if (record->type != U_WMR_ESCAPE || r.u16(6) != kMfComment || r.u32(10) != kSignature) continue;
        if (!r.has(0, kPieceHead) || r.u32(14) != 1 || r.u32(18) != kVersion) return std::nullopt;
        const std::uint32_t count = r.u32(28), size = r.u32(32), remaining = r.u32(36), whole = r.u32(40);
        if (pieces == 0) {
            expectedPieces = count;
            total = whole;
            if (whole == 0 || whole > limits::kMaxMetafileBytes) return std::nullopt;
        }
        if (count != expectedPieces || whole != total || !r.has(kPieceHead, size) ||
            static_cast<std::uint64_t>(emf.size()) + size + remaining != total)
            return std::nullopt;
        emf.append(reinterpret_cast<const char*>(r.data()) + kPieceHead, size);
        if (++pieces == expectedPieces) break;
    }
    if (pieces == 0 || pieces != expectedPieces || static_cast<std::uint32_t>(emf.size()) != total) return std::nullopt;
    const ByteView header(emf.constData(), static_cast<std::size_t>(emf.size()));
    if (header.u32(0) != U_EMR_HEADER || header.u32(40) != U_ENHMETA_SIGNATURE) return std::nullopt;
    return emf;
}

}  // namespace platform::pictures
