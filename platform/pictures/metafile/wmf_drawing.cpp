// The drawing records of a Windows metafile, read into logical geometry for the
// device. Fixed fields come through libuemf's getters once the record is known to be
// long enough for them; counts, strings and bitmaps are checked against the record's
// size here, as those getters take them on trust.
#include "wmf_player.h"

#include "ansi_text.h"
#include "platform/pictures/bmp/bmp_layout.h"
#include "platform/pictures/picture_limits.h"

#include <uwmf.h>

namespace platform::pictures {

namespace {

// Points of a poly record: x, y pairs of 16-bit words.
QPolygonF pointsAt(ByteView points, std::size_t count) {
    QPolygonF polygon;
    polygon.reserve(static_cast<qsizetype>(count));
    for (std::size_t i = 0; i < count; ++i) polygon.append(QPointF(points.s16(4 * i), points.s16(4 * i + 2)));
    return polygon;
}

QRectF logicalRect(const U_RECT16& r) { return QRectF(QPointF(r.left, r.top), QPointF(r.right, r.bottom)); }

// The function's high byte counts the parameter words of a blit without a bitmap;
// a record exactly that long carries none.
bool carriesBitmap(const WmfRecord& r) { return !U_TEST_NOPXB(r.bytes.size(), r.bytes.u8(5)); }

}  // namespace

void MetafilePlayer::lineTo(const WmfRecord& r) {
    U_POINT16 p{};
    U_WMRLINETO_get(r.contents(), &p);
    DeviceContext& dc = device_.dc();
    const QPointF from = dc.position;
    dc.position = QPointF(p.x, p.y);
    device_.line(from, dc.position);
}

void MetafilePlayer::rectangle(const WmfRecord& r) {
    U_RECT16 rect{};
    U_WMRRECTANGLE_get(r.contents(), &rect);
    device_.rectangle(logicalRect(rect));
}

void MetafilePlayer::roundRect(const WmfRecord& r) {
    std::int16_t height = 0, width = 0;
    U_RECT16 rect{};
    U_WMRROUNDRECT_get(r.contents(), &height, &width, &rect);
    device_.roundRect(logicalRect(rect), QSizeF(width, height));
}

void MetafilePlayer::ellipse(const WmfRecord& r) {
    U_RECT16 rect{};
    U_WMRELLIPSE_get(r.contents(), &rect);
    device_.ellipse(logicalRect(rect));
}

void MetafilePlayer::arc(const WmfRecord& r) { arcShape(r, ArcKind::Open); }
void MetafilePlayer::pie(const WmfRecord& r) { arcShape(r, ArcKind::Pie); }
void MetafilePlayer::chord(const WmfRecord& r) { arcShape(r, ArcKind::Chord); }

// ARC, PIE and CHORD share their fields.
void MetafilePlayer::arcShape(const WmfRecord& r, ArcKind kind) {
    U_POINT16 start{}, end{};
    U_RECT16 rect{};
    U_WMRARC_get(r.contents(), &start, &end, &rect);
    device_.arc(kind, logicalRect(rect), QPointF(start.x, start.y), QPointF(end.x, end.y));
}

void MetafilePlayer::polygon(const WmfRecord& r) {
    std::uint16_t count = 0;
    const char* data = nullptr;
    U_WMRPOLYGON_get(r.contents(), &count, &data);
    const ByteView points = r.from(data);
    if (points.has(0, 4u * count)) device_.polygon(pointsAt(points, count));
}

void MetafilePlayer::polyline(const WmfRecord& r) {
    std::uint16_t count = 0;
    const char* data = nullptr;
    U_WMRPOLYLINE_get(r.contents(), &count, &data);
    const ByteView points = r.from(data);
    if (points.has(0, 4u * count)) device_.polyline(pointsAt(points, count));
}

void MetafilePlayer::polyPolygon(const WmfRecord& r) {
    std::uint16_t count = 0;
    const std::uint16_t* counts = nullptr;
    const char* data = nullptr;
    U_WMRPOLYPOLYGON_get(r.contents(), &count, &counts, &data);
    const ByteView params = r.from(counts);
    if (!params.has(0, 2u * count)) return;
    std::size_t total = 0;
    for (std::size_t i = 0; i < count; ++i) total += params.u16(2 * i);
    const ByteView points = r.from(data);
    if (!points.has(0, 4 * total)) return;
    std::vector<QPolygonF> polygons;
    polygons.reserve(count);
    std::size_t first = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t n = params.u16(2 * i);
        polygons.push_back(pointsAt(points.sub(4 * first), n));
        first += n;
    }
    device_.polyPolygon(polygons);
}

void MetafilePlayer::setPixel(const WmfRecord& r) {
    U_COLORREF c{};
    U_POINT16 p{};
    U_WMRSETPIXEL_get(r.contents(), &c, &p);
    device_.pixel(QPointF(p.x, p.y), c.Red | c.Green << 8 | c.Blue << 16 | static_cast<ColorRef>(c.Reserved) << 24);
}

void MetafilePlayer::patBlt(const WmfRecord& r) {
    U_POINT16 dst{}, size{};
    std::uint32_t rop = 0;
    U_WMRPATBLT_get(r.contents(), &dst, &size, &rop);
    device_.patBlt(QRectF(QPointF(dst.x, dst.y), QPointF(dst.x + size.x, dst.y + size.y)), rop);
}

// Length, the string padded to a whole word, then y and x. (Read here: libuemf's
// getter finds y and x through the length before anything has checked it.)
void MetafilePlayer::textOut(const WmfRecord& r) {
    const int length = r.bytes.s16(6);
    if (length <= 0) return;
    const std::size_t padded = (static_cast<std::size_t>(length) + 1) & ~std::size_t{1};
    if (!r.bytes.has(8, padded + 4)) return;
    const QByteArray bytes(reinterpret_cast<const char*>(r.bytes.data()) + 8, length);
    device_.text(QPointF(r.bytes.s16(10 + padded), r.bytes.s16(8 + padded)),
                 decodeAnsiText(bytes, device_.dc().font.charset), {}, 0, std::nullopt);
}

// y, x, length, options, the rectangle when the options use one, the string padded to
// a whole word, then (optionally) one advance per character.
void MetafilePlayer::extTextOut(const WmfRecord& r) {
    const int length = r.bytes.s16(10);
    const std::uint16_t options = r.bytes.u16(12);
    if (length < 0) return;
    std::size_t at = 14;
    std::optional<QRectF> box;
    if (options & (U_ETO_OPAQUE | U_ETO_CLIPPED)) {
        if (!r.bytes.has(at, 8)) return;
        box = QRectF(QPointF(r.bytes.s16(at), r.bytes.s16(at + 2)), QPointF(r.bytes.s16(at + 4), r.bytes.s16(at + 6)));
        at += 8;
    }
    const auto count = static_cast<std::size_t>(length);
    if (!r.bytes.has(at, count)) return;
    const QByteArray bytes(reinterpret_cast<const char*>(r.bytes.data()) + at, static_cast<qsizetype>(count));
    at += (count + 1) & ~std::size_t{1};
    std::vector<double> advances;
    if (r.bytes.has(at, 2 * count)) {
        advances.reserve(count);
        for (std::size_t i = 0; i < count; ++i) advances.push_back(r.bytes.s16(at + 2 * i));
    }
    device_.text(QPointF(r.bytes.s16(8), r.bytes.s16(6)), decodeAnsiText(bytes, device_.dc().font.charset), advances,
                 options, box);
}

void MetafilePlayer::blitDib(ByteView dib, bool paletteColours, const QRectF& destination, const QRectF& source,
                             std::uint32_t rop) {
    const QImage image = device_.dibImage(dib, paletteColours, limits::kMaxDibPixels);
    device_.blitOrPair(image, dibRowsBottomUp(dib), destination, source, rop);
}

void MetafilePlayer::stretchDib(const WmfRecord& r) {
    U_POINT16 dst{}, dstSize{}, src{}, srcSize{};
    std::uint16_t usage = 0;
    std::uint32_t rop = 0;
    const char* dib = nullptr;
    U_WMRSTRETCHDIB_get(r.contents(), &dst, &dstSize, &src, &srcSize, &usage, &rop, &dib);
    blitDib(r.from(dib), usage == U_DIB_PAL_COLORS, QRectF(dst.x, dst.y, dstSize.x, dstSize.y),
            QRectF(src.x, src.y, srcSize.x, srcSize.y), rop);
}

void MetafilePlayer::dibStretchBlt(const WmfRecord& r) {
    const bool bitmap = carriesBitmap(r);
    if (!bitmap && r.bytes.size() < U_SIZE_WMRDIBSTRETCHBLT_NOPX) return;
    U_POINT16 dst{}, dstSize{}, src{}, srcSize{};
    std::uint32_t rop = 0;
    const char* dib = nullptr;
    U_WMRDIBSTRETCHBLT_get(r.contents(), &dst, &dstSize, &src, &srcSize, &rop, &dib);
    const QRectF destination(dst.x, dst.y, dstSize.x, dstSize.y);
    if (!bitmap) {
        device_.patBlt(destination, rop);
        return;
    }
    blitDib(r.from(dib), false, destination, QRectF(src.x, src.y, srcSize.x, srcSize.y), rop);
}

void MetafilePlayer::dibBitBlt(const WmfRecord& r) {
    const bool bitmap = carriesBitmap(r);
    if (!bitmap && r.bytes.size() < U_SIZE_WMRDIBBITBLT_NOPX) return;
    U_POINT16 dst{}, size{}, src{};
    std::uint32_t rop = 0;
    const char* dib = nullptr;
    U_WMRDIBBITBLT_get(r.contents(), &dst, &size, &src, &rop, &dib);
    const QRectF destination(dst.x, dst.y, size.x, size.y);
    if (!bitmap) {
        device_.patBlt(destination, rop);
        return;
    }
    blitDib(r.from(dib), false, destination, QRectF(src.x, src.y, size.x, size.y), rop);
}

// Pixels straight to the device: the destination is as many device pixels as the
// source rectangle has, whatever the mapping.
void MetafilePlayer::setDibToDev(const WmfRecord& r) {
    U_POINT16 dst{}, size{}, src{};
    std::uint16_t usage = 0, scanCount = 0, startScan = 0;
    const char* dib = nullptr;
    U_WMRSETDIBTODEV_get(r.contents(), &dst, &size, &src, &usage, &scanCount, &startScan, &dib);
    const QPointF s = device_.scale();
    blitDib(r.from(dib), usage == U_DIB_PAL_COLORS, QRectF(dst.x, dst.y, size.x / s.x(), size.y / s.y()),
            QRectF(src.x, src.y, size.x, size.y), U_SRCCOPY);
}

}  // namespace platform::pictures
