// Sutherland-Hodgman for fills, Liang-Barsky for outlines.
#include "shape_clipping.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace platform::pictures {

// Cuts areas and outlines to a box by different routes, since a cut area must be closed along the
// box while a cut line must not. Fills go subpath by subpath through clippedPolygon, which trims
// against left, right, top and bottom in turn, each pass working on the result of the one before.
// Strokes go segment by segment through clippedSegment, and the surviving pieces are joined again
// where they meet. The box must be normalised, with left not beyond right and top not below
// bottom.
QPolygonF clippedPolygon(const QPolygonF& polygon, const QRectF& box) {
    QPolygonF out = polygon;
    for (int edge = 0; edge < 4 && !out.isEmpty(); ++edge) {
        auto inside = [&](QPointF p) {
            switch (edge) {
                case 0:
                    return p.x() >= box.left();
                case 1:
                    return p.x() <= box.right();
                case 2:
                    return p.y() >= box.top();
                default:
                    return p.y() <= box.bottom();
            }
        };
        // Called only for ends on opposite sides of the edge, so the divisor cannot be zero. From
        // x 4 to 16 with the left edge at 10, t is 0.5.
        auto cross = [&](QPointF a, QPointF b) {
            const double t = edge == 0   ? (box.left() - a.x()) / (b.x() - a.x())
                             : edge == 1 ? (box.right() - a.x()) / (b.x() - a.x())
                             : edge == 2 ? (box.top() - a.y()) / (b.y() - a.y())
                                         : (box.bottom() - a.y()) / (b.y() - a.y());
            return a + (b - a) * t;
        };
        QPolygonF next;
        next.reserve(out.size() + 4);
        for (qsizetype i = 0; i < out.size(); ++i) {
            const QPointF a = out[i], b = out[(i + 1) % out.size()];
            const bool ia = inside(a), ib = inside(b);
            if (ia) next.append(a);
            if (ia != ib) next.append(cross(a, b));
        }
        out = std::move(next);
    }
    return out;
}

namespace {

// Liang-Barsky: the part of segment a-b inside the box, if any.
std::optional<std::pair<QPointF, QPointF>> clippedSegment(QPointF a, QPointF b, const QRectF& box) {
    double t0 = 0, t1 = 1;
    const QPointF d = b - a;
    const double p[4] = {-d.x(), d.x(), -d.y(), d.y()};
    const double q[4] = {a.x() - box.left(), box.right() - a.x(), a.y() - box.top(), box.bottom() - a.y()};
    for (int i = 0; i < 4; ++i) {
        // Parallel to this edge: the segment is either wholly outside it or not limited by it, and
        // dividing would fail.
        if (p[i] == 0) {
            if (q[i] < 0) return std::nullopt;
            continue;
        }
        const double t = q[i] / p[i];
        // Negative p means entering across the edge, positive leaving. For x from -5 to 15 in a
        // box from 0 to 10, t0 becomes 0.25 and t1 0.75.
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1) return std::nullopt;
    }
    return std::pair{a + d * t0, a + d * t1};
}

}  // namespace

QPainterPath clippedFill(const QPainterPath& path, const QRectF& box) {
    QPainterPath out;
    out.setFillRule(path.fillRule());
    for (const QPolygonF& polygon : path.toSubpathPolygons()) {
        const QPolygonF clipped = clippedPolygon(polygon, box);
        if (clipped.size() >= 3) out.addPolygon(clipped);
    }
    return out;
}

QPainterPath clippedStroke(const QPainterPath& path, const QRectF& box) {
    QPainterPath out;
    for (const QPolygonF& line : path.toSubpathPolygons()) {
        bool open = false;
        QPointF last;
        for (qsizetype i = 0; i + 1 < line.size(); ++i) {
            const auto piece = clippedSegment(line[i], line[i + 1], box);
            if (!piece) {
                open = false;
                continue;
            }
            // Continuing the subpath where pieces touch keeps the line join; a new one starts only
            // after a gap.
            if (!open || piece->first != last) out.moveTo(piece->first);
            out.lineTo(piece->second);
            last = piece->second;
            open = true;
        }
    }
    return out;
}

}  // namespace platform::pictures
