// Lines and shapes: each maps its logical geometry to device pixels, pays for its
// clipped bounds from the paint budget, and draws with the selected pen and brush.
#include "gdi_device.h"
#include "shape_clipping.h"

#include <uwmf.h>

#include <QPainterPathStroker>

#include <cmath>

namespace platform::pictures {

namespace {

double rayAngle(QPointF centre, QPointF through) {
    return std::atan2(-(through.y() - centre.y()), through.x() - centre.x()) * 180.0 / M_PI;
}

}  // namespace

// A GDI coordinate names a pixel, and a one-pixel line runs through pixel centres;
// Qt's coordinates are pixel corners, so hairlines move by half a pixel to land on the
// pixels GDI would light. Anti-aliased, such a line between pixel rows looks fainter
// than the aliased one it stands for; a second pass a little further on gives it that
// weight back, at the cost of two of Qt's fast one-pixel passes.
void GdiDevice::hairline(const QPainterPath& device) {
    constexpr double kCentre = 0.5;
    constexpr double kSecondPass = 0.65;
    painter_.translate(kCentre, kCentre);
    painter_.drawPath(device);
    painter_.translate(kSecondPass - kCentre, kSecondPass - kCentre);
    painter_.drawPath(device);
    painter_.translate(-kSecondPass, -kSecondPass);
}

// Fill first, then the outline. A wide outline that reaches past the picture is
// turned into the shape it covers, and that shape is cut to the picture and filled,
// so a pen wider than the picture costs no more than a fill.
void GdiDevice::paint(const QPainterPath& device, bool fill, bool stroke) {
    const QPen pen = painter_.pen();
    const QBrush brush = painter_.brush();
    const QRectF picture = QRectF(canvas_.rect()).adjusted(-2, -2, 2, 2);
    const double width = pen.style() == Qt::NoPen ? 0 : pen.widthF();
    const QRectF bounds = device.controlPointRect();
    if (fill && brush.style() != Qt::NoBrush) {
        painter_.setPen(Qt::NoPen);
        painter_.drawPath(picture.contains(bounds) ? device : clippedFill(device, picture));
    }
    if (!stroke || pen.style() == Qt::NoPen) return;
    painter_.setBrush(Qt::NoBrush);
    painter_.setPen(pen);
    const double half = width / 2 + 1;
    const bool inside = picture.contains(bounds.adjusted(-half, -half, half, half));
    const QRectF reach = picture.adjusted(-width, -width, width, width);
    if (width <= kHairlineWidth) {
        hairline(inside ? device : clippedStroke(device, reach));
        return;
    }
    if (inside) {
        painter_.drawPath(device);
        return;
    }
    QPainterPathStroker stroker(pen);
    QPainterPath covered = clippedFill(stroker.createStroke(clippedStroke(device, reach)), picture);
    covered.setFillRule(Qt::WindingFill);
    painter_.setPen(Qt::NoPen);
    painter_.setBrush(pen.brush());
    painter_.drawPath(covered);
}

QRegion GdiDevice::regionOf(const QPainterPath& device) {
    const QPainterPath inside = clippedFill(device, QRectF(canvas_.rect()).adjusted(-1, -1, 1, 1));
    if (!afford(inside.boundingRect(), inside.elementCount())) return {};
    const Qt::FillRule rule = dc_.windingFill ? Qt::WindingFill : Qt::OddEvenFill;
    QRegion region;
    for (const QPolygonF& polygon : inside.toSubpathPolygons()) {
        const QRegion part(polygon.toPolygon(), rule);
        region = dc_.windingFill ? region.united(part) : region.xored(part);
    }
    return region;
}

void GdiDevice::line(QPointF from, QPointF to) {
    flushPendingMask();
    const QPointF a = toDevice(from), b = toDevice(to);
    if (!afford(QRectF(a, b).normalized()) || !prepareShape()) return;
    QPainterPath path(a);
    path.lineTo(b);
    paint(path, false, true);
}

void GdiDevice::rectangle(const QRectF& box) {
    flushPendingMask();
    const QRectF device = deviceRect(box);
    if (!afford(device) || !prepareShape()) return;
    QPainterPath path;
    path.addRect(device);
    paint(path, true, true);
}

void GdiDevice::roundRect(const QRectF& box, QSizeF corner) {
    flushPendingMask();
    const QRectF device = deviceRect(box);
    const QPointF s = scale();
    const double rx = std::min(std::abs(corner.width() * s.x()) / 2, device.width() / 2);
    const double ry = std::min(std::abs(corner.height() * s.y()) / 2, device.height() / 2);
    if (!afford(device) || !prepareShape()) return;
    QPainterPath path;
    path.addRoundedRect(device, rx, ry);
    paint(path, true, true);
}

void GdiDevice::ellipse(const QRectF& box) {
    flushPendingMask();
    const QRectF device = deviceRect(box);
    if (!afford(device) || !prepareShape()) return;
    QPainterPath path;
    path.addEllipse(device);
    paint(path, true, true);
}

// The curve runs from the ray through `start` to the ray through `end`, counter-
// clockwise in logical space unless the arc direction says otherwise (so the other
// way round on the picture when the mapping mirrors it).
void GdiDevice::arc(ArcKind kind, const QRectF& box, QPointF start, QPointF end) {
    flushPendingMask();
    const QRectF device = deviceRect(box);
    const QPointF centre = device.center();
    const double from = rayAngle(centre, toDevice(start));
    const double to = rayAngle(centre, toDevice(end));
    const QTransform t = logicalToDevice();
    const bool mirrored = (t.determinant() < 0) != dc_.clockwiseArcs;
    double span = mirrored ? -std::fmod(from - to + 720.0, 360.0) : std::fmod(to - from + 720.0, 360.0);
    if (span == 0) span = mirrored ? -360 : 360;

    QPainterPath path;
    if (kind == ArcKind::Pie) {
        path.moveTo(centre);
        path.arcTo(device, from, span);
        path.closeSubpath();
    } else {
        path.arcMoveTo(device, from);
        path.arcTo(device, from, span);
        if (kind == ArcKind::Chord) path.closeSubpath();
    }
    if (!afford(device) || !prepareShape()) return;
    paint(path, kind != ArcKind::Open, true);
}

void GdiDevice::polygon(const QPolygonF& points) {
    flushPendingMask();
    if (points.size() < 2) return;
    QPolygonF device;
    device.reserve(points.size());
    for (const QPointF& p : points) device.append(toDevice(p));
    if (!afford(device.boundingRect(), points.size()) || !prepareShape()) return;
    QPainterPath path;
    path.setFillRule(dc_.windingFill ? Qt::WindingFill : Qt::OddEvenFill);
    path.addPolygon(device);
    path.closeSubpath();
    paint(path, true, true);
}

void GdiDevice::polyline(const QPolygonF& points) {
    flushPendingMask();
    if (points.size() < 2) return;
    QPolygonF device;
    device.reserve(points.size());
    for (const QPointF& p : points) device.append(toDevice(p));
    if (!afford(device.boundingRect(), points.size()) || !prepareShape()) return;
    QPainterPath path;
    path.addPolygon(device);
    paint(path, false, true);
}

void GdiDevice::polyPolygon(const std::vector<QPolygonF>& polygons) {
    flushPendingMask();
    QPainterPath path;
    path.setFillRule(dc_.windingFill ? Qt::WindingFill : Qt::OddEvenFill);
    std::int64_t points = 0;
    for (const QPolygonF& polygon : polygons) {
        points += polygon.size();
        if (polygon.size() < 2) continue;
        QPolygonF device;
        device.reserve(polygon.size());
        for (const QPointF& p : polygon) device.append(toDevice(p));
        path.addPolygon(device);
        path.closeSubpath();
    }
    if (!afford(path.boundingRect(), points) || !prepareShape()) return;
    paint(path, true, true);
}

void GdiDevice::drawPath(const QPainterPath& device, bool fill, bool stroke) {
    flushPendingMask();
    if (!afford(device.boundingRect(), device.elementCount()) || !prepareShape()) return;
    QPainterPath path = device;
    path.setFillRule(dc_.windingFill ? Qt::WindingFill : Qt::OddEvenFill);
    paint(path, fill, stroke);
}

void GdiDevice::pixel(QPointF at, ColorRef colour) {
    flushPendingMask();
    const QPointF p = toDevice(at);
    const QRectF one(std::floor(p.x()), std::floor(p.y()), 1, 1);
    if (!afford(one)) return;
    prepareFixed(QPainter::CompositionMode_SourceOver);
    painter_.fillRect(one, this->colour(colour));
}

// The brush (or a fixed colour) combined with the picture by the raster operation.
void GdiDevice::patBlt(const QRectF& box, std::uint32_t rop) {
    flushPendingMask();
    const QRectF device = deviceRect(box);
    if (!afford(device)) return;
    switch (rop) {
        case U_BLACKNESS:
        case U_WHITENESS:
            prepareFixed(QPainter::CompositionMode_SourceOver);
            painter_.fillRect(device, rop == U_BLACKNESS ? Qt::black : Qt::white);
            return;
        case U_DSTINVERT:
            prepareFixed(QPainter::RasterOp_NotDestination);
            painter_.fillRect(device, Qt::white);
            return;
        case U_PATINVERT:
            prepareFixed(QPainter::RasterOp_SourceXorDestination);
            break;
        default:
            prepareFixed(QPainter::CompositionMode_SourceOver);
            break;
    }
    painter_.setBackgroundMode(dc_.opaqueBackground ? Qt::OpaqueMode : Qt::TransparentMode);
    painter_.setBackground(colour(dc_.backgroundColour));
    painter_.fillRect(device, deviceBrush());
}

}  // namespace platform::pictures
