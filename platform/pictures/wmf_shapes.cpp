// Drawing records for lines and shapes: each maps its logical geometry to device
// pixels, pays for its clipped bounds from the paint budget, and draws with the
// selected pen and brush.
#include "wmf_player.h"

#include <uwmf.h>

#include <QPainterPath>
#include <cmath>

namespace platform::pictures {

namespace {

// Points of a poly record: x, y pairs of 16-bit words.
QPolygonF logicalPoints(ByteView points, std::size_t count) {
    QPolygonF polygon;
    polygon.reserve(static_cast<qsizetype>(count));
    // Each point takes four bytes, so point 3 has x at byte 12 and y at byte 14. Callers check
    // beforehand that all the points lie within the record.
    for (std::size_t i = 0; i < count; ++i) polygon.append(QPointF(points.s16(4 * i), points.s16(4 * i + 2)));
    return polygon;
}

double rayAngle(QPointF centre, QPointF through) {
    // Degrees counter-clockwise from the positive x axis, as QPainterPath::arcTo counts them.
    // Device y grows downwards, hence the negation: from centre (50, 50) a point at (50, 0) gives
    // 90.
    return std::atan2(-(through.y() - centre.y()), through.x() - centre.x()) * 180.0 / M_PI;
}

}  // namespace

void MetafilePlayer::lineTo(const WmfRecord& r) {
    U_POINT16 p{};
    U_WMRLINETO_get(r.contents(), &p);
    const QPointF from = toDevice(dc_.position);
    // Moved before the checks below, so that the next line starts in the right place even when
    // this one is not drawn. It is kept in logical units and so follows any later change of
    // mapping.
    dc_.position = QPointF(p.x, p.y);
    const QPointF to = toDevice(dc_.position);
    // The budget is asked first, so a drawing that cannot be paid for leaves the painter's state
    // alone, while one under R2_NOP is still charged.
    if (!afford(QRectF(from, to).normalized()) || !prepareShape()) return;
    painter_.drawLine(from, to);
}

void MetafilePlayer::rectangle(const WmfRecord& r) {
    U_RECT16 rect{};
    U_WMRRECTANGLE_get(r.contents(), &rect);
    const QRectF box = deviceRect(rect.left, rect.top, rect.right, rect.bottom);
    if (!afford(box) || !prepareShape()) return;
    painter_.drawRect(box);
}

void MetafilePlayer::roundRect(const WmfRecord& r) {
    std::int16_t height = 0, width = 0;
    U_RECT16 rect{};
    U_WMRROUNDRECT_get(r.contents(), &height, &width, &rect);
    const QRectF box = deviceRect(rect.left, rect.top, rect.right, rect.bottom);
    const QPointF s = scale();
    // The record gives the full width and height of the corner ellipse, while Qt wants radii: 40
    // units at a scale of 0.5 make 20 pixels and a radius of 10. Half the box is the most a corner
    // can take.
    const double rx = std::min(std::abs(width * s.x()) / 2, box.width() / 2);
    const double ry = std::min(std::abs(height * s.y()) / 2, box.height() / 2);
    if (!afford(box) || !prepareShape()) return;
    painter_.drawRoundedRect(box, rx, ry);
}

void MetafilePlayer::ellipse(const WmfRecord& r) {
    U_RECT16 rect{};
    U_WMRELLIPSE_get(r.contents(), &rect);
    const QRectF box = deviceRect(rect.left, rect.top, rect.right, rect.bottom);
    if (!afford(box) || !prepareShape()) return;
    painter_.drawEllipse(box);
}

void MetafilePlayer::arc(const WmfRecord& r) { arcShape(r, ArcKind::Open); }
void MetafilePlayer::pie(const WmfRecord& r) { arcShape(r, ArcKind::Pie); }
void MetafilePlayer::chord(const WmfRecord& r) { arcShape(r, ArcKind::Chord); }

// ARC, PIE and CHORD share their fields: the box of the ellipse and two points whose
// rays from its centre mark where the curve starts and ends, drawn counter-clockwise
// in logical space (so clockwise on the picture when the mapping mirrors it).
void MetafilePlayer::arcShape(const WmfRecord& r, ArcKind kind) {
    U_POINT16 start{}, end{};
    U_RECT16 rect{};
    U_WMRARC_get(r.contents(), &start, &end, &rect);
    const QRectF box = deviceRect(rect.left, rect.top, rect.right, rect.bottom);
    const QPointF centre = box.center();
    // The angles are measured after mapping, so they already include any flip; the direction of
    // travel between them is settled below.
    const double from = rayAngle(centre, toDevice(start.x, start.y));
    const double to = rayAngle(centre, toDevice(end.x, end.y));
    const QPointF s = scale();
    // One flipped axis mirrors the picture and reverses the turn. Two flipped axes make a half
    // turn, which keeps it.
    const bool mirrored = (s.x() < 0) != (s.y() < 0);
    // Adding 720 keeps the remainder positive. From 170 to -170 degrees the span is 20; mirrored,
    // it is -340, the other way round.
    double span = mirrored ? -std::fmod(from - to + 720.0, 360.0) : std::fmod(to - from + 720.0, 360.0);
    // Rays with the same angle mean the whole ellipse, not an empty curve.
    if (span == 0) span = mirrored ? -360 : 360;

    QPainterPath path;
    if (kind == ArcKind::Pie) {
        // Starting at the centre makes arcTo draw the first straight edge, and closing the path
        // draws the second. The other kinds jump to the curve's start so that no such edge
        // appears.
        path.moveTo(centre);
        path.arcTo(box, from, span);
        path.closeSubpath();
    } else {
        path.arcMoveTo(box, from);
        path.arcTo(box, from, span);
        if (kind == ArcKind::Chord) path.closeSubpath();
    }
    if (!afford(box) || !prepareShape()) return;
    // prepareShape has just set the selected brush, which would otherwise fill the open curve.
    if (kind == ArcKind::Open) painter_.setBrush(Qt::NoBrush);
    painter_.drawPath(path);
}

void MetafilePlayer::polygon(const WmfRecord& r) {
    std::uint16_t count = 0;
    const char* data = nullptr;
    U_WMRPOLYGON_get(r.contents(), &count, &data);
    // The points follow the six-byte record head and the two-byte count.
    const ByteView points = r.bytes.sub(8);
    // A count that promises more points than the record holds drops the whole shape, as does one
    // with fewer than two points.
    if (!points.has(0, 4u * count) || count < 2) return;
    QPolygonF device;
    for (const QPointF& p : logicalPoints(points, count)) device.append(toDevice(p));
    // Each point costs one more unit, so that thousands of them crowded into a small area are not
    // nearly free.
    if (!afford(device.boundingRect(), count) || !prepareShape()) return;
    painter_.drawPolygon(device, dc_.windingFill ? Qt::WindingFill : Qt::OddEvenFill);
}

void MetafilePlayer::polyline(const WmfRecord& r) {
    std::uint16_t count = 0;
    const char* data = nullptr;
    U_WMRPOLYLINE_get(r.contents(), &count, &data);
    const ByteView points = r.bytes.sub(8);
    if (!points.has(0, 4u * count) || count < 2) return;
    QPolygonF device;
    for (const QPointF& p : logicalPoints(points, count)) device.append(toDevice(p));
    if (!afford(device.boundingRect(), count) || !prepareShape()) return;
    painter_.setBrush(Qt::NoBrush);
    painter_.drawPolyline(device);
}

void MetafilePlayer::polyPolygon(const WmfRecord& r) {
    std::uint16_t polygons = 0;
    const std::uint16_t* counts = nullptr;
    const char* data = nullptr;
    U_WMRPOLYPOLYGON_get(r.contents(), &polygons, &counts, &data);
    const ByteView params = r.bytes.sub(8);
    if (!params.has(0, 2u * polygons)) return;
    std::size_t total = 0;
    // After the table of counts the points of all polygons lie end to end. Counts of 3 and 4 give
    // a total of 7, or 28 bytes, and the second polygon starts at point 3, byte 12.
    for (std::size_t i = 0; i < polygons; ++i) total += params.u16(2 * i);
    const ByteView points = params.sub(2u * polygons);
    if (!points.has(0, 4 * total)) return;

    // All polygons go into one path so that the fill rule works across them: under the odd-even
    // rule a polygon inside another cuts a hole.
    QPainterPath path;
    path.setFillRule(dc_.windingFill ? Qt::WindingFill : Qt::OddEvenFill);
    std::size_t first = 0;
    for (std::size_t i = 0; i < polygons; ++i) {
        const std::size_t count = params.u16(2 * i);
        QPolygonF device;
        for (const QPointF& p : logicalPoints(points.sub(4 * first), count)) device.append(toDevice(p));
        // Advanced before the test below, so that the points of a skipped polygon are still passed
        // over.
        first += count;
        if (device.size() < 2) continue;
        path.addPolygon(device);
        path.closeSubpath();
    }
    if (!afford(path.boundingRect(), static_cast<std::int64_t>(total)) || !prepareShape()) return;
    painter_.drawPath(path);
}

void MetafilePlayer::setPixel(const WmfRecord& r) {
    U_COLORREF c{};
    U_POINT16 p{};
    U_WMRSETPIXEL_get(r.contents(), &c, &p);
    const QPointF at = toDevice(p.x, p.y);
    // Snapped to the pixel grid, so that exactly one device pixel is painted whatever the
    // mapping's scale.
    const QRectF pixel(std::floor(at.x()), std::floor(at.y()), 1, 1);
    if (!afford(pixel)) return;
    prepareFixed(QPainter::CompositionMode_SourceOver);
    // colour() needs all 32 bits, since the high byte tells a palette index from a plain colour;
    // the reference follows the six-byte record head.
    painter_.fillRect(pixel, colour(r.bytes.u32(6)));
}

// PATBLT, and the blit records that carry no bitmap: the brush (or a fixed colour)
// combined with the picture by the raster operation.
void MetafilePlayer::fillWithRop(const QRectF& device, std::uint32_t rop) {
    if (!afford(device)) return;
    switch (rop) {
    case U_BLACKNESS:
    case U_WHITENESS:
        prepareFixed(QPainter::CompositionMode_SourceOver);
        painter_.fillRect(device, rop == U_BLACKNESS ? Qt::black : Qt::white);
        return;
    case U_DSTINVERT:
        prepareFixed(QPainter::RasterOp_NotDestination);
        // This mode inverts what is on the canvas whatever the source, so the white has no effect
        // on the result.
        painter_.fillRect(device, Qt::white);
        return;
    case U_PATINVERT: prepareFixed(QPainter::RasterOp_SourceXorDestination); break;
    // Operations not named above simply paint the brush over the picture.
    default: prepareFixed(QPainter::CompositionMode_SourceOver); break;
    }
    // Set after prepareFixed, which makes the background transparent, so that the gaps of a
    // hatched brush follow the device context.
    painter_.setBackgroundMode(dc_.opaqueBackground ? Qt::OpaqueMode : Qt::TransparentMode);
    painter_.setBackground(colour(dc_.backgroundColour));
    painter_.fillRect(device, deviceBrush());
}

void MetafilePlayer::patBlt(const WmfRecord& r) {
    U_POINT16 dst{}, size{};
    std::uint32_t rop = 0;
    U_WMRPATBLT_get(r.contents(), &dst, &size, &rop);
    // A negative width or height is allowed, as deviceRect puts the corners in order.
    fillWithRop(deviceRect(dst.x, dst.y, dst.x + size.x, dst.y + size.y), rop);
}

}  // namespace platform::pictures
