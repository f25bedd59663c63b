// Bitmaps drawn by the blit records: DIBs decoded by our BMP decoder (their colour
// table first resolved through the logical palette when it holds palette indexes),
// cut to the source rectangle and drawn into the destination one with the record's
// raster operation; and the mask-and-colours pairs that carry transparency.
#include "gdi_device.h"

#include "platform/pictures/bmp/bmp_decoder.h"
#include "platform/pictures/picture_limits.h"

#include <uwmf.h>

#include <cmath>

namespace platform::pictures {

namespace {

// Decodes DIBs and draws them with a raster operation, joining a mask and its colours into one
// transparent image where it can. blitOrPair holds a SRCPAINT image back in pendingMask_; a SRCAND
// blit with the same geometry merges with it, and anything else has the held image drawn first.
// blit crops, mirrors and paints, and flushes the held image itself, so drawing order is kept.
// Raster operations without a Qt counterpart in the switch are drawn as a plain copy that respects
// alpha.
QPainter::CompositionMode blitMode(std::uint32_t rop) {
    switch (rop) {
        case U_SRCPAINT:
            return QPainter::RasterOp_SourceOrDestination;
        case U_SRCAND:
            return QPainter::RasterOp_SourceAndDestination;
        case U_SRCINVERT:
            return QPainter::RasterOp_SourceXorDestination;
        case U_SRCERASE:
            return QPainter::RasterOp_SourceAndNotDestination;
        case U_NOTSRCCOPY:
            return QPainter::RasterOp_NotSource;
        case U_NOTSRCERASE:
            return QPainter::RasterOp_NotSourceAndNotDestination;
        case U_MERGEPAINT:
            return QPainter::RasterOp_NotSourceOrDestination;
        default:
            return QPainter::CompositionMode_SourceOver;
    }
}

}  // namespace

QImage GdiDevice::dibImage(ByteView dib, bool paletteColours, std::int64_t budget, std::uint32_t bitsOffset) {
    // Paid for before decoding, from the sizes in the header.
    const bool coreHeader = dib.u32(0) == 12;
    // A height may be negative for rows stored top down. Widening before abs keeps -2147483648
    // from overflowing, and the product of two such sides still fits in 64 bits.
    const std::int64_t width = coreHeader ? dib.u16(4) : std::abs(static_cast<std::int64_t>(dib.s32(4)));
    const std::int64_t height = coreHeader ? dib.u16(6) : std::abs(static_cast<std::int64_t>(dib.s32(8)));
    if (width * height > budget || !spend(limits::kWorkPerDrawing + width * height * limits::kWorkPerBitmapPixel))
        return {};
    // Declared outside the block because dib may point into it until decoding is done.
    QByteArray resolved;
    if (paletteColours) {
        // Replace the 16-bit palette indexes of the colour table with the colours.
        const std::uint32_t header = dib.u32(0);
        const bool core = header == 12;
        const int bits = core ? dib.u16(10) : dib.u16(14);
        if (header < 12 || !dib.has(0, header)) return {};
        if (bits >= 1 && bits <= 8) {
            const std::uint32_t full = 1u << bits;
            const std::uint32_t used = !core && header >= 36 ? dib.u32(32) : 0;
            // A count of 0 means a full table, and a larger one is cut to it: 4 bits a pixel gives
            // at most 16 entries.
            const std::size_t entries = used == 0 || used > full ? full : used;
            if (!dib.has(header, 2 * entries)) return {};
            resolved.append(reinterpret_cast<const char*>(dib.data()), header);
            for (std::size_t i = 0; i < entries; ++i) {
                // The high byte 1 marks the value as a palette index, so colour() looks it up in
                // the logical palette.
                const QColor c = colour(0x01000000u | dib.u16(header + 2 * i));
                const char entry[4] = {static_cast<char>(c.blue()), static_cast<char>(c.green()),
                                       static_cast<char>(c.red()), 0};
                // Core headers have three-byte table entries, the later ones four, blue first in
                // both.
                resolved.append(entry, core ? 3 : 4);
            }
            // The rebuilt table is longer than the index table: with a 40-byte header and 16
            // entries, pixels that followed it at 72 now start at 40 + 64 = 104. The old offset no
            // longer holds, so it is set to 0 below, meaning directly after the table.
            const std::size_t pixelsAt = bitsOffset != 0 ? bitsOffset : header + 2 * entries;
            const ByteView pixels = dib.sub(pixelsAt);
            resolved.append(reinterpret_cast<const char*>(pixels.data()), static_cast<qsizetype>(pixels.size()));
            dib = ByteView(resolved.constData(), static_cast<std::size_t>(resolved.size()));
            bitsOffset = 0;
        }
    }
    const Decoded decoded = decodeDib(dib, budget, bitsOffset);
    return decoded.failure ? QImage() : decoded.image;
}

void GdiDevice::blit(const QImage& image, bool bottomUp, const QRectF& destination, const QRectF& source,
                     std::uint32_t rop) {
    flushPendingMask();
    if (image.isNull()) return;
    // In a bottom-up DIB the source y counts from the last row, while the decoded image starts at
    // the top: height 100, y 10 and 20 rows give top = 70.
    const double top = bottomUp ? image.height() - source.y() - source.height() : source.y();
    const QRect from =
        QRectF(source.x(), top, source.width(), source.height()).normalized().toRect().intersected(image.rect());
    const QPointF a = toDevice(destination.topLeft());
    const QPointF b = toDevice(destination.topLeft() + QPointF(destination.width(), destination.height()));
    const QRectF target = QRectF(a, b).normalized();
    if (from.isEmpty() || target.isEmpty()) return;
    if (!afford(target)) return;

    QImage part = from == image.rect() ? image : image.copy(from);
    // Normalizing the target lost its direction, so an axis whose mapped corners come out reversed
    // is mirrored in the image instead.
    if (b.x() < a.x() || b.y() < a.y()) part = part.mirrored(b.x() < a.x(), b.y() < a.y());
    const QPainter::CompositionMode mode = blitMode(rop);
    prepareFixed(mode);
    // Enlarging replicates pixels, as GDI does; only shrinking is smoothed.
    const bool shrinking = target.width() < from.width() || target.height() < from.height();
    // Raster operations combine bits, and averaged pixels would spoil a mask, so smoothing is kept
    // to plain copies.
    painter_.setRenderHint(QPainter::SmoothPixmapTransform, mode == QPainter::CompositionMode_SourceOver && shrinking);
    painter_.drawImage(target, part);
}

void GdiDevice::blitOrPair(const QImage& image, bool bottomUp, const QRectF& destination, const QRectF& source,
                           std::uint32_t rop) {
    if (pendingMask_ && rop == U_SRCAND && pendingMask_->destination == destination && pendingMask_->source == source &&
        pendingMask_->bottomUp == bottomUp && pendingMask_->image.size() == image.size()) {
        // The image is taken out before the reset destroys its holder, and the reset keeps blit()
        // from drawing the mask as well.
        const QImage mask = pendingMask_->image;
        pendingMask_.reset();
        QImage combined(image.size(), QImage::Format_ARGB32);
        if (combined.isNull()) return;
        for (int y = 0; y < combined.height(); ++y) {
            // Reading rows as QRgb requires both images to hold 32 bits per pixel.
            const auto* m = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
            const auto* c = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            auto* out = reinterpret_cast<QRgb*>(combined.scanLine(y));
            // OR with white followed by AND leaves the colour, while black leaves the destination
            // where the colour is white. The mask's grey therefore serves as alpha: white over
            // 0x336699 gives 0xFF336699, black gives alpha 0.
            for (int x = 0; x < combined.width(); ++x)
                out[x] = (c[x] & 0xFFFFFFu) | static_cast<QRgb>(qGray(m[x])) << 24;
        }
        blit(combined, bottomUp, destination, source, U_SRCCOPY);
        return;
    }
    flushPendingMask();
    if (rop == U_SRCPAINT && !image.isNull()) {
        pendingMask_ = PendingMask{image, bottomUp, destination, source};
        return;
    }
    blit(image, bottomUp, destination, source, rop);
}

void GdiDevice::flushPendingMask() {
    if (!pendingMask_) return;
    // Moved out and cleared before drawing, because blit() calls this method first and would
    // otherwise recurse without end.
    const PendingMask mask = std::move(*pendingMask_);
    pendingMask_.reset();
    blit(mask.image, mask.bottomUp, mask.destination, mask.source, U_SRCPAINT);
}

}  // namespace platform::pictures
