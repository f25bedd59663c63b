// Run-length coded pixels (RLE8, RLE4 and OS/2's RLE24). The stream is read to its
// end-of-bitmap code or to the end of the bytes, whichever comes first; runs past the
// right edge are dropped, and a stream that breaks off leaves a partial picture. The
// write position only moves forward, so every pixel it passes without a colour (an
// early end of line, a delta, the end) is filled with the background right then, and
// no pixel is written twice.
#include "bmp_pixels.h"

#include <algorithm>
#include <array>

namespace platform::pictures {

namespace {

class RleCanvas {
public:
    RleCanvas(const BmpLayout& layout, QImage& canvas, QRgb background)
        : layout_(layout), base_(canvas.bits()), stride_(canvas.bytesPerLine()), background_(background | 0xFF000000u) {
        line_ = lineAt(0);
    }

    bool done() const { return row_ >= layout_.height; }

    void run(unsigned count, QRgb colour) {
        if (x_ < width()) std::fill_n(line_ + x_, std::min<std::int64_t>(count, width() - x_), colour);
        x_ += count;
    }
    template <typename ColourOf>
    void pixels(unsigned count, ColourOf colourOf) {
        const auto n = static_cast<unsigned>(std::clamp<std::int64_t>(width() - x_, 0, count));
        for (unsigned i = 0; i < n; ++i) line_[x_ + i] = colourOf(i);
        x_ += count;
    }
    void endOfLine() {
        blankTo(width());
        nextRow();
    }
    void move(unsigned dx, unsigned dy) {
        for (unsigned i = 0; i < dy && !done(); ++i) endOfLine();
        blankTo(x_ + dx);
        x_ += dx;
    }
    void finish() {
        while (!done()) endOfLine();
    }

private:
    std::int64_t width() const { return layout_.width; }
    QRgb* lineAt(int row) {
        const int y = layout_.topDown ? row : layout_.height - 1 - row;
        return reinterpret_cast<QRgb*>(base_ + static_cast<qsizetype>(y) * stride_);
    }
    void blankTo(std::int64_t end) {
        const std::int64_t from = std::min(x_, width()), to = std::min(end, width());
        if (!done() && to > from) std::fill(line_ + from, line_ + to, background_);
    }
    void nextRow() {
        x_ = 0;
        if (++row_ < layout_.height) line_ = lineAt(row_);
    }

    const BmpLayout& layout_;
    uchar* base_;
    qsizetype stride_;
    QRgb background_;
    QRgb* line_ = nullptr;
    std::int64_t x_ = 0;
    int row_ = 0;
};

}  // namespace

void decodeBmpRle(const BmpLayout& layout, ByteView bytes, QImage& canvas, QRgb background) {
    std::array<QRgb, 256> table;
    table.fill(0xFF000000u);
    for (std::size_t i = 0; i < layout.palette.size() && i < table.size(); ++i)
        table[i] = layout.palette[i] | 0xFF000000u;

    const ByteView stream = bytes.sub(layout.bitsOffset);
    const std::size_t end = stream.size();
    const unsigned char* s = stream.data();
    RleCanvas out(layout, canvas, background);
    const bool four = layout.coding == BmpCoding::Rle4;
    const bool rgb = layout.coding == BmpCoding::Rle24;
    auto bgr = [&](std::size_t at) { return 0xFF000000u | s[at + 2] << 16 | s[at + 1] << 8 | s[at]; };

    std::size_t at = 0;
    while (!out.done() && at + 2 <= end) {
        const unsigned count = s[at];
        const unsigned code = s[at + 1];
        if (count > 0) {
            // An encoded run: one colour, or two alternating ones in RLE4.
            if (rgb) {
                if (at + 4 > end) break;
                out.run(count, bgr(at + 1));
                at += 4;
            } else if (four && (code >> 4) != (code & 0x0F)) {
                const QRgb pair[2] = {table[code >> 4], table[code & 0x0F]};
                out.pixels(count, [&](unsigned i) { return pair[i % 2]; });
                at += 2;
            } else {
                out.run(count, table[four ? code & 0x0F : code]);
                at += 2;
            }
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
            const std::size_t dataBytes = four ? (code + 1) / 2 : rgb ? code * 3 : code;
            if (at + dataBytes > end) break;
            const unsigned char* data = s + at;
            if (four)
                out.pixels(code, [&](unsigned i) { return table[i % 2 == 0 ? data[i / 2] >> 4 : data[i / 2] & 0x0F]; });
            else if (rgb)
                out.pixels(code, [&](unsigned i) { return bgr(at + 3 * i); });
            else
                out.pixels(code, [&](unsigned i) { return table[data[i]]; });
            at += (dataBytes + 1) & ~std::size_t{1};
        }
    }
    out.finish();
}

}  // namespace platform::pictures
