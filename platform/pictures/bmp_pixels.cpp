// Uncompressed rows: indexed depths through a 256-entry colour table, 24-bit as it
// stands, 16- and 32-bit through per-channel lookup tables built from the masks.
#include "bmp_pixels.h"

#include "flatten.h"

#include <array>
#include <bit>
#include <vector>

namespace platform::pictures {

namespace {

// Every index maps to an opaque colour; indexes past the file's table are black.
std::array<QRgb, 256> colourTable(const BmpLayout& layout) {
    std::array<QRgb, 256> table;
    table.fill(0xFF000000u);
    // The loop stops at the shorter of palette and table, so a short palette leaves the black
    // filled in above, and a long one cannot write past entry 255.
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
        // An absent channel needs no table; the lookup tests for the zero mask first and gives 0.
        if (mask == 0) return;
        shift = std::countr_zero(mask);
        const int bits = 32 - std::countl_zero(mask) - shift;
        // Keeps the table to 65536 entries at most. A mask 20 bits wide has a drop of 4, so its
        // lowest 4 bits do not affect the level.
        drop = bits > 16 ? bits - 16 : 0;
        const std::uint32_t top = (mask >> shift) >> drop;
        levels.resize(top + 1);
        // Scales 0..top to 0..255, rounded to the nearest level. For a 6-bit mask top is 63, and
        // value 32 gives (8160 + 31) / 63 = 130.
        for (std::uint32_t v = 0; v <= top; ++v)
            levels[v] = static_cast<std::uint8_t>((static_cast<std::uint64_t>(v) * 255 + top / 2) / top);
    }
    unsigned operator()(std::uint32_t pixel) const { return mask == 0 ? 0 : levels[((pixel & mask) >> shift) >> drop]; }
};

// The row loops go through the file in stored order, so only the destination is flipped: in a
// bottom-up picture 4 rows high, stored row 0 lands on canvas row 3.
QRgb* rowFor(const BmpLayout& layout, QImage& canvas, int stored) {
    const int y = layout.topDown ? stored : layout.height - 1 - stored;
    return reinterpret_cast<QRgb*>(canvas.scanLine(y));
}

void indexedRows(const BmpLayout& layout, ByteView bytes, QImage& canvas) {
    const auto table = colourTable(layout);
    const int bits = layout.bitCount;
    const unsigned mask = (1u << bits) - 1;
    for (int r = 0; r < layout.height; ++r) {
        // Each row starts from its own multiple of the stride, so padding after the last pixel is
        // skipped.
        const unsigned char* src = bytes.data() + layout.bitsOffset + layout.rowBytes * r;
        QRgb* dst = rowFor(layout, canvas, r);
        if (bits == 8) {
            for (int x = 0; x < layout.width; ++x) dst[x] = table[src[x]];
            continue;
        }
        const int perByte = 8 / bits;
        for (int x = 0; x < layout.width; ++x) {
            // Pixels fill a byte from its high bits down. At 4 bits, x 0 gets shift 4 and x 1 gets
            // shift 0; at 1 bit, the shift falls from 7 to 0 over eight pixels.
            const int shift = 8 - bits * (x % perByte + 1);
            dst[x] = table[(src[x / perByte] >> shift) & mask];
        }
    }
}

void bgrRows(const BmpLayout& layout, ByteView bytes, QImage& canvas) {
    for (int r = 0; r < layout.height; ++r) {
        const unsigned char* src = bytes.data() + layout.bitsOffset + layout.rowBytes * r;
        QRgb* dst = rowFor(layout, canvas, r);
        for (int x = 0; x < layout.width; ++x, src += 3) dst[x] = 0xFF000000u | src[2] << 16 | src[1] << 8 | src[0];
    }
}

void maskedRows(const BmpLayout& layout, ByteView bytes, QImage& canvas, QRgb background) {
    const Channel red(layout.masks[0]), green(layout.masks[1]), blue(layout.masks[2]), alpha(layout.masks[3]);
    const bool wide = layout.bitCount == 32;
    // The usual 32-bit order matches QRgb bit for bit, so such pixels are copied with alpha forced
    // to 255 instead of going through three lookups.
    const bool plain = wide && layout.masks[0] == 0xFF0000 && layout.masks[1] == 0xFF00 && layout.masks[2] == 0xFF &&
                       layout.masks[3] == 0;
    // Puts the bytes together lowest first, whatever the machine's byte order. The fourth byte is
    // made unsigned before its shift, as 128 or more shifted by 24 would not fit an int.
    auto pixelAt = [wide](const unsigned char* src, int x) {
        return wide ? static_cast<std::uint32_t>(src[4 * x]) | src[4 * x + 1] << 8 | src[4 * x + 2] << 16 |
                          static_cast<std::uint32_t>(src[4 * x + 3]) << 24
                    : static_cast<std::uint32_t>(src[2 * x] | src[2 * x + 1] << 8);
    };
    for (int r = 0; r < layout.height; ++r) {
        const unsigned char* src = bytes.data() + layout.bitsOffset + layout.rowBytes * r;
        QRgb* dst = rowFor(layout, canvas, r);
        if (plain) {
            for (int x = 0; x < layout.width; ++x) dst[x] = 0xFF000000u | pixelAt(src, x);
            continue;
        }
        for (int x = 0; x < layout.width; ++x) {
            const std::uint32_t p = pixelAt(src, x);
            const QRgb colour = qRgb(red(p), green(p), blue(p));
            // The 255 that qRgb puts in the alpha byte is masked off first; otherwise the OR would
            // leave every pixel opaque.
            dst[x] = layout.masks[3] ? blendOver((colour & 0xFFFFFFu) | alpha(p) << 24, background) : colour;
        }
    }
}

}  // namespace

void decodeBmpRows(const BmpLayout& layout, ByteView bytes, QImage& canvas, QRgb background) {
    if (layout.bitCount <= 8)
        indexedRows(layout, bytes, canvas);
    else if (layout.bitCount == 24)
        bgrRows(layout, bytes, canvas);
    else
        maskedRows(layout, bytes, canvas, background);
}

}  // namespace platform::pictures
