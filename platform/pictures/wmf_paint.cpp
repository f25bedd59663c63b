// From the device context to QPainter: the logical-to-device mapping of each map
// mode, colour references through the selected palette, GDI pens and brushes as Qt
// ones, ROP2 as a composition mode, and the paint budget every drawing spends.
#include "wmf_player.h"

#include "limits.h"

#include <uwmf.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace platform::pictures {

namespace {

// Device coordinates are kept within this distance of the picture, so that no shape
// can push the rasteriser into numbers it handles badly.
constexpr double kFar = 8.0 * limits::kMaxSide;

// With 96 pixels to the inch, the fixed map modes use the same resolution as the frame size worked
// out from the header.
constexpr double kScreenDpi = 96.0;

// The colours of the default palette, for palette indexes with none selected.
constexpr std::array<QRgb, 20> kSystemPalette{
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0, 0xC0DCC0, 0xA6CAF0,
    0xFFFBF0, 0xA0A0A4, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};

// Units per inch of the fixed map modes; they all count y upwards.
double unitsPerInch(MapMode mode) {
    // The modes without a fixed unit give 0. scale() deals with them before it divides by this
    // result.
    switch (mode) {
    case MapMode::LoMetric: return 254;
    case MapMode::HiMetric: return 2540;
    case MapMode::LoEnglish: return 100;
    case MapMode::HiEnglish: return 1000;
    case MapMode::Twips: return 1440;
    default: return 0;
    }
}

}  // namespace

// Device pixels per logical unit on each axis; a negative value means that the axis runs the other
// way on the canvas.
QPointF MetafilePlayer::scale() const {
    const DeviceContext& dc = dc_;
    switch (dc.mapMode) {
    // A unit is not one pixel here but the frame's own ratio, so that the drawing fills the
    // picture at the size the header gave it.
    case MapMode::Text: return {frame_.pixelsPerUnit, frame_.pixelsPerUnit};
    case MapMode::Isotropic:
    case MapMode::Anisotropic: {
        // The window extent is a divisor, so neither of its sides may be zero in these modes.
        const double sx = dc.viewportExt.x() / dc.windowExt.x();
        const double sy = dc.viewportExt.y() / dc.windowExt.y();
        if (dc.mapMode == MapMode::Anisotropic) return {sx, sy};
        // Both axes take the smaller magnitude and keep their own direction: 0.5 and -0.2 become
        // 0.2 and -0.2.
        const double s = std::min(std::abs(sx), std::abs(sy));
        return {std::copysign(s, sx), std::copysign(s, sy)};
    }
    default: {
        // In LoMetric this is 96 / 254, about 0.378, so 254 units cover 96 pixels; y is negated
        // because these modes count upwards.
        const double s = kScreenDpi / unitsPerInch(dc.mapMode);
        return {s, -s};
    }
    }
}

// Shifts by the window origin, scales, then adds the viewport origin: x 150 with window origin
// 100, scale 0.5 and viewport origin 10 lands at 35.
QPointF MetafilePlayer::toDevice(QPointF logical) const {
    const QPointF s = scale();
    const double x = (logical.x() - dc_.windowOrg.x()) * s.x() + dc_.viewportOrg.x();
    const double y = (logical.y() - dc_.windowOrg.y()) * s.y() + dc_.viewportOrg.y();
    return {std::clamp(x, -kFar, kFar), std::clamp(y, -kFar, kFar)};
}

QRectF MetafilePlayer::deviceRect(double left, double top, double right, double bottom) const {
    // Normalised because a negative scale or swapped corners would otherwise give a negative width
    // or height.
    return QRectF(toDevice(left, top), toDevice(right, bottom)).normalized();
}

QColor MetafilePlayer::colour(ColorRef ref) const {
    // A high byte of 1 marks a palette index: 0x01000003 is entry 3. An index past the end of the
    // table gives black.
    if ((ref >> 24) == 1) {
        const std::size_t index = ref & 0xFFFF;
        if (dc_.palette) return index < dc_.palette->size() ? QColor((*dc_.palette)[index]) : QColor(Qt::black);
        return index < kSystemPalette.size() ? QColor(kSystemPalette[index]) : QColor(Qt::black);
    }
    // A colour reference keeps red in its lowest byte, the reverse of QRgb: 0x000000FF is pure
    // red.
    return QColor(ref & 0xFF, (ref >> 8) & 0xFF, (ref >> 16) & 0xFF);
}

QPen MetafilePlayer::devicePen() const {
    const GdiPen& p = dc_.pen;
    const int kind = p.style & U_PS_STYLE_MASK;
    if (kind == U_PS_NULL) return Qt::NoPen;
    const double limit = 2.0 * std::max(canvas_.width(), canvas_.height());
    // At least one pixel, so that a pen of width 0 or one scaled down still shows: 10 units at
    // 0.05 would be half a pixel. The upper limit of twice the longer canvas side keeps huge
    // widths bounded.
    const double width = std::clamp(p.width * std::abs(scale().x()), 1.0, limit);
    QPen pen(colour(p.colour), width);
    switch (p.style & U_PS_ENDCAP_MASK) {
    case U_PS_ENDCAP_SQUARE: pen.setCapStyle(Qt::SquareCap); break;
    case U_PS_ENDCAP_FLAT: pen.setCapStyle(Qt::FlatCap); break;
    default: pen.setCapStyle(Qt::RoundCap); break;
    }
    switch (p.style & U_PS_JOIN_MASK) {
    case U_PS_JOIN_BEVEL: pen.setJoinStyle(Qt::BevelJoin); break;
    case U_PS_JOIN_MITER: pen.setJoinStyle(Qt::MiterJoin); break;
    default: pen.setJoinStyle(Qt::RoundJoin); break;
    }
    // Styled lines exist only for thin pens; wider ones draw solid.
    if (p.width <= 1 && kind >= U_PS_DASH && kind <= U_PS_DASHDOTDOT) {
        // Indexed by the style's distance from U_PS_DASH, so the order must follow the style
        // codes. Qt measures the lengths in pen widths.
        static const std::array<QList<qreal>, 4> kDashes{
            QList<qreal>{18, 6}, QList<qreal>{3, 3}, QList<qreal>{9, 6, 3, 6}, QList<qreal>{9, 3, 3, 3, 3, 3}};
        pen.setDashPattern(kDashes[static_cast<std::size_t>(kind - U_PS_DASH)]);
        // Round caps would add half a pen width to both ends of each dash and shrink a gap of 3 to
        // 2.
        pen.setCapStyle(Qt::FlatCap);
    }
    return pen;
}

QBrush MetafilePlayer::deviceBrush() const {
    const GdiBrush& b = dc_.brush;
    switch (b.style) {
    case U_BS_NULL: return Qt::NoBrush;
    case U_BS_HATCHED: {
        static constexpr std::array<Qt::BrushStyle, 6> kHatches{Qt::HorPattern,   Qt::VerPattern,
                                                                Qt::FDiagPattern, Qt::BDiagPattern,
                                                                Qt::CrossPattern, Qt::DiagCrossPattern};
        const auto hatch = static_cast<std::size_t>(b.hatch);
        // A hatch number outside the table fills solid with the brush's colour.
        return QBrush(colour(b.colour), hatch < kHatches.size() ? kHatches[hatch] : Qt::SolidPattern);
    }
    case U_BS_PATTERN:
    case U_BS_DIBPATTERN:
    case U_BS_DIBPATTERNPT:
    case U_BS_DIBPATTERN8X8:
        // A pattern brush without a usable picture falls back to its plain colour.
        if (!b.pattern.isNull()) return QBrush(b.pattern);
        return QBrush(colour(b.colour));
    default: return QBrush(colour(b.colour));
    }
}

// Sets clip, mode and background afresh for each drawing, so nothing carries over from the one
// before. The background is left transparent; callers that want it opaque must set it after this
// call.
void MetafilePlayer::prepareFixed(QPainter::CompositionMode mode) {
    if (dc_.clipped)
        painter_.setClipRegion(dc_.clip);
    else
        painter_.setClipping(false);
    painter_.setCompositionMode(mode);
    painter_.setBackgroundMode(Qt::TransparentMode);
}

bool MetafilePlayer::prepareShape() {
    // Indexed directly by the ROP2 code, which runs from 1 to 16, so entry 0 is a filler and the
    // order must not change. Nothing here checks the range: dc_.rop2 must already lie within the
    // table.
    static constexpr std::array<QPainter::CompositionMode, 17> kRop2{
        QPainter::CompositionMode_SourceOver,                 // (unused)
        QPainter::CompositionMode_SourceOver,                 // R2_BLACK (pen made black below)
        QPainter::RasterOp_NotSourceOrDestination,            // R2_NOTMERGEPEN
        QPainter::RasterOp_NotSourceAndDestination,           // R2_MASKNOTPEN
        QPainter::RasterOp_NotSource,                         // R2_NOTCOPYPEN
        QPainter::RasterOp_SourceAndNotDestination,           // R2_MASKPENNOT
        QPainter::RasterOp_NotDestination,                    // R2_NOT
        QPainter::RasterOp_SourceXorDestination,              // R2_XORPEN
        QPainter::RasterOp_NotSourceOrNotDestination,         // R2_NOTMASKPEN
        QPainter::RasterOp_SourceAndDestination,              // R2_MASKPEN
        QPainter::RasterOp_NotSourceXorDestination,           // R2_NOTXORPEN
        QPainter::CompositionMode_Destination,                // R2_NOP
        QPainter::RasterOp_NotSourceOrDestination,            // R2_MERGENOTPEN
        QPainter::CompositionMode_SourceOver,                 // R2_COPYPEN
        QPainter::RasterOp_SourceOrNotDestination,            // R2_MERGEPENNOT
        QPainter::RasterOp_SourceOrDestination,               // R2_MERGEPEN
        QPainter::CompositionMode_SourceOver,                 // R2_WHITE (pen made white below)
    };
    // Leaves before touching the painter, so the table's entry for this code just keeps the later
    // ones in place.
    if (dc_.rop2 == U_R2_NOP) return false;
    prepareFixed(kRop2[static_cast<std::size_t>(dc_.rop2)]);
    QPen pen = devicePen();
    QBrush brush = deviceBrush();
    // Black and white ignore the selected colours, but a null pen or brush stays null, so a shape
    // without an outline or filling does not gain one. A hatched or patterned brush turns solid.
    if (dc_.rop2 == U_R2_BLACK || dc_.rop2 == U_R2_WHITE) {
        const QColor fixed = dc_.rop2 == U_R2_BLACK ? Qt::black : Qt::white;
        if (pen.style() != Qt::NoPen) pen.setColor(fixed);
        if (brush.style() != Qt::NoBrush) brush = QBrush(fixed);
    }
    painter_.setPen(pen);
    painter_.setBrush(brush);
    // Must follow prepareFixed, which sets the mode to transparent. In opaque mode the gaps of
    // hatches and dashed lines are filled with the background colour.
    painter_.setBackgroundMode(dc_.opaqueBackground ? Qt::OpaqueMode : Qt::TransparentMode);
    painter_.setBackground(colour(dc_.backgroundColour));
    return true;
}

// Charged before drawing, so the drawing that overspends is not made. A 10 by 10 box inside the
// canvas costs 11 * 11 + 1 = 122; one wholly outside still costs 2, so that endless invisible
// records use up the budget too.
bool MetafilePlayer::afford(const QRectF& deviceBounds, std::int64_t extra) {
    const QRectF seen = deviceBounds.intersected(QRectF(canvas_.rect()));
    const auto area = static_cast<std::int64_t>(std::ceil(seen.width() + 1) * std::ceil(seen.height() + 1));
    budget_ -= area + extra + 1;
    // Once set, this refuses all later drawings, however small.
    if (budget_ < 0) stopped_ = true;
    return !stopped_;
}

}  // namespace platform::pictures
