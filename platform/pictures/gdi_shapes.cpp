// Lines and shapes: each maps its logical geometry to device pixels, pays for its
// clipped bounds from the paint budget, and draws with the selected pen and brush.
#include "gdi_device.h"

#include <uwmf.h>

#include <cmath>

namespace platform::pictures {

namespace {

double rayAngle(QPointF centre, QPointF through) {
    return std::atan2(-(through.y() - centre.y()), through.x() - centre.x()) * 180.0 / M_PI;
}

}  // namespace

// Fill first, then the outline. A GDI coordinate names a pixel, and a thin line runs
// through pixel centres; Qt's coordinates are pixel corners, so thin outlines move by
// half a pixel to land on the pixels GDI would light.
void GdiDevice::paint(const QPainterPath& device, bool fill, bool stroke) {
    const QPen pen = painter_.pen();
    const QBrush brush = painter_.brush();
    if (fill && brush.style() != Qt::NoBrush) {
        painter_.setPen(Qt::NoPen);
        painter_.drawPath(device);
    }
    if (stroke && pen.style() != Qt::NoPen) {
        painter_.setPen(pen);
        painter_.setBrush(Qt::NoBrush);
        const bool thin = pen.widthF() <= 1.0;
        if (thin) painter_.translate(0.5, 0.5);
        painter_.drawPath(device);
        if (thin) painter_.translate(-0.5, -0.5);
    }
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
    case U_PATINVERT: prepareFixed(QPainter::RasterOp_SourceXorDestination); break;
    default: prepareFixed(QPainter::CompositionMode_SourceOver); break;
    }
    painter_.setBackgroundMode(dc_.opaqueBackground ? Qt::OpaqueMode : Qt::TransparentMode);
    painter_.setBackground(colour(dc_.backgroundColour));
    painter_.fillRect(device, deviceBrush());
}

}  // namespace platform::pictures
