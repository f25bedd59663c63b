// From the device context to QPainter: the logical-to-device mapping of each map
// mode, saved contexts, clipping, colour references through the selected palette,
// GDI pens and brushes as Qt ones, ROP2 as a composition mode, and the paint budget
// every drawing spends.
#include "gdi_device.h"

#include "platform/pictures/picture_limits.h"

#include <uwmf.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace platform::pictures {

namespace {

// Device coordinates are kept within this distance of the picture, so that no shape
// can push the rasteriser into numbers it handles badly.
constexpr double kFar = 8.0 * limits::kMaxSide;

// The colours of the default palette, for palette indexes with none selected.
constexpr std::array<QRgb, 20> kSystemPalette{
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0, 0xC0DCC0, 0xA6CAF0,
    0xFFFBF0, 0xA0A0A4, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};

// Millimetres per unit of the fixed map modes; they all count y upwards.
double millimetresPerUnit(MapMode mode) {
    switch (mode) {
        case MapMode::LoMetric:
            return 0.1;
        case MapMode::HiMetric:
            return 0.01;
        case MapMode::LoEnglish:
            return 0.254;
        case MapMode::HiEnglish:
            return 0.0254;
        case MapMode::Twips:
            return 25.4 / 1440;
        // Text, Isotropic and Anisotropic would land here, but logicalToDevice works those out
        // itself and asks only for the fixed modes.
        default:
            return 1;
    }
}

// Both edges are rounded rather than the width, so rectangles sharing an edge neither overlap nor
// leave a gap. A QRect built from two points includes its bottom right pixel, hence the minus one:
// 10.4 to 20.6 rounds to 10 and 21 and covers pixels 10 to 20.
QRect pixelRect(const QRectF& device) {
    const QPoint topLeft(static_cast<int>(std::lround(device.left())), static_cast<int>(std::lround(device.top())));
    const QPoint bottomRight(static_cast<int>(std::lround(device.right())),
                             static_cast<int>(std::lround(device.bottom())));
    return QRect(topLeft, bottomRight - QPoint(1, 1));
}

}  // namespace

// The painter stays open on the caller's canvas, held by reference, so the canvas must outlive the
// device. Only the mapping comes from the frame; pen, brush, colours and clip start at the
// DeviceContext defaults.
GdiDevice::GdiDevice(QImage& canvas, const DeviceFrame& frame)
    : canvas_(canvas),
      painter_(&canvas),
      frame_(frame),
      budget_(limits::kMaxPaintWork),
      patternPixelsLeft_(limits::kMaxDibPixels) {
    painter_.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    dc_.mapMode = frame.mapMode;
    dc_.windowOrg = frame.windowOrg;
    dc_.windowExt = frame.windowExt;
    dc_.viewportExt = frame.viewportExt;
}

// Past the limit the call does nothing. The copy shares its palette through the pointer, so
// entries changed after a save stay changed after the restore.
void GdiDevice::save() {
    if (saved_.size() < static_cast<std::size_t>(limits::kMaxSavedStates)) saved_.push_back(dc_);
}

// With three states saved, level -1 gives keep 2 and brings back the latest, while level 1 gives
// keep 0 and brings back the first. The restored state and those saved after it are dropped.
// Levels naming no state, here 4 or -4, change nothing.
void GdiDevice::restore(int level) {
    const auto count = static_cast<std::int64_t>(saved_.size());
    const std::int64_t keep = level < 0 ? count + level : level - 1;
    if (level == 0 || keep < 0 || keep >= count) return;
    dc_ = saved_[static_cast<std::size_t>(keep)];
    saved_.resize(static_cast<std::size_t>(keep));
}

QTransform GdiDevice::logicalToDevice() const {
    const DeviceContext& dc = dc_;
    double sx = frame_.pixelsPerUnit, sy = frame_.pixelsPerUnit;
    switch (dc.mapMode) {
        case MapMode::Text:
            break;
        case MapMode::Isotropic:
        case MapMode::Anisotropic:
            sx = dc.viewportExt.x() / dc.windowExt.x();
            sy = dc.viewportExt.y() / dc.windowExt.y();
            if (dc.mapMode == MapMode::Isotropic) {
                // The smaller scale serves both axes, so the window fits the viewport without
                // distortion, and each axis keeps its own direction: 2 and -3 become 2 and -2.
                const double s = std::min(std::abs(sx), std::abs(sy));
                sx = std::copysign(s, sx);
                sy = std::copysign(s, sy);
            }
            break;
        default:
            // At the default 96 / 25.4 pixels per millimetre, HiMetric gives about 0.0378 pixels
            // per unit, so 2540 units, one inch, span 96 pixels.
            sx = frame_.pixelsPerMillimetre * millimetresPerUnit(dc.mapMode);
            sy = -sx;
            break;
    }
    // The offsets put the window origin on the viewport origin: with windowOrg 100, scale 2 and
    // viewportOrg 10 the shift is -190, and logical 100 lands on 10.
    const QTransform page(sx, 0, 0, sy, dc.viewportOrg.x() - dc.windowOrg.x() * sx,
                          dc.viewportOrg.y() - dc.windowOrg.y() * sy);
    // QTransform applies the left factor first, so the order is world, page, picture; swapping
    // factors would change the result.
    return dc.world * page * frame_.toPicture;
}

// Each scale is the length of a mapped unit vector, so rotation does not shrink it. The sign comes
// from the diagonal element, or from the other one when a quarter turn makes the diagonal zero.
QPointF GdiDevice::scale() const {
    const QTransform t = logicalToDevice();
    return {std::copysign(std::hypot(t.m11(), t.m12()), t.m11() == 0 ? t.m12() : t.m11()),
            std::copysign(std::hypot(t.m21(), t.m22()), t.m22() == 0 ? t.m21() : t.m22())};
}

QPointF GdiDevice::toDevice(QPointF logical) const {
    const QPointF p = logicalToDevice().map(logical);
    // This test has to come before the clamp, which would let a NaN through.
    if (!std::isfinite(p.x()) || !std::isfinite(p.y())) return {kFar, kFar};
    return {std::clamp(p.x(), -kFar, kFar), std::clamp(p.y(), -kFar, kFar)};
}

// Only two opposite corners are mapped, so the result is axis-aligned under any transform;
// normalized() reorders them when the mapping flips an axis.
QRectF GdiDevice::deviceRect(const QRectF& logical) const {
    return QRectF(toDevice(logical.topLeft()), toDevice(logical.bottomRight())).normalized();
}

void GdiDevice::intersectClip(const QRectF& logical) {
    // The charge grows with the rectangles already in the clip, and once the budget is spent the
    // clip stays as it was.
    if (!spend(limits::kWorkPerDrawing + dc_.clip.rectCount() * limits::kWorkPerClipRectangle)) return;
    const QRegion area(pixelRect(deviceRect(logical)));
    // While clipped is false the stored region means nothing, so the first rectangle replaces it
    // instead of being intersected with it.
    dc_.clip = dc_.clipped ? dc_.clip.intersected(area) : area;
    dc_.clipped = true;
}

void GdiDevice::excludeClip(const QRectF& logical) {
    if (!spend(limits::kWorkPerDrawing + dc_.clip.rectCount() * limits::kWorkPerClipRectangle)) return;
    const QRegion area(pixelRect(deviceRect(logical)));
    // Without a clip the whole canvas counts as visible, so the area is cut out of that.
    dc_.clip = (dc_.clipped ? dc_.clip : QRegion(canvas_.rect())).subtracted(area);
    dc_.clipped = true;
}

void GdiDevice::offsetClip(QPointF logical) {
    if (!dc_.clipped) return;
    // Subtracting the mapped origin cancels the translation and leaves a pure distance in device
    // pixels.
    const QPointF shift = toDevice(logical) - toDevice(QPointF(0, 0));
    dc_.clip.translate(static_cast<int>(std::lround(shift.x())), static_cast<int>(std::lround(shift.y())));
}

// No value removes the clip, at no charge; an empty region is still a clip and hides everything.
void GdiDevice::setClip(const std::optional<QRegion>& device) {
    if (device && !spend(limits::kWorkPerDrawing + device->rectCount() * limits::kWorkPerClipRectangle)) return;
    dc_.clipped = device.has_value();
    dc_.clip = device.value_or(QRegion());
}

std::int64_t GdiDevice::patternAllowance() const { return std::min(limits::kMaxPatternPixels, patternPixelsLeft_); }

void GdiDevice::chargePattern(const QImage& tile) {
    patternPixelsLeft_ -= static_cast<std::int64_t>(tile.width()) * tile.height();
}

// A top byte of 1 makes the low 16 bits an index, black when out of range: 0x0100000D without a
// selected palette is entry 13, red. Otherwise red is the lowest byte, so 0x000000FF is red too.
QColor GdiDevice::colour(ColorRef ref) const {
    if ((ref >> 24) == 1) {
        const std::size_t index = ref & 0xFFFF;
        if (dc_.palette) return index < dc_.palette->size() ? QColor((*dc_.palette)[index]) : QColor(Qt::black);
        return index < kSystemPalette.size() ? QColor(kSystemPalette[index]) : QColor(Qt::black);
    }
    return QColor(ref & 0xFF, (ref >> 8) & 0xFF, (ref >> 16) & 0xFF);
}

// A null pen returns 0, so afford adds no margin for it. Other widths follow the x scale alone and
// stop at twice the longer canvas side, 1600 pixels on an 800 by 600 canvas.
double GdiDevice::devicePenWidth() const {
    if ((dc_.pen.style & U_PS_STYLE_MASK) == U_PS_NULL) return 0;
    const double limit = 2.0 * std::max(canvas_.width(), canvas_.height());
    return std::clamp(dc_.pen.width * std::abs(scale().x()), kHairlineWidth, limit);
}

QPen GdiDevice::devicePen() const {
    const GdiPen& p = dc_.pen;
    const int kind = p.style & U_PS_STYLE_MASK;
    if (kind == U_PS_NULL) return Qt::NoPen;
    const double width = devicePenWidth();
    QPen pen(colour(p.colour), width);
    switch (p.style & U_PS_ENDCAP_MASK) {
        case U_PS_ENDCAP_SQUARE:
            pen.setCapStyle(Qt::SquareCap);
            break;
        case U_PS_ENDCAP_FLAT:
            pen.setCapStyle(Qt::FlatCap);
            break;
        default:
            pen.setCapStyle(Qt::RoundCap);
            break;
    }
    switch (p.style & U_PS_JOIN_MASK) {
        case U_PS_JOIN_BEVEL:
            pen.setJoinStyle(Qt::BevelJoin);
            break;
        case U_PS_JOIN_MITER:
            pen.setJoinStyle(Qt::MiterJoin);
            break;
        default:
            pen.setJoinStyle(Qt::RoundJoin);
            break;
    }
    // No picture draws with a pen this wide on purpose; mitred and bevelled joins of
    // such a pen along a curve cost the rasteriser seconds, round ones milliseconds.
    if (width > kWidestSharpJoins) pen.setJoinStyle(Qt::RoundJoin);
    // Styled lines exist only for thin pens and geometric ones; other wide pens draw solid.
    const bool geometric = (p.style & U_PS_TYPE_MASK) == U_PS_GEOMETRIC;
    if ((p.width <= 1 || geometric) && kind >= U_PS_DASH && kind <= U_PS_DASHDOTDOT) {
        // The order follows PS_DASH to PS_DASHDOTDOT, and Qt counts dash lengths in pen widths:
        // 18, 6 is 18 pixels on and 6 off at width 1, and 54 and 18 at width 3.
        static const std::array<QList<qreal>, 4> kDashes{QList<qreal>{18, 6}, QList<qreal>{3, 3},
                                                         QList<qreal>{9, 6, 3, 6}, QList<qreal>{9, 3, 3, 3, 3, 3}};
        pen.setDashPattern(kDashes[static_cast<std::size_t>(kind - U_PS_DASH)]);
        // Square or round caps would lengthen every dash by a pen width and eat into the gaps, so
        // this overrides the cap chosen above.
        pen.setCapStyle(Qt::FlatCap);
    }
    return pen;
}

QBrush GdiDevice::deviceBrush() const {
    const GdiBrush& b = dc_.brush;
    switch (b.style) {
        case U_BS_NULL:
            return Qt::NoBrush;
        case U_BS_HATCHED: {
            static constexpr std::array<Qt::BrushStyle, 6> kHatches{Qt::HorPattern,   Qt::VerPattern,
                                                                    Qt::FDiagPattern, Qt::BDiagPattern,
                                                                    Qt::CrossPattern, Qt::DiagCrossPattern};
            // A negative hatch turns into a huge index here, so it also falls back to a solid
            // brush.
            const auto hatch = static_cast<std::size_t>(b.hatch);
            return QBrush(colour(b.colour), hatch < kHatches.size() ? kHatches[hatch] : Qt::SolidPattern);
        }
        case U_BS_PATTERN:
        case U_BS_DIBPATTERN:
        case U_BS_DIBPATTERNPT:
        case U_BS_DIBPATTERN8X8:
            if (!b.pattern.isNull()) return QBrush(b.pattern);
            return QBrush(colour(b.colour));
        default:
            return QBrush(colour(b.colour));
    }
}

// The painter keeps its state between drawings, so clip, mode and background are set afresh each
// time. pixel and patBlt call this directly because they ignore ROP2.
void GdiDevice::prepareFixed(QPainter::CompositionMode mode) {
    if (dc_.clipped)
        painter_.setClipRegion(dc_.clip);
    else
        painter_.setClipping(false);
    painter_.setCompositionMode(mode);
    painter_.setBackgroundMode(Qt::TransparentMode);
}

// Leaves the pen and brush on the painter, where paint() reads them back. False means nothing is
// to be drawn; callers run afford first, so even R2_NOP has been paid for.
bool GdiDevice::prepareShape() {
    static constexpr std::array<QPainter::CompositionMode, 17> kRop2{
        QPainter::CompositionMode_SourceOver,          // (unused)
        QPainter::CompositionMode_SourceOver,          // R2_BLACK (pen made black below)
        QPainter::RasterOp_NotSourceOrDestination,     // R2_NOTMERGEPEN
        QPainter::RasterOp_NotSourceAndDestination,    // R2_MASKNOTPEN
        QPainter::RasterOp_NotSource,                  // R2_NOTCOPYPEN
        QPainter::RasterOp_SourceAndNotDestination,    // R2_MASKPENNOT
        QPainter::RasterOp_NotDestination,             // R2_NOT
        QPainter::RasterOp_SourceXorDestination,       // R2_XORPEN
        QPainter::RasterOp_NotSourceOrNotDestination,  // R2_NOTMASKPEN
        QPainter::RasterOp_SourceAndDestination,       // R2_MASKPEN
        QPainter::RasterOp_NotSourceXorDestination,    // R2_NOTXORPEN
        QPainter::CompositionMode_Destination,         // R2_NOP
        QPainter::RasterOp_NotSourceOrDestination,     // R2_MERGENOTPEN
        QPainter::CompositionMode_SourceOver,          // R2_COPYPEN
        QPainter::RasterOp_SourceOrNotDestination,     // R2_MERGEPENNOT
        QPainter::RasterOp_SourceOrDestination,        // R2_MERGEPEN
        QPainter::CompositionMode_SourceOver,          // R2_WHITE (pen made white below)
    };
    if (dc_.rop2 == U_R2_NOP) return false;
    // ROP2 codes count from 1 and index the table directly, which is why slot 0 exists; rop2 must
    // lie within 0 to 16.
    prepareFixed(kRop2[static_cast<std::size_t>(dc_.rop2)]);
    QPen pen = devicePen();
    QBrush brush = deviceBrush();
    if (dc_.rop2 == U_R2_BLACK || dc_.rop2 == U_R2_WHITE) {
        const QColor fixed = dc_.rop2 == U_R2_BLACK ? Qt::black : Qt::white;
        // Null pens and brushes stay null, so black or white touches only what the shape would
        // have drawn.
        if (pen.style() != Qt::NoPen) pen.setColor(fixed);
        if (brush.style() != Qt::NoBrush) brush = QBrush(fixed);
    }
    painter_.setPen(pen);
    painter_.setBrush(brush);
    // This must follow prepareFixed, which sets the background to transparent.
    painter_.setBackgroundMode(dc_.opaqueBackground ? Qt::OpaqueMode : Qt::TransparentMode);
    painter_.setBackground(colour(dc_.backgroundColour));
    return true;
}

// Spending exactly what is left still succeeds; the first call to go below zero is refused, and
// stopped_ then refuses all later ones.
bool GdiDevice::spend(std::int64_t work) {
    budget_ -= work;
    if (budget_ < 0) stopped_ = true;
    return !stopped_;
}

// The bounds grow by half the pen width and are cut to the canvas, so a shape wholly outside pays
// for its points but almost nothing for area.
bool GdiDevice::afford(const QRectF& deviceBounds, std::int64_t points, std::int64_t extraWork) {
    const double half = devicePenWidth() / 2;
    const QRectF seen = deviceBounds.adjusted(-half, -half, half, half).intersected(QRectF(canvas_.rect()));
    // Adding one per side allows for partly covered pixels and keeps the area at least 1: a 100 by
    // 50 box counts as 101 times 51, or 5151.
    const auto area = static_cast<std::int64_t>(std::ceil(seen.width() + 1) * std::ceil(seen.height() + 1));
    const std::int64_t clipRects = dc_.clipped ? dc_.clip.rectCount() : 0;
    return spend(limits::kWorkPerDrawing + points * limits::kWorkPerPoint + area / limits::kPixelsPerWork +
                 clipRects * limits::kWorkPerClipRectangle + extraWork);
}

}  // namespace platform::pictures
