// Cutting device-space shapes to a rectangle before they are painted: geometry far
// outside the picture costs the rasteriser as much as geometry inside it.
#pragma once

#include <QPainterPath>
#include <QPolygonF>
#include <QRectF>

namespace platform::pictures {

// Sutherland-Hodgman against a rectangle keeps every inside point's winding number,
// so both fill rules give the same inside the box as before.
QPolygonF clippedPolygon(const QPolygonF& polygon, const QRectF& box);

// Each subpath clipped as a polygon, for filling.
QPainterPath clippedFill(const QPainterPath& path, const QRectF& box);

// Each segment clipped on its own (Liang-Barsky), for stroking.
QPainterPath clippedStroke(const QPainterPath& path, const QRectF& box);

}  // namespace platform::pictures
