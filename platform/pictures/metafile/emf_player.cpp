// The frame mapping, the record table and loop, and the records that change only the
// device context.
#include "emf_player.h"

#include "platform/pictures/picture_limits.h"

#include <uemf.h>
#include <uemf_endian.h>
#include <uemf_safe.h>

#include <array>
#include <cmath>
#include <cstring>

namespace platform::pictures {

namespace {

// Checks the header, works out how the reference device's pixels fall on the canvas, then walks
// the records and hands each known one to its handler. The constructor and play() read header
// fields without checking them again, so playable() must have accepted the bytes first. The
// handlers here write to the device context held by device_, which the drawing handlers then use.
// The clip handlers build a region in canvas pixels, merge it with the current clip and pass it
// back to the device.
constexpr std::size_t kHead = 8;  // type and size

// The reference device's pixels to the canvas: through millimetres (the header gives
// the device's size both ways) to the frame, which spans the canvas.
DeviceFrame frameOf(QSize canvas, ByteView emf) {
    DeviceFrame frame;
    frame.mapMode = MapMode::Text;
    // All header fields are widened to double, so the differences and products below cannot
    // overflow.
    const double deviceX = emf.s32(72), deviceY = emf.s32(76);
    const double millimetresX = emf.s32(80), millimetresY = emf.s32(84);
    const double left = emf.s32(24), top = emf.s32(28), right = emf.s32(32), bottom = emf.s32(36);
    const bool sane =
        deviceX > 0 && deviceY > 0 && millimetresX > 0 && millimetresY > 0 && right > left && bottom > top;
    // A device 1920 pixels and 508 mm wide gives 508 * 100 / 1920 = 26.46 hundredths of a
    // millimetre per pixel, the same as the 96 dpi fallback, 2540 / 96.
    const double perPixelX = sane ? millimetresX * 100 / deviceX : 2540.0 / 96;  // 0.01 mm per device pixel
    const double perPixelY = sane ? millimetresY * 100 / deviceY : 2540.0 / 96;
    frame.pixelsPerMillimetre = 100 / perPixelX;
    // Canvas pixels per 0.01 mm: a frame from 1000 to 11000 on a canvas 800 wide gives 800 / 10000
    // = 0.08.
    const double sx = sane ? canvas.width() / (right - left) : 96 / 2540.0;
    const double sy = sane ? canvas.height() / (bottom - top) : 96 / 2540.0;
    // The offset brings the frame's corner to the canvas origin: with left = 1000 and sx = 0.08 it
    // is -80. In the fallback the two scales cancel out, so one device pixel is one canvas pixel
    // with no offset.
    frame.toPicture = QTransform(perPixelX * sx, 0, 0, perPixelY * sy, sane ? -left * sx : 0, sane ? -top * sy : 0);
    return frame;
}

constexpr std::uint32_t kSetTransform = 4;  // MWT_SET, which libuemf does not name

// The bits are copied rather than the pointer cast, so alignment does not matter. NaN and infinity
// become 0, which keeps them out of the transforms.
float floatAt(ByteView bytes, std::size_t at) {
    const std::uint32_t bits = bytes.u32(at);
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return std::isfinite(value) ? value : 0.0f;
}

// The file's order (M11, M12, M21, M22, Dx, Dy) is that of QTransform's six-argument constructor,
// and both treat points as row vectors, so nothing is transposed.
QTransform transformAt(ByteView bytes, std::size_t at) {
    return QTransform(floatAt(bytes, at), floatAt(bytes, at + 4), floatAt(bytes, at + 8), floatAt(bytes, at + 12),
                      floatAt(bytes, at + 16), floatAt(bytes, at + 20));
}

}  // namespace

const std::vector<EnhancedPlayer::RecordKind>& EnhancedPlayer::recordKinds() {
    using P = EnhancedPlayer;
    // A new record type needs a row here, with a minimum size that covers the fixed fields its
    // handler reads. Records with 16-bit points share the handlers of their 32-bit forms, so those
    // handlers must tell the two apart themselves. play() keeps pointers to these rows, so the
    // vector must not change once built.
    static const std::vector<RecordKind> kinds{
        {U_EMR_POLYBEZIER, U_SIZE_EMRPOLYBEZIER, &P::polyBezier},
        {U_EMR_POLYGON, U_SIZE_EMRPOLYGON, &P::polygon},
        {U_EMR_POLYLINE, U_SIZE_EMRPOLYLINE, &P::polyline},
        {U_EMR_POLYBEZIERTO, U_SIZE_EMRPOLYBEZIERTO, &P::polyBezierTo},
        {U_EMR_POLYLINETO, U_SIZE_EMRPOLYLINETO, &P::polylineTo},
        {U_EMR_POLYPOLYLINE, U_SIZE_EMRPOLYPOLYLINE, &P::polyPolyline},
        {U_EMR_POLYPOLYGON, U_SIZE_EMRPOLYPOLYGON, &P::polyPolygon},
        {U_EMR_SETWINDOWEXTEX, U_SIZE_EMRSETWINDOWEXTEX, &P::setWindowExt},
        {U_EMR_SETWINDOWORGEX, U_SIZE_EMRSETWINDOWORGEX, &P::setWindowOrg},
        {U_EMR_SETVIEWPORTEXTEX, U_SIZE_EMRSETVIEWPORTEXTEX, &P::setViewportExt},
        {U_EMR_SETVIEWPORTORGEX, U_SIZE_EMRSETVIEWPORTORGEX, &P::setViewportOrg},
        {U_EMR_SETPIXELV, U_SIZE_EMRSETPIXELV, &P::setPixel},
        {U_EMR_SETMAPMODE, U_SIZE_EMRSETMAPMODE, &P::setMapMode},
        {U_EMR_SETBKMODE, U_SIZE_EMRSETBKMODE, &P::setBkMode},
        {U_EMR_SETPOLYFILLMODE, U_SIZE_EMRSETPOLYFILLMODE, &P::setPolyFillMode},
        {U_EMR_SETROP2, U_SIZE_EMRSETROP2, &P::setRop2},
        {U_EMR_SETTEXTALIGN, U_SIZE_EMRSETTEXTALIGN, &P::setTextAlign},
        {U_EMR_SETTEXTCOLOR, U_SIZE_EMRSETTEXTCOLOR, &P::setTextColor},
        {U_EMR_SETBKCOLOR, U_SIZE_EMRSETBKCOLOR, &P::setBkColor},
        {U_EMR_OFFSETCLIPRGN, U_SIZE_EMROFFSETCLIPRGN, &P::offsetClipRgn},
        {U_EMR_MOVETOEX, U_SIZE_EMRMOVETOEX, &P::moveTo},
        {U_EMR_EXCLUDECLIPRECT, U_SIZE_EMREXCLUDECLIPRECT, &P::excludeClipRect},
        {U_EMR_INTERSECTCLIPRECT, U_SIZE_EMRINTERSECTCLIPRECT, &P::intersectClipRect},
        {U_EMR_SCALEVIEWPORTEXTEX, U_SIZE_EMRSCALEVIEWPORTEXTEX, &P::scaleViewportExt},
        {U_EMR_SCALEWINDOWEXTEX, U_SIZE_EMRSCALEWINDOWEXTEX, &P::scaleWindowExt},
        {U_EMR_SAVEDC, U_SIZE_EMRSAVEDC, &P::saveDc},
        {U_EMR_RESTOREDC, U_SIZE_EMRRESTOREDC, &P::restoreDc},
        {U_EMR_SETWORLDTRANSFORM, U_SIZE_EMRSETWORLDTRANSFORM, &P::setWorldTransform},
        {U_EMR_MODIFYWORLDTRANSFORM, U_SIZE_EMRMODIFYWORLDTRANSFORM, &P::modifyWorldTransform},
        {U_EMR_SELECTOBJECT, U_SIZE_EMRSELECTOBJECT, &P::selectObject},
        {U_EMR_CREATEPEN, U_SIZE_EMRCREATEPEN, &P::createPen},
        {U_EMR_CREATEBRUSHINDIRECT, U_SIZE_EMRCREATEBRUSHINDIRECT, &P::createBrush},
        {U_EMR_DELETEOBJECT, U_SIZE_EMRDELETEOBJECT, &P::deleteObject},
        {U_EMR_ELLIPSE, U_SIZE_EMRELLIPSE, &P::ellipse},
        {U_EMR_RECTANGLE, U_SIZE_EMRRECTANGLE, &P::rectangle},
        {U_EMR_ROUNDRECT, U_SIZE_EMRROUNDRECT, &P::roundRect},
        {U_EMR_ARC, U_SIZE_EMRARC, &P::arc},
        {U_EMR_CHORD, U_SIZE_EMRCHORD, &P::chord},
        {U_EMR_PIE, U_SIZE_EMRPIE, &P::pie},
        {U_EMR_SELECTPALETTE, U_SIZE_EMRSELECTPALETTE, &P::selectPalette},
        {U_EMR_CREATEPALETTE, U_SIZE_EMRCREATEPALETTE, &P::createPalette},
        {U_EMR_SETPALETTEENTRIES, U_SIZE_EMRSETPALETTEENTRIES, &P::setPaletteEntries},
        {U_EMR_RESIZEPALETTE, U_SIZE_EMRRESIZEPALETTE, &P::resizePalette},
        {U_EMR_LINETO, U_SIZE_EMRLINETO, &P::lineTo},
        {U_EMR_SETARCDIRECTION, U_SIZE_EMRSETARCDIRECTION, &P::setArcDirection},
        {U_EMR_BEGINPATH, U_SIZE_EMRBEGINPATH, &P::beginPath},
        {U_EMR_ENDPATH, U_SIZE_EMRENDPATH, &P::endPath},
        {U_EMR_CLOSEFIGURE, U_SIZE_EMRCLOSEFIGURE, &P::closeFigure},
        {U_EMR_FILLPATH, U_SIZE_EMRFILLPATH, &P::fillPath},
        {U_EMR_STROKEANDFILLPATH, U_SIZE_EMRSTROKEANDFILLPATH, &P::strokeAndFillPath},
        {U_EMR_STROKEPATH, U_SIZE_EMRSTROKEPATH, &P::strokePath},
        {U_EMR_SELECTCLIPPATH, U_SIZE_EMRSELECTCLIPPATH, &P::selectClipPath},
        {U_EMR_ABORTPATH, U_SIZE_EMRABORTPATH, &P::abortPath},
        {U_EMR_EXTSELECTCLIPRGN, U_SIZE_EMREXTSELECTCLIPRGN, &P::extSelectClipRgn},
        {U_EMR_BITBLT, U_SIZE_EMRBITBLT, &P::bitBlt},
        {U_EMR_STRETCHBLT, U_SIZE_EMRSTRETCHBLT, &P::stretchBlt},
        {U_EMR_SETDIBITSTODEVICE, U_SIZE_EMRSETDIBITSTODEVICE, &P::setDibitsToDevice},
        {U_EMR_STRETCHDIBITS, U_SIZE_EMRSTRETCHDIBITS, &P::stretchDibits},
        {U_EMR_EXTCREATEFONTINDIRECTW, U_SIZE_EMREXTCREATEFONTINDIRECTW_LOGFONT, &P::createFont},
        {U_EMR_EXTTEXTOUTA, U_SIZE_EMREXTTEXTOUTA, &P::extTextOut},
        {U_EMR_EXTTEXTOUTW, U_SIZE_EMREXTTEXTOUTW, &P::extTextOut},
        {U_EMR_POLYBEZIER16, U_SIZE_EMRPOLYBEZIER16, &P::polyBezier},
        {U_EMR_POLYGON16, U_SIZE_EMRPOLYGON16, &P::polygon},
        {U_EMR_POLYLINE16, U_SIZE_EMRPOLYLINE16, &P::polyline},
        {U_EMR_POLYBEZIERTO16, U_SIZE_EMRPOLYBEZIERTO16, &P::polyBezierTo},
        {U_EMR_POLYLINETO16, U_SIZE_EMRPOLYLINETO16, &P::polylineTo},
        {U_EMR_POLYPOLYLINE16, U_SIZE_EMRPOLYPOLYLINE16, &P::polyPolyline},
        {U_EMR_POLYPOLYGON16, U_SIZE_EMRPOLYPOLYGON16, &P::polyPolygon},
        {U_EMR_CREATEMONOBRUSH, U_SIZE_EMRCREATEMONOBRUSH, &P::createDibPatternBrush},
        {U_EMR_CREATEDIBPATTERNBRUSHPT, U_SIZE_EMRCREATEDIBPATTERNBRUSHPT, &P::createDibPatternBrush},
        {U_EMR_EXTCREATEPEN, U_SIZE_EMREXTCREATEPEN, &P::extCreatePen},
    };
    return kinds;
}

bool EnhancedPlayer::playable(ByteView emf) {
    // The length test comes first because the others read fields inside that range. The header's
    // own size is checked at both ends because play() takes it as the position of the first
    // record.
    return emf.has(0, U_SIZE_EMRHEADER_MIN) && emf.u32(0) == U_EMR_HEADER && emf.u32(40) == U_ENHMETA_SIGNATURE &&
           emf.u32(4) >= U_SIZE_EMRHEADER_MIN && emf.u32(4) <= emf.size();
}

EnhancedPlayer::EnhancedPlayer(QImage& canvas, ByteView emf) : emf_(emf), device_(canvas, frameOf(canvas.size(), emf)) {
    // The header's handle count only sets the starting size, with every slot empty; putObject
    // grows the table if a record names a higher one.
    objects_.resize(std::min<std::size_t>(emf.u16(56), limits::kMaxObjects));
}

void EnhancedPlayer::play() {
    // Built on the first call and shared by all players. It is indexed by record type, with null
    // for types that have no handler, and the extra element makes U_EMR_MAX itself a valid index.
    static const auto table = [] {
        std::array<const RecordKind*, U_EMR_MAX + 1> byType{};
        for (const auto& kind : recordKinds()) byType[kind.type] = &kind;
        return byType;
    }();
    const char* limit = reinterpret_cast<const char*>(emf_.data()) + emf_.size();
    std::size_t at = emf_.u32(4);
    // The test for eight remaining bytes ensures that a type and a size can be read before the
    // record is looked at.
    for (int played = 0; played < limits::kMaxRecords && !device_.stopped() && emf_.has(at, kHead); ++played) {
        const char* record = reinterpret_cast<const char*>(emf_.data()) + at;
        // A bad size ends playback rather than skipping the record, because the next record can
        // only be found through it. The minimum of eight bytes also guarantees that the loop moves
        // forward.
        std::uint32_t size = 0, type = 0;
        // "1": the record is in this machine's byte order (little-endian, as the file).
        if (!U_emf_record_sizeok(record, limit, &size, &type, 1) || size < kHead || size % 4 != 0) break;
        // Work is charged before the handler is looked up, so records that are skipped use up the
        // budget too.
        if (type == U_EMR_EOF || !device_.spend(limits::kWorkPerRecord)) break;
        const RecordKind* kind = type <= U_EMR_MAX ? table[type] : nullptr;
        // A known record that is too short or fails the library's check is passed over, and
        // playback goes on with the next. Handlers can therefore count on their minimum size.
        if (kind && size >= kind->minBytes && U_emf_record_safe(record))
            (this->*kind->play)(Record{emf_.sub(at, size)});
        at += size;
    }
    // A SRCPAINT bitmap may still be waiting for its partner when the records end, and would be
    // lost if it were not drawn now.
    device_.flushPendingMask();
}

void EnhancedPlayer::setWindowExt(const Record& r) {
    // A zero on either axis rejects the whole record, so the scale between window and viewport
    // never comes from a zero extent set here.
    if (r.s32(8) != 0 && r.s32(12) != 0) device_.dc().windowExt = r.point(8);
}
void EnhancedPlayer::setWindowOrg(const Record& r) { device_.dc().windowOrg = r.point(8); }
void EnhancedPlayer::setViewportExt(const Record& r) {
    // Same rule as for the window extent: both axes change or neither does.
    if (r.s32(8) != 0 && r.s32(12) != 0) device_.dc().viewportExt = r.point(8);
}
void EnhancedPlayer::setViewportOrg(const Record& r) { device_.dc().viewportOrg = r.point(8); }

namespace {

// num/denom per axis (x num, x denom, y num, y denom); a zero anywhere leaves the extent.
QPointF scaled(QPointF extent, ByteView r) {
    const double xd = r.s32(12), yd = r.s32(20);
    if (xd == 0 || yd == 0) return extent;
    // Multiplying first is harmless in doubles: an extent of 1000 with 3 over 2 gives 1500. A zero
    // numerator shows up as a zero result, and then both axes keep their old value.
    const double x = extent.x() * r.s32(8) / xd, y = extent.y() * r.s32(16) / yd;
    return x == 0 || y == 0 ? extent : QPointF(x, y);
}

}  // namespace

void EnhancedPlayer::scaleViewportExt(const Record& r) {
    device_.dc().viewportExt = scaled(device_.dc().viewportExt, r.bytes);
}
void EnhancedPlayer::scaleWindowExt(const Record& r) {
    device_.dc().windowExt = scaled(device_.dc().windowExt, r.bytes);
}

void EnhancedPlayer::setMapMode(const Record& r) {
    const std::uint32_t mode = r.u32(8);
    // The range is checked before the cast, which relies on MapMode using the same numbers as the
    // file.
    if (mode >= U_MM_TEXT && mode <= U_MM_ANISOTROPIC) device_.dc().mapMode = static_cast<MapMode>(mode);
}

void EnhancedPlayer::setBkMode(const Record& r) {
    const std::uint32_t mode = r.u32(8);
    // Other values leave the current mode, so a damaged record does not switch the background on
    // or off.
    if (mode == U_TRANSPARENT || mode == U_OPAQUE) device_.dc().opaqueBackground = mode == U_OPAQUE;
}

// Anything other than winding counts as alternate fill.
void EnhancedPlayer::setPolyFillMode(const Record& r) { device_.dc().windingFill = r.u32(8) == U_WINDING; }

void EnhancedPlayer::setRop2(const Record& r) {
    const std::uint32_t mode = r.u32(8);
    if (mode >= U_R2_BLACK && mode <= U_R2_WHITE) device_.dc().rop2 = static_cast<int>(mode);
}

// Only the low 16 bits are kept.
void EnhancedPlayer::setTextAlign(const Record& r) { device_.dc().textAlign = static_cast<int>(r.u32(8) & 0xFFFF); }
void EnhancedPlayer::setTextColor(const Record& r) { device_.dc().textColour = r.u32(8); }
void EnhancedPlayer::setBkColor(const Record& r) { device_.dc().backgroundColour = r.u32(8); }
void EnhancedPlayer::setArcDirection(const Record& r) { device_.dc().clockwiseArcs = r.u32(8) == U_AD_CLOCKWISE; }

void EnhancedPlayer::setWorldTransform(const Record& r) { device_.dc().world = transformAt(r.bytes, 8); }

void EnhancedPlayer::modifyWorldTransform(const Record& r) {
    const QTransform t = transformAt(r.bytes, 8);
    QTransform& world = device_.dc().world;
    // With row vectors the left factor acts first. If world moves x by 10 and t doubles it, 5
    // becomes 5 * 2 + 10 = 20 for a left multiply and (5 + 10) * 2 = 30 for a right one.
    switch (r.u32(32)) {
        case U_MWT_IDENTITY:
            world = QTransform();
            break;
        case U_MWT_LEFTMULTIPLY:
            world = t * world;
            break;
        case U_MWT_RIGHTMULTIPLY:
            world = world * t;
            break;
        case kSetTransform:
            world = t;
            break;
        default:
            break;
    }
}

void EnhancedPlayer::saveDc(const Record&) { device_.save(); }
// Read as signed because RestoreDC takes negative numbers as counting back from the current state,
// -1 being the latest save.
void EnhancedPlayer::restoreDc(const Record& r) { device_.restore(r.s32(8)); }
void EnhancedPlayer::intersectClipRect(const Record& r) { device_.intersectClip(r.rect(8)); }
void EnhancedPlayer::excludeClipRect(const Record& r) { device_.excludeClip(r.rect(8)); }
void EnhancedPlayer::offsetClipRgn(const Record& r) { device_.offsetClip(r.point(8)); }

namespace {

QRegion combined(const DeviceContext& dc, const QRegion& with, std::uint32_t mode, const QRect& canvas) {
    // With no clip set, the whole canvas stands in for it, so that AND and DIFF have an area to
    // work on: removing the left half from an unclipped canvas leaves the right half. The default
    // case, which RGN_COPY reaches, ignores the current clip.
    const QRegion current = dc.clipped ? dc.clip : QRegion(canvas);
    switch (mode) {
        case U_RGN_AND:
            return current.intersected(with);
        case U_RGN_OR:
            return current.united(with);
        case U_RGN_XOR:
            return current.xored(with);
        case U_RGN_DIFF:
            return current.subtracted(with);
        default:
            return with;
    }
}

}  // namespace

// The region's rectangles are in the reference device's pixels; RGN_COPY of no region
// removes the clipping.
void EnhancedPlayer::extSelectClipRgn(const Record& r) {
    const std::uint32_t dataSize = r.u32(8), mode = r.u32(12);
    constexpr std::size_t kRegionAt = 16, kRegionHeader = 32;
    if (dataSize < kRegionHeader) {
        if (mode == U_RGN_COPY) device_.setClip(std::nullopt);
        return;
    }
    // The region data starts at byte 16 and its rectangle count is the third field of its header,
    // so it is read from byte 24.
    const std::uint32_t count = r.u32(kRegionAt + 8);
    // The rectangles must fit both the record and the stated data size: two of them need 32 + 32 =
    // 64 bytes. The 64-bit factor matters, as 0x10000000 * 16 would wrap to 0 in 32 bits and pass.
    if (!r.bytes.has(kRegionAt + kRegionHeader, 16ull * count) || 16ull * count + kRegionHeader > dataSize) return;
    QRegion region;
    const QTransform toPicture = device_.referenceToPicture();
    // Rectangles past the cap are dropped. Each mapped one is rounded outwards, so pixels it only
    // partly covers stay inside the region.
    for (std::uint32_t i = 0; i < std::min<std::uint32_t>(count, limits::kMaxClipRectangles); ++i)
        region += toPicture.mapRect(r.rect(kRegionAt + kRegionHeader + 16 * i)).toAlignedRect();
    // A region with no rectangles is still a region: copied, it becomes an empty clip, unlike the
    // missing region above, which removes clipping.
    device_.setClip(combined(device_.dc(), region, mode, device_.canvasRect()));
}

// Only a finished path can become the clip; one being built stays open.
void EnhancedPlayer::selectClipPath(const Record& r) {
    if (!path_ || buildingPath_) return;
    const QRegion region = device_.regionOf(*path_);
    // If the device has stopped by now, the old clip and the path are left alone.
    if (device_.stopped()) return;
    device_.setClip(combined(device_.dc(), region, r.u32(8), device_.canvasRect()));
    // Selecting uses the path up, so a later record cannot draw or clip with it again.
    path_.reset();
}

}  // namespace platform::pictures
