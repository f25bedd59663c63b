// Plays a metafile's records onto a canvas with QPainter, the way GDI would have
// played them into a device context sized to the picture's frame. Records it does not
// know are skipped; records too short for their fields are skipped; playback stops at
// the record cap or when the paint budget is spent, keeping what was drawn.
#pragma once

#include "wmf_header.h"
#include "wmf_records.h"
#include "wmf_state.h"

#include <QImage>
#include <QPainter>
#include <optional>
#include <vector>

namespace platform::pictures {

class MetafilePlayer {
public:
    MetafilePlayer(QImage& canvas, const MetafileFrame& frame);

    void play(ByteView file);

private:
    using Handler = void (MetafilePlayer::*)(const WmfRecord&);
    struct RecordKind {
        unsigned type;
        std::size_t minBytes;  // the record's fixed part, head included
        Handler play;
    };
    static const std::vector<RecordKind>& recordKinds();
    // The fixed part of SETDIBTODEV; libuemf's U_SIZE_WMRSETDIBTODEV leaves out xDst.
    static constexpr std::size_t kSetDibToDevBytes = 24;

    // Device context and mapping (wmf_player.cpp).
    void setBkColor(const WmfRecord& r);
    void setBkMode(const WmfRecord& r);
    void setMapMode(const WmfRecord& r);
    void setRop2(const WmfRecord& r);
    void setPolyFillMode(const WmfRecord& r);
    void setTextColor(const WmfRecord& r);
    void setTextAlign(const WmfRecord& r);
    void setTextCharExtra(const WmfRecord& r);
    void setWindowOrg(const WmfRecord& r);
    void setWindowExt(const WmfRecord& r);
    void setViewportOrg(const WmfRecord& r);
    void setViewportExt(const WmfRecord& r);
    void offsetWindowOrg(const WmfRecord& r);
    void offsetViewportOrg(const WmfRecord& r);
    void scaleWindowExt(const WmfRecord& r);
    void scaleViewportExt(const WmfRecord& r);
    void saveDc(const WmfRecord& r);
    void restoreDc(const WmfRecord& r);
    void moveTo(const WmfRecord& r);
    void intersectClipRect(const WmfRecord& r);
    void excludeClipRect(const WmfRecord& r);
    void offsetClipRgn(const WmfRecord& r);
    void selectClipRegion(const WmfRecord& r);

    // Objects (wmf_objects.cpp).
    void createPen(const WmfRecord& r);
    void createBrush(const WmfRecord& r);
    void createFont(const WmfRecord& r);
    void createPalette(const WmfRecord& r);
    void createPatternBrush(const WmfRecord& r);
    void createDibPatternBrush(const WmfRecord& r);
    void createPlaceholder(const WmfRecord& r);
    void selectObject(const WmfRecord& r);
    void selectPalette(const WmfRecord& r);
    void deleteObject(const WmfRecord& r);
    void setPalEntries(const WmfRecord& r);
    void resizePalette(const WmfRecord& r);
    void addObject(GdiObject object);

    // Shapes (wmf_shapes.cpp).
    void lineTo(const WmfRecord& r);
    void rectangle(const WmfRecord& r);
    void roundRect(const WmfRecord& r);
    void ellipse(const WmfRecord& r);
    void arc(const WmfRecord& r);
    void pie(const WmfRecord& r);
    void chord(const WmfRecord& r);
    void polygon(const WmfRecord& r);
    void polyline(const WmfRecord& r);
    void polyPolygon(const WmfRecord& r);
    void setPixel(const WmfRecord& r);
    void patBlt(const WmfRecord& r);
    enum class ArcKind { Open, Pie, Chord };
    void arcShape(const WmfRecord& r, ArcKind kind);
    void fillWithRop(const QRectF& device, std::uint32_t rop);

    // Text (wmf_text.cpp).
    void textOut(const WmfRecord& r);
    void extTextOut(const WmfRecord& r);
    void drawText(QPointF reference, const QByteArray& bytes, const std::vector<double>& advances,
                  std::uint16_t options, const std::optional<QRectF>& box);
    QFont deviceFont() const;

    // Bitmaps (wmf_bitmaps.cpp).
    void stretchDib(const WmfRecord& r);
    void dibStretchBlt(const WmfRecord& r);
    void dibBitBlt(const WmfRecord& r);
    void setDibToDev(const WmfRecord& r);
    void blit(QPointF dst, QPointF dstSize, QPointF src, QPointF srcSize, std::uint32_t rop, ByteView dib,
              bool paletteColours);
    void drawBlit(const QImage& image, bool bottomUp, QPointF dst, QPointF dstSize, QPointF src, QPointF srcSize,
                  std::uint32_t rop);
    QImage dibImage(ByteView dib, bool paletteColours, std::int64_t budget) const;
    // A bitmap with transparency travels as two STRETCHDIBs over the same rectangles:
    // its mask ORed in, then its colours ANDed. The mask waits for its partner and the
    // pair is drawn as one picture with an alpha channel; alone, it is ORed in.
    struct PendingMask {
        QPointF dst, dstSize, src, srcSize;
        ByteView dib;
    };
    void flushPendingMask();

    // Painting (wmf_paint.cpp): the mapping, the painter's state for each kind of
    // drawing, colours, and the work budget.
    QPointF toDevice(QPointF logical) const;
    QPointF toDevice(double x, double y) const { return toDevice(QPointF(x, y)); }
    QRectF deviceRect(double left, double top, double right, double bottom) const;
    QPointF scale() const;
    QColor colour(ColorRef ref) const;
    QPen devicePen() const;
    QBrush deviceBrush() const;
    // Sets clip, raster operation and background for shapes; false when ROP2 is R2_NOP.
    bool prepareShape();
    void prepareFixed(QPainter::CompositionMode mode);
    bool afford(const QRectF& deviceBounds, std::int64_t extra = 0);

    QImage& canvas_;
    QPainter painter_;
    MetafileFrame frame_;
    DeviceContext dc_;
    std::vector<DeviceContext> saved_;
    std::vector<std::optional<GdiObject>> objects_;
    std::int64_t budget_;
    std::int64_t patternPixelsLeft_;
    std::optional<PendingMask> pendingMask_;
    bool stopped_ = false;
};

}  // namespace platform::pictures
