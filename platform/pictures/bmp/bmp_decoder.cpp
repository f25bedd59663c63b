// Routing between Qt's reader and ours, and the embedded PNG/JPEG codings.
#include "bmp_decoder.h"

#include "bmp_layout.h"
#include "bmp_pixels.h"
#include "platform/pictures/flatten.h"
#include "platform/pictures/picture_limits.h"

#include <QBuffer>
#include <QRect>
#include <QImageReader>
#include <algorithm>

namespace platform::pictures {

namespace {

using errors::Failure;

// The info header starts at this offset in a file; a DIB has no file header, so decodeDib passes 0
// instead.
constexpr qint64 kFileHeader = 14;
// Room for the largest header, masks and colour table.
constexpr qint64 kHeadBytes = 8192;
// No BMP within the pixel budget needs more bytes than this, even run-length coded.
constexpr qint64 kMaxBmpBytes = 2 * limits::kMaxPixels * 4;
// The pixel budget at 4 bytes a pixel, in megabytes; the 1 added covers the remainder that the
// division drops.
constexpr int kAllocationLimitMb = static_cast<int>(limits::kMaxPixels * 4 / (1024 * 1024)) + 1;

bool qtReadsWell(const BmpLayout& layout) {
    const bool header =
        layout.headerSize == 12 || layout.headerSize == 40 || layout.headerSize == 108 || layout.headerSize == 124;
    // Compression 6 is also Bitfields but brings an alpha mask, so the number itself has to be
    // tested.
    const bool coding =
        layout.coding == BmpCoding::Rgb || (layout.coding == BmpCoding::Bitfields && layout.compression == 3);
    // Qt rounds 5- and 6-bit channels by shifting (31 becomes 248); ours scales them.
    const int bits = layout.bitCount;
    const bool depth = bits == 1 || bits == 4 || bits == 8 || bits == 24 || (layout.headerSize != 12 && bits == 32);
    return header && coding && depth && layout.bitsOffsetDeclared && layout.colourTableWhole;
}

Decoded decodeWithQt(QIODevice& device, const BmpLayout& layout, QRgb background) {
    QImageReader reader(&device, "bmp");
    // Qt's own reader, without asking every image plugin first whether it knows better
    // (which loads them all).
    reader.setAutoDetectImageFormat(false);
    // A read that needs more megabytes than this fails, so the limit is derived from the same
    // pixel budget as our own check.
    reader.setAllocationLimit(kAllocationLimitMb);
    const QImage image = reader.read();
    // The size must be the one the header check approved, because Qt parses the file anew.
    if (image.isNull() || image.width() != layout.width || image.height() != layout.height)
        return Decoded::fail(Failure::DamagedPicture);
    QImage flat = flattenOver(image, background);
    if (flat.isNull()) return Decoded::fail(Failure::PictureTooLarge);
    return {flat, std::nullopt};
}

Decoded decodeEmbedded(const BmpLayout& layout, ByteView bytes, QRgb background, std::int64_t budget) {
    const ByteView stream = bytes.sub(layout.bitsOffset);
    // The array borrows the stream without copying it, so the caller's bytes must stay alive until
    // the reader is done.
    QByteArray data =
        QByteArray::fromRawData(reinterpret_cast<const char*>(stream.data()), static_cast<qsizetype>(stream.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, layout.coding == BmpCoding::Png ? "png" : "jpeg");
    reader.setAutoDetectImageFormat(false);
    reader.setAllocationLimit(kAllocationLimitMb);
    // The stream's own size counts here, as readBmpLayout does not hold embedded pictures to the
    // budget. Asking before read() refuses an oversized picture without decoding it.
    const QSize size = reader.size();
    if (!size.isValid()) return Decoded::fail(Failure::DamagedPicture);
    if (!fitsPixelBudget(size.width(), size.height(), budget)) return Decoded::fail(Failure::PictureTooLarge);
    const QImage image = reader.read();
    if (image.isNull()) return Decoded::fail(Failure::DamagedPicture);
    QImage flat = flattenOver(image, background);
    if (flat.isNull()) return Decoded::fail(Failure::PictureTooLarge);
    return {flat, std::nullopt};
}

Decoded decodeWithOurs(const BmpLayout& layout, ByteView bytes, QRgb background, std::int64_t budget) {
    if (layout.coding == BmpCoding::Jpeg || layout.coding == BmpCoding::Png)
        return decodeEmbedded(layout, bytes, background, budget);
    Decoded canvas = allocatePicture(layout.width, layout.height, budget);
    if (canvas.failure) return canvas;
    if (layout.coding == BmpCoding::Rgb || layout.coding == BmpCoding::Bitfields)
        decodeBmpRows(layout, bytes, canvas.image, background);
    else
        decodeBmpRle(layout, bytes, canvas.image, background);
    return canvas;
}

// Uncompressed rows are read from the file only where the part needs them, a band
// of rows at a time, so that neither the whole file nor the whole picture is held.
Decoded decodeRowsPart(QIODevice& device, const BmpLayout& layout, QRect part, QRgb background) {
    constexpr qint64 kBandBytes = 1 << 20;
    Decoded canvas = allocatePicture(part.width(), part.height(), limits::kMaxPixels);
    if (canvas.failure) return canvas;
    const qint64 rowBytes = static_cast<qint64>(layout.rowBytes);
    // The last row counts without its padding, since a file may end there: 3 pixels of 24 bits
    // take 9 bytes, while rowBytes is 12.
    const qint64 lastRowBytes = (static_cast<qint64>(layout.width) * layout.bitCount + 7) / 8;
    // Rows of 4096 bytes give bands of 256. A row longer than a whole band still gives 1, so the
    // loop below moves on.
    const int band = static_cast<int>(std::clamp<qint64>(kBandBytes / rowBytes, 1, part.height()));
    for (int y0 = 0; y0 < part.height(); y0 += band) {
        const QRect rows(part.x(), part.y() + y0, part.width(), std::min(band, part.height() - y0));
        // Bottom-up files store the last row first: in a picture 100 rows high, rows 10 to 19 are
        // stored rows 80 to 89, so reading starts at 100 - 1 - 19 = 80.
        const int topStored = layout.topDown ? rows.top() : layout.height - 1 - rows.bottom();
        const qint64 length = rowBytes * (rows.height() - 1) + lastRowBytes;
        if (!device.seek(static_cast<qint64>(layout.bitsOffset) + rowBytes * topStored))
            return Decoded::fail(Failure::DamagedPicture);
        const QByteArray bytes = device.read(length);
        // The file may have been cut since its header was judged.
        if (bytes.size() != length) return Decoded::fail(Failure::DamagedPicture);
        // The slice is a window onto the canvas's own memory from row y0 on, so decoded pixels
        // land in the canvas with no copying.
        QImage slice(canvas.image.scanLine(y0), part.width(), rows.height(),
                     canvas.image.bytesPerLine(), QImage::Format_RGB32);
        decodeBmpRowsPart(layout, reinterpret_cast<const unsigned char*>(bytes.constData()), topStored, rows, slice,
                          background);
    }
    return canvas;
}

Decoded decodeWhole(QIODevice& device, const BmpLayout& layout, QRgb background, BmpRoute route, qint64 total,
                    std::uint32_t declaredBits) {
    if (route == BmpRoute::Auto && qtReadsWell(layout)) return decodeWithQt(device, layout, background);

    // Judged again on the bytes actually read: the file may have changed since.
    const QByteArray all = device.read(std::min(total, kMaxBmpBytes));
    const ByteView bytes(all.constData(), static_cast<std::size_t>(all.size()));
    // The length actually read stands in for the file size, so a pixel offset beyond the bytes in
    // memory is refused.
    const auto whole = readBmpLayout(bytes, bytes.size(), kFileHeader, declaredBits, limits::kMaxPixels);
    if (const auto* f = std::get_if<Failure>(&whole)) return Decoded::fail(*f);
    return decodeWithOurs(std::get<BmpLayout>(whole), bytes, background, limits::kMaxPixels);
}

}  // namespace

Decoded decodeBmp(QIODevice& device, QRgb background, BmpRoute route, const PartRule& keep) {
    const qint64 total = device.size();
    // Peeking leaves the device at its start, where both Qt's reader and the full read in
    // decodeWhole expect it.
    const QByteArray head = device.peek(kHeadBytes);
    const ByteView view(head.constData(), static_cast<std::size_t>(head.size()));
    if (!view.has(0, kFileHeader) || view.u8(0) != 'B' || view.u8(1) != 'M')
        return Decoded::fail(Failure::DamagedPicture);
    // Only the head is parsed, but the full file size goes along, so missing rows are noticed
    // without reading them.
    const auto parsed =
        readBmpLayout(view, static_cast<std::size_t>(total), kFileHeader, view.u32(10), limits::kMaxPixels);
    if (const auto* f = std::get_if<Failure>(&parsed)) return Decoded::fail(*f);
    const BmpLayout& layout = std::get<BmpLayout>(parsed);
    const QRect whole(0, 0, layout.width, layout.height);
    // The rule's answer is clipped to the picture; if nothing remains, the result is a null image
    // without a failure.
    const QRect part = keep ? keep(whole.size()) & whole : whole;
    if (part.isEmpty()) return {QImage(), std::nullopt};
    const bool rows = layout.coding == BmpCoding::Rgb || layout.coding == BmpCoding::Bitfields;
    // Only uncompressed rows have a fixed length that can be sought. Run-length and embedded
    // pictures are decoded whole before keepPart applies the rule. This path uses our own row
    // decoder whatever the route.
    if (part != whole && rows) return decodeRowsPart(device, layout, part, background);
    return keepPart(decodeWhole(device, layout, background, route, total, view.u32(10)), keep);
}

Decoded decodeDib(ByteView dib, std::int64_t pixelBudget, std::uint32_t bitsOffset) {
    // The default bitsOffset of 0 lies before the colour table and so counts as undeclared, which
    // places the pixels right after the table.
    auto parsed = readBmpLayout(dib, dib.size(), 0, bitsOffset, pixelBudget);
    if (const auto* f = std::get_if<Failure>(&parsed)) return Decoded::fail(*f);
    BmpLayout& layout = std::get<BmpLayout>(parsed);
    // Compression 6 or a header of 56 bytes or more may have supplied an alpha mask; clearing it
    // is what makes the alpha ignored.
    layout.masks[3] = 0;
    return decodeWithOurs(layout, dib, qRgb(0, 0, 0), pixelBudget);
}

}  // namespace platform::pictures
