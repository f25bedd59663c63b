// The drawing side both metafile players share: a device context on a canvas, with
// GDI's mapping (world transform, window and viewport, map modes), its pens, brushes,
// fonts, clipping and raster operations, drawn with QPainter. The players read their
// records and call in here with logical coordinates; every drawing pays for its
// clipped bounds from one paint budget, and once that is spent nothing more is drawn.
#pragma once

#include "gdi_state.h"
#include "platform/pictures/byte_view.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <optional>
#include <vector>

namespace platform::pictures {

// How logical coordinates reach the picture, before any record changes the mapping.
struct DeviceFrame {
    MapMode mapMode = MapMode::Anisotropic;
    QPointF windowOrg, windowExt{1, 1};
    QPointF viewportExt{1, 1};
    double pixelsPerUnit = 1;                // MM_TEXT: device pixels per logical unit
    double pixelsPerMillimetre = 96 / 25.4;  // of the device the fixed map modes measure on
    QTransform toPicture;                    // device pixels to picture pixels
};

enum class ArcKind { Open, Pie, Chord };

class GdiDevice {
public:
    GdiDevice(QImage& canvas, const DeviceFrame& frame);

    DeviceContext& dc() { return dc_; }
    const DeviceContext& dc() const { return dc_; }
    bool stopped() const { return stopped_; }
    // Takes work from the paint budget; false (and nothing more is drawn) once spent.
    bool spend(std::int64_t work);
    void save();
    // A negative level counts back from the latest save; a positive one names a save.
    void restore(int level);

    QPointF toDevice(QPointF logical) const;
    // The device's own pixels (where region records measure) to the picture's.
    QTransform referenceToPicture() const { return frame_.toPicture; }
    QRect canvasRect() const { return canvas_.rect(); }
    QRectF deviceRect(const QRectF& logical) const;
    // Device pixels per logical unit along each axis, signed.
    QPointF scale() const;
    QColor colour(ColorRef ref) const;

    // Clipping, with rectangles in logical coordinates.
    void intersectClip(const QRectF& logical);
    void excludeClip(const QRectF& logical);
    void offsetClip(QPointF logical);
    void setClip(const std::optional<QRegion>& device);

    // Drawing, in logical coordinates.
    void line(QPointF from, QPointF to);
    void rectangle(const QRectF& box);
    void roundRect(const QRectF& box, QSizeF corner);
    void ellipse(const QRectF& box);
    void arc(ArcKind kind, const QRectF& box, QPointF start, QPointF end);
    void polygon(const QPolygonF& points);
    void polyline(const QPolygonF& points);
    void polyPolygon(const std::vector<QPolygonF>& polygons);
    void pixel(QPointF at, ColorRef colour);
    void patBlt(const QRectF& box, std::uint32_t rop);
    // A path already in device coordinates (enhanced metafiles build them point by point).
    void drawPath(const QPainterPath& device, bool fill, bool stroke);
    // The pixels a device path fills, for clipping to it.
    QRegion regionOf(const QPainterPath& device);
    // `advances` are logical units along the baseline, one per character (or none).
    void text(QPointF reference, const QString& text, const std::vector<double>& advances, std::uint32_t options,
              const std::optional<QRectF>& box);

    // Bitmaps. `source` is in the bitmap's pixels, y counted from its first stored row
    // when it is stored bottom-up.
    // `bitsOffset` places the pixels when something sits between table and pixels.
    QImage dibImage(ByteView dib, bool paletteColours, std::int64_t budget, std::uint32_t bitsOffset = 0);
    void blit(const QImage& image, bool bottomUp, const QRectF& destination, const QRectF& source, std::uint32_t rop);
    // A bitmap with transparency often travels as two blits over the same rectangles:
    // its mask ORed in, then its colours ANDed. A SRCPAINT blit waits here for its
    // partner, and the pair is drawn as one picture with an alpha channel; anything
    // else drawn first (or the end of playback) lets the mask be ORed in alone.
    void blitOrPair(const QImage& image, bool bottomUp, const QRectF& destination, const QRectF& source,
                    std::uint32_t rop);
    void flushPendingMask();
    // Pattern tiles share one budget per metafile; a brush past it draws solid.
    std::int64_t patternAllowance() const;
    void chargePattern(const QImage& tile);

private:
    // Pens thinner than a pixel draw one pixel wide, as GDI's do.
    static constexpr double kHairlineWidth = 1.0;
    static constexpr double kWidestSharpJoins = 256;

    QPen devicePen() const;
    double devicePenWidth() const;
    QBrush deviceBrush() const;
    QFont deviceFont() const;
    bool prepareShape();
    void prepareFixed(QPainter::CompositionMode mode);
    // Pays for a drawing: its fixed cost, `points` and the pixels of its clipped bounds.
    bool afford(const QRectF& deviceBounds, std::int64_t points = 0, std::int64_t extraWork = 0);
    void paint(const QPainterPath& device, bool fill, bool stroke);
    void hairline(const QPainterPath& device);
    QTransform logicalToDevice() const;

    struct PendingMask {
        QImage image;
        bool bottomUp;
        QRectF destination, source;
    };

    QImage& canvas_;
    QPainter painter_;
    DeviceFrame frame_;
    DeviceContext dc_;
    std::vector<DeviceContext> saved_;
    std::optional<PendingMask> pendingMask_;
    std::int64_t budget_;
    std::int64_t patternPixelsLeft_;
    bool stopped_ = false;
};

}  // namespace platform::pictures
