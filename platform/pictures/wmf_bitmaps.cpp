// The DIB records: each carries a packed DIB, decoded by our BMP decoder (its colour
// table first resolved through the logical palette when it holds palette indexes),
// cut to the source rectangle and drawn into the destination one with the record's
// raster operation. Blit records without a bitmap are pattern fills.
#include "wmf_player.h"

#include "bmp_decoder.h"
#include "bmp_layout.h"
#include "limits.h"

#include <uwmf.h>

#include <cmath>

namespace platform::pictures {

namespace {

// Codes not listed, SRCCOPY among them, fall to SourceOver. Unlike a plain overwrite it honours
// alpha, which stretchDib needs for the mask and colour pairs it merges and passes on as
// U_SRCCOPY.
QPainter::CompositionMode blitMode(std::uint32_t rop) {
    switch (rop) {
    case U_SRCPAINT: return QPainter::RasterOp_SourceOrDestination;
    case U_SRCAND: return QPainter::RasterOp_SourceAndDestination;
    case U_SRCINVERT: return QPainter::RasterOp_SourceXorDestination;
    case U_SRCERASE: return QPainter::RasterOp_SourceAndNotDestination;
    case U_NOTSRCCOPY: return QPainter::RasterOp_NotSource;
    case U_NOTSRCERASE: return QPainter::RasterOp_NotSourceAndNotDestination;
    case U_MERGEPAINT: return QPainter::RasterOp_NotSourceOrDestination;
    default: return QPainter::CompositionMode_SourceOver;
    }
}

// The function's high byte counts the parameter words of a blit without a bitmap;
// a record exactly that long carries none.
bool carriesBitmap(const WmfRecord& r) { return !U_TEST_NOPXB(r.bytes.size(), r.bytes.u8(5)); }

}  // namespace

// Gives a null image when the bitmap cannot be decoded; blit then draws nothing.
QImage MetafilePlayer::dibImage(ByteView dib, bool paletteColours, std::int64_t budget) const {
    QByteArray resolved;
    if (paletteColours) {
        // Replace the 16-bit palette indexes of the colour table with the colours.
        const std::uint32_t header = dib.u32(0);
        // A 12-byte core header keeps its bit count at offset 10 and has three-byte colour
        // entries. Longer headers keep it at 14, may tell the number of colours used at 32, and
        // have four-byte entries.
        const bool core = header == 12;
        const int bits = core ? dib.u16(10) : dib.u16(14);
        if (header < 12 || !dib.has(0, header)) return {};
        // Deeper pixels hold their colours directly, so those bitmaps go to the decoder unchanged.
        if (bits >= 1 && bits <= 8) {
            // Zero, or more colours than the depth can address, means a full table: at 4 bits, 0
            // and 300 both give 16 entries, while 5 gives 5.
            const std::uint32_t full = 1u << bits;
            const std::uint32_t used = !core && header >= 36 ? dib.u32(32) : 0;
            const std::size_t entries = used == 0 || used > full ? full : used;
            if (!dib.has(header, 2 * entries)) return {};
            resolved.append(reinterpret_cast<const char*>(dib.data()), header);
            for (std::size_t i = 0; i < entries; ++i) {
                // A high byte of 1 makes colour() look the low 16 bits up in the selected palette.
                const QColor c = colour(0x01000000u | dib.u16(header + 2 * i));
                const char entry[4] = {static_cast<char>(c.blue()), static_cast<char>(c.green()),
                                       static_cast<char>(c.red()), 0};
                // The entry size must match the header kind copied above, or the decoder would
                // look for the pixels in the wrong place.
                resolved.append(entry, core ? 3 : 4);
            }
            // The pixels move because the table grows: with a 40-byte header and 16 entries they
            // start at byte 72 in the record and at byte 104 in the rebuilt bitmap.
            const ByteView pixels = dib.sub(header + 2 * entries);
            resolved.append(reinterpret_cast<const char*>(pixels.data()), static_cast<qsizetype>(pixels.size()));
            // The view reads from resolved, which is declared outside this block so that its bytes
            // still exist when decodeDib runs.
            dib = ByteView(resolved.constData(), static_cast<std::size_t>(resolved.size()));
        }
    }
    const Decoded decoded = decodeDib(dib, budget);
    return decoded.failure ? QImage() : decoded.image;
}

void MetafilePlayer::blit(QPointF dst, QPointF dstSize, QPointF src, QPointF srcSize, std::uint32_t rop,
                          ByteView dib, bool paletteColours) {
    const QImage image = dibImage(dib, paletteColours, limits::kMaxDibPixels);
    // The row order can be read from the original bytes, since resolving the palette copies the
    // header unchanged.
    if (!image.isNull()) drawBlit(image, dibRowsBottomUp(dib), dst, dstSize, src, srcSize, rop);
}

void MetafilePlayer::drawBlit(const QImage& image, bool bottomUp, QPointF dst, QPointF dstSize, QPointF src,
                              QPointF srcSize, std::uint32_t rop) {
    // For a bottom-up bitmap src.y counts from the lowest row, while the image has its top row
    // first. With a height of 100, src.y 10 and 20 rows wanted, the cut starts at row 70.
    const double top = bottomUp ? image.height() - src.y() - srcSize.y() : src.y();
    const QRect source = QRectF(src.x(), top, srcSize.x(), srcSize.y()).normalized().toRect().intersected(image.rect());
    const QPointF from = toDevice(dst);
    const QPointF to = toDevice(dst + dstSize);
    const QRectF target = QRectF(from, to).normalized();
    if (source.isEmpty() || target.isEmpty()) return;
    // The whole bitmap is charged as well as the visible target, so a large bitmap squeezed into a
    // few pixels still costs its full size.
    if (!afford(target, static_cast<std::int64_t>(image.width()) * image.height())) return;

    QImage part = source == image.rect() ? image : image.copy(source);
    // Normalising the target lost its direction, so the pixels are flipped instead: a width of -50
    // under a positive scale puts to.x left of from.x and mirrors the part horizontally.
    if (to.x() < from.x() || to.y() < from.y()) part = part.mirrored(to.x() < from.x(), to.y() < from.y());
    const QPainter::CompositionMode mode = blitMode(rop);
    prepareFixed(mode);
    // Enlarging replicates pixels, as GDI does; only shrinking is smoothed.
    const bool shrinking = target.width() < source.width() || target.height() < source.height();
    // The hint is set on each call, so no earlier blit's choice lingers. Raster operations stay
    // unsmoothed because they combine bits, and averaged pixels would give colours found in
    // neither picture.
    painter_.setRenderHint(QPainter::SmoothPixmapTransform, mode == QPainter::CompositionMode_SourceOver && shrinking);
    painter_.drawImage(target, part);
}

// Draws a mask whose partner did not come. Its rectangles are logical, so they go through the
// mapping in force now, not the one from when the record was read.
void MetafilePlayer::flushPendingMask() {
    if (!pendingMask_) return;
    const PendingMask mask = *pendingMask_;
    pendingMask_.reset();
    blit(mask.dst, mask.dstSize, mask.src, mask.srcSize, U_SRCPAINT, mask.dib, false);
}

// A record ends in one of three ways: merged with the waiting mask, set aside as a new mask, or
// drawn at once.
void MetafilePlayer::stretchDib(const WmfRecord& r) {
    U_POINT16 dst{}, dstSize{}, src{}, srcSize{};
    std::uint16_t usage = 0;
    std::uint32_t rop = 0;
    const char* dib = nullptr;
    U_WMRSTRETCHDIB_get(r.contents(), &dst, &dstSize, &src, &srcSize, &usage, &rop, &dib);
    const PendingMask here{QPointF(dst.x, dst.y), QPointF(dstSize.x, dstSize.y), QPointF(src.x, src.y),
                           QPointF(srcSize.x, srcSize.y), r.bytes.sub(U_SIZE_WMRSTRETCHDIB)};
    const bool rgb = usage != U_DIB_PAL_COLORS;
    // Both halves must cover exactly the same rectangles and carry real colours; pairing decodes
    // them without the palette.
    if (pendingMask_ && rop == U_SRCAND && rgb && here.dst == pendingMask_->dst &&
        here.dstSize == pendingMask_->dstSize && here.src == pendingMask_->src &&
        here.srcSize == pendingMask_->srcSize) {
        const QImage mask = dibImage(pendingMask_->dib, false, limits::kMaxDibPixels);
        const QImage colours = dibImage(here.dib, false, limits::kMaxDibPixels);
        // Equal sizes and row order make row y of one belong to row y of the other. Colours that
        // failed to decode have size 0 by 0 and so cannot match a non-null mask.
        if (!mask.isNull() && mask.size() == colours.size() &&
            dibRowsBottomUp(pendingMask_->dib) == dibRowsBottomUp(here.dib)) {
            // Cleared before drawing, so that a later flush cannot draw the mask a second time.
            pendingMask_.reset();
            QImage combined(colours.size(), QImage::Format_ARGB32);
            for (int y = 0; y < combined.height(); ++y) {
                // Reading rows as QRgb relies on decodeDib giving 32-bit pixels.
                const auto* m = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
                const auto* c = reinterpret_cast<const QRgb*>(colours.constScanLine(y));
                auto* out = reinterpret_cast<QRgb*>(combined.scanLine(y));
                // ORing white and then ANDing a colour leaves that colour, so white becomes
                // opaque: colour 0x102030 gives 0xFF102030. Under a black mask pixel the result is
                // 0x00102030, which leaves the picture as it was.
                for (int x = 0; x < combined.width(); ++x) out[x] = (c[x] & 0xFFFFFFu) | static_cast<QRgb>(qGray(m[x])) << 24;
            }
            drawBlit(combined, dibRowsBottomUp(here.dib), here.dst, here.dstSize, here.src, here.srcSize, U_SRCCOPY);
            return;
        }
    }
    // An unmatched mask came earlier in the file, so it has to be drawn before this record.
    flushPendingMask();
    if (rop == U_SRCPAINT && rgb) {
        pendingMask_ = here;
        return;
    }
    blit(here.dst, here.dstSize, here.src, here.srcSize, rop, here.dib, !rgb);
}

void MetafilePlayer::dibStretchBlt(const WmfRecord& r) {
    const bool bitmap = carriesBitmap(r);
    // The form without a bitmap has its own fixed length, checked here before its fields are read.
    if (!bitmap && r.bytes.size() < U_SIZE_WMRDIBSTRETCHBLT_NOPX) return;
    U_POINT16 dst{}, dstSize{}, src{}, srcSize{};
    std::uint32_t rop = 0;
    const char* dib = nullptr;
    U_WMRDIBSTRETCHBLT_get(r.contents(), &dst, &dstSize, &src, &srcSize, &rop, &dib);
    if (!bitmap) {
        fillWithRop(deviceRect(dst.x, dst.y, dst.x + dstSize.x, dst.y + dstSize.y), rop);
        return;
    }
    // This record has no usage field, so its colour table is taken as plain colours.
    blit(QPointF(dst.x, dst.y), QPointF(dstSize.x, dstSize.y), QPointF(src.x, src.y), QPointF(srcSize.x, srcSize.y),
         rop, r.bytes.sub(U_SIZE_WMRDIBSTRETCHBLT_PX), false);
}

void MetafilePlayer::dibBitBlt(const WmfRecord& r) {
    const bool bitmap = carriesBitmap(r);
    if (!bitmap && r.bytes.size() < U_SIZE_WMRDIBBITBLT_NOPX) return;
    U_POINT16 dst{}, size{}, src{};
    std::uint32_t rop = 0;
    const char* dib = nullptr;
    U_WMRDIBBITBLT_get(r.contents(), &dst, &size, &src, &rop, &dib);
    if (!bitmap) {
        fillWithRop(deviceRect(dst.x, dst.y, dst.x + size.x, dst.y + size.y), rop);
        return;
    }
    // One size serves both rectangles, in logical units for the destination and in pixels for the
    // source. At a scale of 0.5, 100 by 100 bitmap pixels cover 50 by 50 on the canvas.
    blit(QPointF(dst.x, dst.y), QPointF(size.x, size.y), QPointF(src.x, src.y), QPointF(size.x, size.y), rop,
         r.bytes.sub(U_SIZE_WMRDIBBITBLT_PX), false);
}

// Pixels straight to the device: the destination is as many device pixels as the
// source rectangle has, whatever the mapping.
void MetafilePlayer::setDibToDev(const WmfRecord& r) {
    U_POINT16 dst{}, size{}, src{};
    std::uint16_t usage = 0, scanCount = 0, startScan = 0;
    const char* dib = nullptr;
    U_WMRSETDIBTODEV_get(r.contents(), &dst, &size, &src, &usage, &scanCount, &startScan, &dib);
    const QPointF s = scale();
    // Dividing by the scale cancels the multiplication in toDevice: 50 pixels at 0.5 become 100
    // units and then 50 pixels again. A negative scale cancels too, so the bitmap is not flipped
    // in the map modes that count y upwards.
    const QPointF logicalSize(size.x / s.x(), size.y / s.y());
    blit(QPointF(dst.x, dst.y), logicalSize, QPointF(src.x, src.y), QPointF(size.x, size.y), U_SRCCOPY,
         r.bytes.sub(kSetDibToDevBytes), usage == U_DIB_PAL_COLORS);
}

}  // namespace platform::pictures
