// Plays a Windows metafile's records onto a canvas, the way GDI would have played
// them into a device context sized to the picture's frame. Records it does not know
// are skipped; records too short for their fields are skipped; playback stops at the
// record cap or when the paint budget is spent, keeping what was drawn.
#pragma once

#include "gdi_device.h"
#include "wmf_header.h"
#include "wmf_records.h"

#include <QImage>
#include <optional>
#include <set>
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

    // Drawing (wmf_drawing.cpp).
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
    void textOut(const WmfRecord& r);
    void extTextOut(const WmfRecord& r);
    void stretchDib(const WmfRecord& r);
    void dibStretchBlt(const WmfRecord& r);
    void dibBitBlt(const WmfRecord& r);
    void setDibToDev(const WmfRecord& r);
    void arcShape(const WmfRecord& r, ArcKind kind);
    void blitDib(ByteView dib, bool paletteColours, const QRectF& destination, const QRectF& source, std::uint32_t rop);

    MetafileFrame frame_;
    GdiDevice device_;
    std::vector<std::optional<GdiObject>> objects_;
    std::set<std::size_t> freeSlots_;  // a new object takes the lowest
};

}  // namespace platform::pictures
