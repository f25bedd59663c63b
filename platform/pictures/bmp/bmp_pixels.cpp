// Uncompressed rows: indexed depths through a 256-entry colour table, 24-bit as it
// stands, 16- and 32-bit through per-channel lookup tables built from the masks.
#include "bmp_pixels.h"

#include "platform/pictures/flatten.h"

#include <array>
#include <bit>
#include <vector>

namespace platform::pictures {

namespace {

// Every index maps to an opaque colour; indexes past the file's table are black.
std::array<QRgb, 256> colourTable(const BmpLayout& layout) {
    std::array<QRgb, 256> table;
    table.fill(0xFF000000u);
    // Entries past the 256th are ignored: no index of up to 8 bits can reach them, so the row
    // loops look colours up without a range check.
    for (std::size_t i = 0; i < layout.palette.size() && i < table.size(); ++i)
        table[i] = layout.palette[i] | 0xFF000000u;
    return table;
}

// One colour mask as a shift and a table from its value to 0..255.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    int drop = 0;  // masks wider than 16 bits keep their top 16
    std::vector<std::uint8_t> levels;

    explicit Channel(std::uint32_t m) : mask(m) {
        // Without a mask the table stays empty, and operator() answers 0 before it would look
        // anything up.
        if (mask == 0) return;
        shift = std::countr_zero(mask);
        // The span from the lowest to the highest set bit. For 0xF800 there are 11 zeros below and
        // 16 above, which leaves 5 bits, a drop of 0 and a top of 31.
        const int bits = 32 - std::countl_zero(mask) - shift;
        drop = bits > 16 ? bits - 16 : 0;
        const std::uint32_t top = (mask >> shift) >> drop;
        levels.resize(top + 1);
        // Adding half of top rounds to the nearest level: with top 31, value 16 gives (4080 + 15)
        // / 31 = 132, and 31 gives 255.
        for (std::uint32_t v = 0; v <= top; ++v)
            levels[v] = static_cast<std::uint8_t>((static_cast<std::uint64_t>(v) * 255 + top / 2) / top);
    }
    // The bits kept are a subset of the mask's, so the index cannot exceed top, even for a mask
    // with gaps.
    unsigned operator()(std::uint32_t pixel) const { return mask == 0 ? 0 : levels[((pixel & mask) >> shift) >> drop]; }
};

// Rows of the part, top first, as the file stores them.
struct PartRows {
    const BmpLayout& layout;
    const unsigned char* rows;  // stored row `firstStored`
    int firstStored;
    QRect part;
    QImage& canvas;

    // Turns row y of the part into a stored row. In a bottom-up picture 10 rows high, a part at y
    // 2 with height 3 needs stored rows 7, 6 and 5, in that order, so firstStored may be at most
    // 5; a negative difference would wrap in the cast.
    const unsigned char* source(int y) const {
        const int row = part.y() + y;
        const int stored = layout.topDown ? row : layout.height - 1 - row;
        return rows + layout.rowBytes * static_cast<std::size_t>(stored - firstStored);
    }
    // Indexed by the picture's own column, so that x runs from part.left().
    QRgb* target(int y) const { return reinterpret_cast<QRgb*>(canvas.scanLine(y)) - part.x(); }
};

void indexedRows(const PartRows& p) {
    const auto table = colourTable(p.layout);
    const int bits = p.layout.bitCount;
    const unsigned mask = (1u << bits) - 1;
    const int left = p.part.x(), right = p.part.x() + p.part.width();
    for (int y = 0; y < p.part.height(); ++y) {
        const unsigned char* src = p.source(y);
        QRgb* dst = p.target(y);
        if (bits == 8) {
            for (int x = left; x < right; ++x) dst[x] = table[src[x]];
            continue;
        }
        const int perByte = 8 / bits;
        for (int x = left; x < right; ++x) {
            // The leftmost pixel sits in the highest bits. At 1 bit per pixel, x 10 is in byte 1
            // with x % 8 = 2, so the shift is 8 - 3 = 5. As x is the picture's column, a part may
            // begin in the middle of a byte.
            const int shift = 8 - bits * (x % perByte + 1);
            dst[x] = table[(src[x / perByte] >> shift) & mask];
        }
    }
}

void bgrRows(const PartRows& p) {
    const int left = p.part.x(), right = p.part.x() + p.part.width();
    for (int y = 0; y < p.part.height(); ++y) {
        const unsigned char* src = p.source(y) + 3 * static_cast<std::size_t>(left);
        QRgb* dst = p.target(y);
        for (int x = left; x < right; ++x, src += 3) dst[x] = 0xFF000000u | src[2] << 16 | src[1] << 8 | src[0];
    }
}

void maskedRows(const PartRows& p, QRgb background) {
    const BmpLayout& layout = p.layout;
    const Channel red(layout.masks[0]), green(layout.masks[1]), blue(layout.masks[2]), alpha(layout.masks[3]);
    const bool wide = layout.bitCount == 32;
    // With these masks the stored value already has QRgb's layout, so the tables can be skipped;
    // the top byte is overwritten by the opaque alpha.
    const bool plain = wide && layout.masks[0] == 0xFF0000 && layout.masks[1] == 0xFF00 && layout.masks[2] == 0xFF &&
                       layout.masks[3] == 0;
    auto pixelAt = [wide](const unsigned char* src, int x) {
        return wide ? static_cast<std::uint32_t>(src[4 * x]) | src[4 * x + 1] << 8 | src[4 * x + 2] << 16 |
                          static_cast<std::uint32_t>(src[4 * x + 3]) << 24
                    : static_cast<std::uint32_t>(src[2 * x] | src[2 * x + 1] << 8);
    };
    const int left = p.part.x(), right = p.part.x() + p.part.width();
    for (int y = 0; y < p.part.height(); ++y) {
        const unsigned char* src = p.source(y);
        QRgb* dst = p.target(y);
        if (plain) {
            for (int x = left; x < right; ++x) dst[x] = 0xFF000000u | pixelAt(src, x);
            continue;
        }
        for (int x = left; x < right; ++x) {
            const std::uint32_t px = pixelAt(src, x);
            const QRgb colour = qRgb(red(px), green(px), blue(px));
            // qRgb sets alpha to 255, which has to be cleared before the pixel's own alpha goes
            // in. Without an alpha mask the background plays no part.
            dst[x] = layout.masks[3] ? blendOver((colour & 0xFFFFFFu) | alpha(px) << 24, background) : colour;
        }
    }
}

}  // namespace

void decodeBmpRowsPart(const BmpLayout& layout, const unsigned char* rows, int firstStored, QRect part,
                       QImage& canvas, QRgb background) {
    const PartRows p{layout, rows, firstStored, part, canvas};
    if (layout.bitCount <= 8)
        indexedRows(p);
    else if (layout.bitCount == 24)
        bgrRows(p);
    else
        maskedRows(p, background);
}

// Treats the whole picture as the part, with stored row 0 first. The bytes must hold height rows
// of rowBytes from bitsOffset on, since the loops read through a bare pointer.
void decodeBmpRows(const BmpLayout& layout, ByteView bytes, QImage& canvas, QRgb background) {
    decodeBmpRowsPart(layout, bytes.data() + layout.bitsOffset, 0, QRect(0, 0, layout.width, layout.height), canvas,
                      background);
}

}  // namespace platform::pictures
