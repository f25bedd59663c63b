// Run-length coded pixels (RLE8, RLE4 and OS/2's RLE24). The stream is read to its
// end-of-bitmap code or to the end of the bytes, whichever comes first; runs past the
// right edge are dropped, and a stream that breaks off leaves a partial picture.
#include "bmp_pixels.h"

#include <array>

namespace platform::pictures {

namespace {

class RleCanvas {
public:
    RleCanvas(const BmpLayout& layout, QImage& canvas)
        : layout_(layout), base_(canvas.bits()), stride_(canvas.bytesPerLine()) {}

    bool done() const { return row_ >= layout_.height; }
    void put(QRgb colour) {
        if (x_ < layout_.width && !done()) line()[x_] = colour;
        ++x_;
    }
    void endOfLine() {
        x_ = 0;
        ++row_;
    }
    void move(int dx, int dy) {
        x_ += dx;
        row_ += dy;
    }

private:
    QRgb* line() {
        const int y = layout_.topDown ? row_ : layout_.height - 1 - row_;
        return reinterpret_cast<QRgb*>(base_ + static_cast<qsizetype>(y) * stride_);
    }

    const BmpLayout& layout_;
    uchar* base_;
    qsizetype stride_;
    int x_ = 0;
    int row_ = 0;
};

}  // namespace

void decodeBmpRle(const BmpLayout& layout, ByteView bytes, QImage& canvas) {
    std::array<QRgb, 256> table;
    table.fill(0xFF000000u);
    for (std::size_t i = 0; i < layout.palette.size() && i < table.size(); ++i)
        table[i] = layout.palette[i] | 0xFF000000u;

    const ByteView stream = bytes.sub(layout.bitsOffset);
    const std::size_t end = stream.size();
    const unsigned char* s = stream.data();
    RleCanvas out(layout, canvas);
    const bool four = layout.coding == BmpCoding::Rle4;
    const bool rgb = layout.coding == BmpCoding::Rle24;
    const std::size_t pixelBytes = rgb ? 3 : 1;
    auto colourAt = [&](std::size_t at) {
        return rgb ? 0xFF000000u | s[at + 2] << 16 | s[at + 1] << 8 | s[at] : table[s[at]];
    };

    std::size_t at = 0;
    while (!out.done() && at + 2 <= end) {
        const unsigned count = s[at];
        const unsigned code = s[at + 1];
        if (count > 0) {
            // An encoded run: one colour, or two alternating ones in RLE4.
            if (rgb) {
                if (at + 4 > end) break;
                const QRgb c = colourAt(at + 1);
                for (unsigned i = 0; i < count; ++i) out.put(c);
                at += 4;
                continue;
            }
            const QRgb high = table[four ? code >> 4 : code];
            const QRgb low = table[four ? code & 0x0F : code];
            for (unsigned i = 0; i < count; ++i) out.put(i % 2 == 0 ? high : low);
            at += 2;
            continue;
        }
        at += 2;
        if (code == 0) {
            out.endOfLine();
        } else if (code == 1) {
            break;
        } else if (code == 2) {
            if (at + 2 > end) break;
            out.move(s[at], s[at + 1]);
            at += 2;
        } else {
            // An absolute run of `code` pixels, padded to a whole 16-bit word.
            const std::size_t dataBytes = four ? (code + 1) / 2 : code * pixelBytes;
            if (at + dataBytes > end) break;
            for (unsigned i = 0; i < code; ++i) {
                if (four)
                    out.put(table[i % 2 == 0 ? s[at + i / 2] >> 4 : s[at + i / 2] & 0x0F]);
                else
                    out.put(colourAt(at + i * pixelBytes));
            }
            at += (dataBytes + 1) & ~std::size_t{1};
        }
    }
}

}  // namespace platform::pictures
