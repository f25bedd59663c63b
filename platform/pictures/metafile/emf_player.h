// Plays an enhanced metafile's records onto a canvas, the way PlayEnhMetaFile maps a
// picture's frame onto a destination rectangle: the header's frame (in 0.01 mm,
// measured on its reference device) fills the canvas. Records are framed and checked
// by libuemf (U_emf_record_sizeok, U_emf_record_safe); unknown ones are skipped, and
// playback stops at the record cap or when the paint budget is spent.
#pragma once

#include "gdi_device.h"

#include <QImage>
#include <QPainterPath>
#include <optional>
#include <vector>

namespace platform::pictures {

class EnhancedPlayer {
public:
    // False when the bytes hold no usable header.
    static bool playable(ByteView emf);

    EnhancedPlayer(QImage& canvas, ByteView emf);

    void play();

private:
    // A record: its bytes (head included) and readers for its fields.
    struct Record {
        ByteView bytes;
        std::int32_t s32(std::size_t at) const { return bytes.s32(at); }
        std::uint32_t u32(std::size_t at) const { return bytes.u32(at); }
        QPointF point(std::size_t at) const { return QPointF(bytes.s32(at), bytes.s32(at + 4)); }
        QRectF rect(std::size_t at) const { return QRectF(point(at), point(at + 8)); }
    };
    using Handler = void (EnhancedPlayer::*)(const Record&);
    struct RecordKind {
        unsigned type;
        std::size_t minBytes;
        Handler play;
    };
    static const std::vector<RecordKind>& recordKinds();

    // Device context (emf_player.cpp).
    void setWindowExt(const Record& r);
    void setWindowOrg(const Record& r);
    void setViewportExt(const Record& r);
    void setViewportOrg(const Record& r);
    void scaleViewportExt(const Record& r);
    void scaleWindowExt(const Record& r);
    void setMapMode(const Record& r);
    void setBkMode(const Record& r);
    void setPolyFillMode(const Record& r);
    void setRop2(const Record& r);
    void setTextAlign(const Record& r);
    void setTextColor(const Record& r);
    void setBkColor(const Record& r);
    void setArcDirection(const Record& r);
    void setWorldTransform(const Record& r);
    void modifyWorldTransform(const Record& r);
    void saveDc(const Record& r);
    void restoreDc(const Record& r);
    void intersectClipRect(const Record& r);
    void excludeClipRect(const Record& r);
    void offsetClipRgn(const Record& r);
    void extSelectClipRgn(const Record& r);
    void selectClipPath(const Record& r);

    // Objects (emf_objects.cpp).
    void createPen(const Record& r);
    void extCreatePen(const Record& r);
    void createBrush(const Record& r);
    void createDibPatternBrush(const Record& r);
    void createFont(const Record& r);
    void createPalette(const Record& r);
    void selectObject(const Record& r);
    void selectPalette(const Record& r);
    void deleteObject(const Record& r);
    void setPaletteEntries(const Record& r);
    void resizePalette(const Record& r);
    void putObject(std::uint32_t index, GdiObject object);
    GdiObject* objectAt(std::uint32_t index);

    // Drawing and paths (emf_drawing.cpp).
    void moveTo(const Record& r);
    void lineTo(const Record& r);
    void polygon(const Record& r);
    void polyline(const Record& r);
    void polylineTo(const Record& r);
    void polyBezier(const Record& r);
    void polyBezierTo(const Record& r);
    void polyPolygon(const Record& r);
    void polyPolyline(const Record& r);
    void rectangle(const Record& r);
    void roundRect(const Record& r);
    void ellipse(const Record& r);
    void arc(const Record& r);
    void chord(const Record& r);
    void pie(const Record& r);
    void setPixel(const Record& r);
    void beginPath(const Record& r);
    void endPath(const Record& r);
    void closeFigure(const Record& r);
    void abortPath(const Record& r);
    void fillPath(const Record& r);
    void strokePath(const Record& r);
    void strokeAndFillPath(const Record& r);
    void extTextOut(const Record& r);
    void stretchDibits(const Record& r);
    void setDibitsToDevice(const Record& r);
    void bitBlt(const Record& r);
    void stretchBlt(const Record& r);

    // Points of a poly record: 32-bit pairs, or 16-bit ones in the "16" records.
    std::optional<QPolygonF> points(const Record& r, std::size_t countAt, std::size_t pointsAt) const;
    std::optional<std::vector<QPolygonF>> polygons(const Record& r) const;
    bool wide(const Record& r) const;
    void addToPath(const QPolygonF& logical, bool close);
    // The packed DIB of a record's (offset, size) pairs for its header and its bits.
    QImage recordBitmap(const Record& r, std::size_t fieldsAt, bool paletteColours);

    ByteView emf_;
    GdiDevice device_;
    std::vector<std::optional<GdiObject>> objects_;
    std::optional<QPainterPath> path_;  // device coordinates
    bool buildingPath_ = false;
};

}  // namespace platform::pictures
