// Reading the info header: its size tells the variant, the variant tells where each
// field sits and what the compression numbers mean.
#include "bmp_layout.h"

#include "platform/pictures/decoded.h"

#include <algorithm>
#include <limits>

namespace platform::pictures {

namespace {

using errors::Failure;

constexpr std::uint32_t kCoreHeader = 12;  // OS/2 1.x: 16-bit sizes, 3-byte colours
constexpr std::uint32_t kInfoHeader = 40;
constexpr std::uint32_t kV3Header = 56;     // first one with an alpha mask
constexpr std::uint32_t kMaxHeader = 4096;  // larger than any variant; later ones are read as V5

enum class Family { Core, Os2, Windows };

// The Windows sizes 40, 52 and 56 lie inside the OS/2 range and must be left out, because familyOf
// asks this question first.
bool isOs2Size(std::uint32_t size) { return size >= 16 && size <= 64 && size != 40 && size != 52 && size != 56; }

std::variant<Family, Failure> familyOf(std::uint32_t size) {
    if (size == kCoreHeader) return Family::Core;
    if (isOs2Size(size)) return Family::Os2;
    if (size == 40 || size == 52 || size == 56 || size == 108 || (size >= 124 && size <= kMaxHeader))
        return Family::Windows;
    return Failure::DamagedPicture;
}

// The compression numbers mean different things in OS/2 2.x and Windows headers.
std::variant<BmpCoding, Failure> codingOf(Family family, std::uint32_t compression, int bitCount) {
    BmpCoding coding;
    switch (compression) {
        case 0:
            coding = BmpCoding::Rgb;
            break;
        case 1:
            coding = BmpCoding::Rle8;
            break;
        case 2:
            coding = BmpCoding::Rle4;
            break;
        case 3:
            if (family == Family::Os2) return Failure::DamagedPicture;  // Huffman 1D fax coding
            coding = BmpCoding::Bitfields;
            break;
        case 4:
            // Number 4 is the one that both families accept with different meanings: run-length
            // coded 24-bit pixels in OS/2, JPEG in Windows.
            coding = family == Family::Os2 ? BmpCoding::Rle24 : BmpCoding::Jpeg;
            break;
        case 5:
            coding = BmpCoding::Png;
            break;
        case 6:
            coding = BmpCoding::Bitfields;
            break;  // with an alpha mask after the colour masks
        default:
            return Failure::DamagedPicture;
    }
    if (family == Family::Core && compression != 0) return Failure::DamagedPicture;
    // Each coding works only with certain depths. An embedded PNG or JPEG describes its own
    // pixels, so any bitCount passes, even 0.
    const bool fits = [&] {
        switch (coding) {
            case BmpCoding::Rgb:
                return bitCount == 1 || bitCount == 2 || bitCount == 4 || bitCount == 8 || bitCount == 16 ||
                       bitCount == 24 || bitCount == 32;
            case BmpCoding::Bitfields:
                return bitCount == 16 || bitCount == 32;
            case BmpCoding::Rle8:
                return bitCount == 8;
            case BmpCoding::Rle4:
                return bitCount == 4;
            case BmpCoding::Rle24:
                return bitCount == 24;
            case BmpCoding::Jpeg:
            case BmpCoding::Png:
                return true;
        }
        return false;
    }();
    if (!fits) return Failure::DamagedPicture;
    return coding;
}

}  // namespace

// Works from the first bytes of the data in head, while totalSize is the length of all of it.
// Every offset, including the resulting bitsOffset, counts from the start of head, not from the
// info header. The checks run in order and the first one that fails decides the Failure returned.
std::variant<BmpLayout, Failure> readBmpLayout(ByteView head, std::size_t totalSize, std::size_t infoAt,
                                               std::uint32_t declaredBits, std::int64_t pixelBudget) {
    if (!head.has(infoAt, 4)) return Failure::DamagedPicture;
    const std::uint32_t infoSize = head.u32(infoAt);
    const auto family = familyOf(infoSize);
    if (const auto* f = std::get_if<Failure>(&family)) return *f;
    // From here on the whole declared header is known to be present, which the field reads below
    // rely on.
    if (!head.has(infoAt, infoSize)) return Failure::DamagedPicture;

    const Family fam = std::get<Family>(family);
    BmpLayout layout;
    layout.headerSize = infoSize;
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::uint32_t planes = 0;
    std::uint32_t compression = 0;
    std::uint32_t colorsUsed = 0;
    if (fam == Family::Core) {
        // These 16-bit sizes are unsigned, so a core header cannot ask for top-down rows.
        width = head.u16(infoAt + 4);
        height = head.u16(infoAt + 6);
        planes = head.u16(infoAt + 8);
        layout.bitCount = head.u16(infoAt + 10);
    } else {
        // OS/2 2.x headers may stop after any field; the missing ones are zero.
        auto field32 = [&](std::size_t at) { return at + 4 <= infoSize ? head.u32(infoAt + at) : 0u; };
        width = static_cast<std::int32_t>(field32(4));
        height = static_cast<std::int32_t>(field32(8));
        planes = head.u16(infoAt + 12);
        layout.bitCount = head.u16(infoAt + 14);
        compression = field32(16);
        colorsUsed = field32(32);
    }
    if (planes != 1) return Failure::DamagedPicture;
    if (height < 0) {
        layout.topDown = true;
        // Negating in 64 bits matters: the lowest 32-bit height, -2147483648, has no positive
        // counterpart in 32 bits.
        height = -height;
    }
    if (width <= 0 || height == 0) return Failure::DamagedPicture;

    const auto coding = codingOf(fam, compression, layout.bitCount);
    if (const auto* f = std::get_if<Failure>(&coding)) return *f;
    layout.coding = std::get<BmpCoding>(coding);
    layout.compression = compression;
    const bool embedded = layout.coding == BmpCoding::Jpeg || layout.coding == BmpCoding::Png;
    // Embedded pictures are left out because decodeEmbedded checks the size given by the stream
    // itself.
    if (!embedded && !fitsPixelBudget(width, height, pixelBudget)) return Failure::PictureTooLarge;
    if (layout.topDown && embedded) return Failure::DamagedPicture;
    layout.width = static_cast<int>(std::min<std::int64_t>(width, std::numeric_limits<int>::max()));
    layout.height = static_cast<int>(std::min<std::int64_t>(height, std::numeric_limits<int>::max()));

    // Colour masks: inside the header from V2 on, else right after a 40-byte header.
    std::size_t tableAt = infoAt + infoSize;
    if (layout.coding == BmpCoding::Bitfields) {
        const std::uint32_t maskCount = compression == 6 ? 4 : 3;
        const std::size_t masksAt = infoAt + kInfoHeader;
        // The masks start at byte 40 either way; only the table moves. A 40-byte header with three
        // masks puts the table at 52, while a 52-byte one already contains them. With compression
        // 6 a 52-byte header ends before the fourth mask, so the table starts at 56.
        if (infoSize < kInfoHeader + 4 * maskCount) {
            if (!head.has(masksAt, 4 * maskCount)) return Failure::DamagedPicture;
            tableAt = masksAt + 4 * maskCount;
        }
        for (std::uint32_t i = 0; i < maskCount; ++i) layout.masks[i] = head.u32(masksAt + 4 * i);
        // Three-mask coding still takes the alpha mask from a header long enough to have one, at
        // byte 52.
        if (maskCount == 3 && infoSize >= kV3Header) layout.masks[3] = head.u32(masksAt + 12);
    } else if (layout.bitCount == 16) {
        // Without masks a 16-bit pixel has 5 bits for each colour and its top bit unused; a 32-bit
        // one leaves its top byte unused.
        layout.masks = {0x7C00, 0x03E0, 0x001F, 0};
    } else if (layout.bitCount == 32) {
        layout.masks = {0xFF0000, 0x00FF00, 0x0000FF, 0};
    }

    // The colour table, as long as the header says and the bytes before the pixels allow.
    const std::size_t entrySize = fam == Family::Core ? 3 : 4;
    std::size_t tableEntries = 0;
    if (layout.bitCount >= 1 && layout.bitCount <= 8) {
        const std::uint32_t full = 1u << layout.bitCount;
        // At 4 bits a count of 0 or 300 becomes 16, while 5 stays 5.
        tableEntries = colorsUsed == 0 || colorsUsed > full ? full : colorsUsed;
    } else if (colorsUsed <= 65536) {
        tableEntries = colorsUsed;  // a hint for palette displays, skipped
    }
    const std::size_t tableEnd = tableAt + tableEntries * entrySize;
    // An offset before the table cannot be right and is replaced by the table's end. One inside
    // the table is accepted and shortens it: with the table at 54, an offset of 254 leaves room
    // for 50 four-byte colours.
    layout.bitsOffsetDeclared = declaredBits >= tableAt && declaredBits < totalSize;
    layout.bitsOffset = layout.bitsOffsetDeclared ? declaredBits : tableEnd;
    // The count was cut to fit above, but an excessive one is still remembered here, so that
    // qtReadsWell sends the file to our decoder.
    const bool countSane = layout.bitCount > 8 || colorsUsed <= (1u << layout.bitCount);
    layout.colourTableWhole = countSane && layout.bitsOffset >= tableEnd;
    if (layout.bitCount >= 1 && layout.bitCount <= 8) {
        const std::size_t room = layout.bitsOffset > tableAt ? (layout.bitsOffset - tableAt) / entrySize : 0;
        const std::size_t count = std::min(tableEntries, room);
        layout.palette.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t at = tableAt + i * entrySize;
            // Entries are stored blue, green, red; the fourth byte of the longer entries is
            // skipped.
            layout.palette.push_back(qRgb(head.u8(at + 2), head.u8(at + 1), head.u8(at)));
        }
    }

    // This has to come before the size check below, whose subtraction would wrap round if the
    // pixels began past the end.
    if (layout.bitsOffset >= totalSize) return Failure::DamagedPicture;
    // Only uncompressed rows have a length that follows from the header, so rowBytes is set for
    // these codings alone.
    if (layout.coding == BmpCoding::Rgb || layout.coding == BmpCoding::Bitfields) {
        const std::uint64_t rowBits = static_cast<std::uint64_t>(layout.width) * layout.bitCount;
        // Rows are padded to whole 4-byte units: 10 pixels of 24 bits are 240 bits or 30 bytes,
        // stored in 32.
        layout.rowBytes = static_cast<std::size_t>((rowBits + 31) / 32 * 4);
        // The last row may lack its padding; anything shorter is a cut-off file.
        const std::uint64_t needed =
            static_cast<std::uint64_t>(layout.rowBytes) * (layout.height - 1) + (rowBits + 7) / 8;
        if (needed > totalSize - layout.bitsOffset) return Failure::DamagedPicture;
    }
    return layout;
}

// The core header is asked about first, because its byte 8 holds the planes and the bit count, not
// a signed height.
bool dibRowsBottomUp(ByteView dib) { return dib.u32(0) == kCoreHeader || dib.s32(8) > 0; }

}  // namespace platform::pictures
