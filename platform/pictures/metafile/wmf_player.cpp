// The record table and the records that change only the device context: colours,
// modes, window and viewport, saved states, the current position and clipping.
#include "wmf_player.h"

#include "platform/pictures/picture_limits.h"

#include <uwmf.h>

#include <array>
#include <cmath>

namespace platform::pictures {

// Pairs a record type with the least length its handler needs and the handler itself. play() turns
// the rows into an array indexed by type, so a type listed twice would silently keep only its
// later row. The length is a promise to the handler: once it is met, the fixed fields can be read
// without a further check, so a new row must give the whole fixed part.
const std::vector<MetafilePlayer::RecordKind>& MetafilePlayer::recordKinds() {
    using P = MetafilePlayer;
    // play() keeps pointers to these elements for the life of the program, so the vector must not
    // grow or be reordered after it is built.
    static const std::vector<RecordKind> kinds{
        {U_WMR_SETBKCOLOR, U_SIZE_WMRSETBKCOLOR, &P::setBkColor},
        {U_WMR_SETBKMODE, U_SIZE_WMRSETBKMODE, &P::setBkMode},
        {U_WMR_SETMAPMODE, U_SIZE_WMRSETMAPMODE, &P::setMapMode},
        {U_WMR_SETROP2, U_SIZE_WMRSETROP2, &P::setRop2},
        {U_WMR_SETPOLYFILLMODE, U_SIZE_WMRSETPOLYFILLMODE, &P::setPolyFillMode},
        {U_WMR_SETTEXTCHAREXTRA, U_SIZE_WMRSETTEXTCHAREXTRA, &P::setTextCharExtra},
        {U_WMR_SETTEXTCOLOR, U_SIZE_WMRSETTEXTCOLOR, &P::setTextColor},
        {U_WMR_SETWINDOWORG, U_SIZE_WMRSETWINDOWORG, &P::setWindowOrg},
        {U_WMR_SETWINDOWEXT, U_SIZE_WMRSETWINDOWEXT, &P::setWindowExt},
        {U_WMR_SETVIEWPORTORG, U_SIZE_WMRSETVIEWPORTORG, &P::setViewportOrg},
        {U_WMR_SETVIEWPORTEXT, U_SIZE_WMRSETVIEWPORTEXT, &P::setViewportExt},
        {U_WMR_OFFSETWINDOWORG, U_SIZE_WMROFFSETWINDOWORG, &P::offsetWindowOrg},
        {U_WMR_SCALEWINDOWEXT, U_SIZE_WMRSCALEWINDOWEXT, &P::scaleWindowExt},
        {U_WMR_OFFSETVIEWPORTORG, U_SIZE_WMROFFSETVIEWPORTORG, &P::offsetViewportOrg},
        {U_WMR_SCALEVIEWPORTEXT, U_SIZE_WMRSCALEVIEWPORTEXT, &P::scaleViewportExt},
        {U_WMR_LINETO, U_SIZE_WMRLINETO, &P::lineTo},
        {U_WMR_MOVETO, U_SIZE_WMRMOVETO, &P::moveTo},
        {U_WMR_EXCLUDECLIPRECT, U_SIZE_WMREXCLUDECLIPRECT, &P::excludeClipRect},
        {U_WMR_INTERSECTCLIPRECT, U_SIZE_WMRINTERSECTCLIPRECT, &P::intersectClipRect},
        {U_WMR_ARC, U_SIZE_WMRARC, &P::arc},
        {U_WMR_ELLIPSE, U_SIZE_WMRELLIPSE, &P::ellipse},
        {U_WMR_PIE, U_SIZE_WMRPIE, &P::pie},
        {U_WMR_RECTANGLE, U_SIZE_WMRRECTANGLE, &P::rectangle},
        {U_WMR_ROUNDRECT, U_SIZE_WMRROUNDRECT, &P::roundRect},
        {U_WMR_PATBLT, U_SIZE_WMRPATBLT, &P::patBlt},
        {U_WMR_SAVEDC, U_SIZE_WMRSAVEDC, &P::saveDc},
        {U_WMR_SETPIXEL, U_SIZE_WMRSETPIXEL, &P::setPixel},
        {U_WMR_OFFSETCLIPRGN, U_SIZE_WMROFFSETCLIPRGN, &P::offsetClipRgn},
        {U_WMR_TEXTOUT, U_SIZE_WMRTEXTOUT, &P::textOut},
        {U_WMR_POLYGON, U_SIZE_WMRPOLYGON, &P::polygon},
        {U_WMR_POLYLINE, U_SIZE_WMRPOLYLINE, &P::polyline},
        {U_WMR_RESTOREDC, U_SIZE_WMRRESTOREDC, &P::restoreDc},
        {U_WMR_SELECTCLIPREGION, U_SIZE_WMRSELECTCLIPREGION, &P::selectClipRegion},
        {U_WMR_SELECTOBJECT, U_SIZE_WMRSELECTOBJECT, &P::selectObject},
        {U_WMR_SETTEXTALIGN, U_SIZE_WMRSETTEXTALIGN, &P::setTextAlign},
        {U_WMR_CHORD, U_SIZE_WMRCHORD, &P::chord},
        {U_WMR_EXTTEXTOUT, U_SIZE_WMREXTTEXTOUT, &P::extTextOut},
        {U_WMR_SETDIBTODEV, kSetDibToDevBytes, &P::setDibToDev},
        {U_WMR_SELECTPALETTE, U_SIZE_WMRSELECTPALETTE, &P::selectPalette},
        {U_WMR_ANIMATEPALETTE, U_SIZE_WMRANIMATEPALETTE, &P::setPalEntries},
        {U_WMR_SETPALENTRIES, U_SIZE_WMRSETPALENTRIES, &P::setPalEntries},
        {U_WMR_POLYPOLYGON, U_SIZE_WMRPOLYPOLYGON, &P::polyPolygon},
        {U_WMR_RESIZEPALETTE, U_SIZE_WMRRESIZEPALETTE, &P::resizePalette},
        {U_WMR_DIBBITBLT, U_SIZE_WMRDIBBITBLT_PX, &P::dibBitBlt},
        {U_WMR_DIBSTRETCHBLT, U_SIZE_WMRDIBSTRETCHBLT_PX, &P::dibStretchBlt},
        {U_WMR_DIBCREATEPATTERNBRUSH, U_SIZE_WMRDIBCREATEPATTERNBRUSH, &P::createDibPatternBrush},
        {U_WMR_STRETCHDIB, U_SIZE_WMRSTRETCHDIB, &P::stretchDib},
        {U_WMR_DELETEOBJECT, U_SIZE_WMRDELETEOBJECT, &P::deleteObject},
        {U_WMR_CREATEPALETTE, U_SIZE_WMRCREATEPALETTE, &P::createPalette},
        {U_WMR_F8, U_SIZE_METARECORD, &P::createPlaceholder},  // CREATEBRUSH of Windows 2.x
        {U_WMR_CREATEPATTERNBRUSH, U_SIZE_WMRCREATEPATTERNBRUSH, &P::createPatternBrush},
        {U_WMR_CREATEPENINDIRECT, U_SIZE_WMRCREATEPENINDIRECT, &P::createPen},
        {U_WMR_CREATEFONTINDIRECT, U_SIZE_WMRCREATEFONTINDIRECT, &P::createFont},
        {U_WMR_CREATEBRUSHINDIRECT, U_SIZE_WMRCREATEBRUSHINDIRECT, &P::createBrush},
        {U_WMR_CREATEBITMAPINDIRECT, U_SIZE_METARECORD, &P::createPlaceholder},
        {U_WMR_CREATEBITMAP, U_SIZE_METARECORD, &P::createPlaceholder},
        {U_WMR_CREATEREGION, U_SIZE_METARECORD, &P::createPlaceholder},
    };
    return kinds;
}

namespace {

// The picture's pixel size becomes the viewport extent, so the starting window spans the whole
// canvas until a record changes the mapping.
DeviceFrame deviceFrameOf(const MetafileFrame& frame) {
    DeviceFrame device;
    device.windowOrg = frame.windowOrg;
    device.windowExt = frame.windowExt;
    device.viewportExt = QPointF(frame.size.width(), frame.size.height());
    device.pixelsPerUnit = frame.pixelsPerUnit;
    return device;
}

// Extents are scaled by num/denom per axis; a zero anywhere leaves them as they are.
QPointF scaled(QPointF extent, U_POINT16 denom, U_POINT16 num) {
    // Multiplying before dividing, in doubles, keeps fractions: an extent of 1000 scaled by 1/3
    // becomes 333.33, and later scalings start from that value. A zero denominator yields 0 here,
    // which the test below turns into no change.
    const double x = denom.x ? extent.x() * num.x / denom.x : 0;
    const double y = denom.y ? extent.y() * num.y / denom.y : 0;
    // One bad axis cancels the change on both, so the extents stay a matching pair. The finiteness
    // test matters because repeated scaling can grow a double without bound. Negative results
    // pass, since a negative extent flips its axis.
    if (x == 0 || y == 0 || !std::isfinite(x) || !std::isfinite(y)) return extent;
    return {x, y};
}

// Built from two corners, so the width is right minus left with no extra pixel: left 10 and right
// 50 give 40. Corners in reverse order give a negative width, which is not normalised here.
QRectF logicalRect(const U_RECT16& r) { return QRectF(QPointF(r.left, r.top), QPointF(r.right, r.bottom)); }

}  // namespace

// The object table gets its full size here, from the header's count held to the cap, and every
// slot starts out both empty and listed as free.
MetafilePlayer::MetafilePlayer(QImage& canvas, const MetafileFrame& frame)
    : frame_(frame), device_(canvas, deviceFrameOf(frame)) {
    objects_.resize(static_cast<std::size_t>(std::min(frame.objectCount, limits::kMaxObjects)));
    // Indices arrive in ascending order, so the end() hint makes each insertion constant time on
    // average, which counts with up to 65535 slots.
    for (std::size_t i = 0; i < objects_.size(); ++i) freeSlots_.insert(freeSlots_.end(), i);
}

// Reads one record at a time and hands it to its handler, in file order, because each handler
// works on the device state left by those before it. Unknown and short records are skipped but
// still count towards the cap and are still charged: a million records at 50 units use 50 million,
// a tenth of kMaxPaintWork.
void MetafilePlayer::play(ByteView file) {
    // Built once, on first use, and the language makes that initialisation thread-safe, which
    // matters as pictures may load on several threads. Types without a row stay null. The cursor
    // masks the type to its low byte, so 256 entries cover every index.
    static const auto table = [] {
        std::array<const RecordKind*, 256> byType{};
        for (const auto& kind : recordKinds()) byType[kind.type] = &kind;
        return byType;
    }();
    RecordCursor cursor(file, frame_.firstRecord);
    for (int played = 0; played < limits::kMaxRecords && !device_.stopped(); ++played) {
        const auto record = cursor.next();
        if (!record || !device_.spend(limits::kWorkPerRecord)) break;
        const RecordKind* kind = table[record->type];
        // This length check covers the fixed part only; the extent of any variable data after it
        // is not checked here.
        if (kind && record->bytes.size() >= kind->minBytes) (this->*kind->play)(*record);
    }
    // Must run however the loop ends, also at the record cap or with the budget spent, so leave
    // the loop with break and not return.
    device_.flushPendingMask();
}

// Offset 6 is the first byte after the head, which is a 4-byte size and a 2-byte function number.
// The colour is stored as the raw 32-bit value.
void MetafilePlayer::setBkColor(const WmfRecord& r) { device_.dc().backgroundColour = r.bytes.u32(6); }
void MetafilePlayer::setTextColor(const WmfRecord& r) { device_.dc().textColour = r.bytes.u32(6); }

void MetafilePlayer::setBkMode(const WmfRecord& r) {
    std::uint16_t mode = 0;
    U_WMRSETBKMODE_get(r.contents(), &mode);
    // An unknown mode keeps the current one. So does the initial 0, should the getter fill nothing
    // in, as it matches neither constant.
    if (mode == U_TRANSPARENT || mode == U_OPAQUE) device_.dc().opaqueBackground = mode == U_OPAQUE;
}

void MetafilePlayer::setMapMode(const WmfRecord& r) {
    std::uint16_t mode = 0;
    U_WMRSETMAPMODE_get(r.contents(), &mode);
    // The range is checked before the cast, so the enum receives only the GDI modes from MM_TEXT
    // (1) to MM_ANISOTROPIC (8).
    if (mode >= U_MM_TEXT && mode <= U_MM_ANISOTROPIC) device_.dc().mapMode = static_cast<MapMode>(mode);
}

void MetafilePlayer::setRop2(const WmfRecord& r) {
    std::uint16_t mode = 0;
    U_WMRSETROP2_get(r.contents(), &mode);
    if (mode >= U_R2_BLACK && mode <= U_R2_WHITE) device_.dc().rop2 = mode;
}

void MetafilePlayer::setPolyFillMode(const WmfRecord& r) {
    std::uint16_t mode = 0;
    U_WMRSETPOLYFILLMODE_get(r.contents(), &mode);
    // Unlike the other modes, an unknown value is not ignored here: anything but U_WINDING
    // switches winding fill off.
    device_.dc().windingFill = mode == U_WINDING;
}

void MetafilePlayer::setTextAlign(const WmfRecord& r) {
    std::uint16_t align = 0;
    U_WMRSETTEXTALIGN_get(r.contents(), &align);
    device_.dc().textAlign = align;
}

void MetafilePlayer::setTextCharExtra(const WmfRecord& r) {
    std::uint16_t extra = 0;
    U_WMRSETTEXTCHAREXTRA_get(r.contents(), &extra);
    // The getter delivers the field unsigned; the cast restores its sign, so 0xFFFE becomes -2 and
    // draws characters closer together.
    device_.dc().textCharExtra = static_cast<std::int16_t>(extra);
}

void MetafilePlayer::setWindowOrg(const WmfRecord& r) {
    U_POINT16 p{};
    U_WMRSETWINDOWORG_get(r.contents(), &p);
    device_.dc().windowOrg = QPointF(p.x, p.y);
}

void MetafilePlayer::setWindowExt(const WmfRecord& r) {
    U_POINT16 p{};
    U_WMRSETWINDOWEXT_get(r.contents(), &p);
    // A zero on either axis drops the whole record, so no extent is ever set to zero from here.
    // Negative extents are accepted.
    if (p.x != 0 && p.y != 0) device_.dc().windowExt = QPointF(p.x, p.y);
}

void MetafilePlayer::setViewportOrg(const WmfRecord& r) {
    U_POINT16 p{};
    U_WMRSETVIEWPORTORG_get(r.contents(), &p);
    device_.dc().viewportOrg = QPointF(p.x, p.y);
}

void MetafilePlayer::setViewportExt(const WmfRecord& r) {
    U_POINT16 p{};
    U_WMRSETVIEWPORTEXT_get(r.contents(), &p);
    if (p.x != 0 && p.y != 0) device_.dc().viewportExt = QPointF(p.x, p.y);
}

void MetafilePlayer::offsetWindowOrg(const WmfRecord& r) {
    U_POINT16 p{};
    U_WMROFFSETWINDOWORG_get(r.contents(), &p);
    // The sum is kept in doubles, so it does not wrap at 16 bits: 30000 moved by 30000 gives
    // 60000.
    device_.dc().windowOrg += QPointF(p.x, p.y);
}

void MetafilePlayer::offsetViewportOrg(const WmfRecord& r) {
    U_POINT16 p{};
    U_WMROFFSETVIEWPORTORG_get(r.contents(), &p);
    device_.dc().viewportOrg += QPointF(p.x, p.y);
}

void MetafilePlayer::scaleWindowExt(const WmfRecord& r) {
    U_POINT16 denom{}, num{};
    U_WMRSCALEWINDOWEXT_get(r.contents(), &denom, &num);
    // Scales the current extent, not the initial one, so successive records compound. The getter
    // gives the denominators first and scaled() takes them in that order; swapping them would turn
    // a halving into a doubling.
    device_.dc().windowExt = scaled(device_.dc().windowExt, denom, num);
}

void MetafilePlayer::scaleViewportExt(const WmfRecord& r) {
    U_POINT16 denom{}, num{};
    U_WMRSCALEVIEWPORTEXT_get(r.contents(), &denom, &num);
    device_.dc().viewportExt = scaled(device_.dc().viewportExt, denom, num);
}

void MetafilePlayer::saveDc(const WmfRecord&) { device_.save(); }

void MetafilePlayer::restoreDc(const WmfRecord& r) {
    std::int16_t level = 0;
    U_WMRRESTOREDC_get(r.contents(), &level);
    // The level is signed because GDI counts a negative one back from the latest save, -1 being
    // that save itself, while a positive one names a saved state. It is passed on unchecked.
    device_.restore(level);
}

void MetafilePlayer::moveTo(const WmfRecord& r) {
    U_POINT16 p{};
    U_WMRMOVETO_get(r.contents(), &p);
    // Kept in logical units as read, with no mapping applied at this point.
    device_.dc().position = QPointF(p.x, p.y);
}

void MetafilePlayer::intersectClipRect(const WmfRecord& r) {
    U_RECT16 rect{};
    U_WMRINTERSECTCLIPRECT_get(r.contents(), &rect);
    // The rectangle goes to the device in logical units, as do the excluded rectangle and the clip
    // offset below.
    device_.intersectClip(logicalRect(rect));
}

void MetafilePlayer::excludeClipRect(const WmfRecord& r) {
    U_RECT16 rect{};
    U_WMREXCLUDECLIPRECT_get(r.contents(), &rect);
    device_.excludeClip(logicalRect(rect));
}

void MetafilePlayer::offsetClipRgn(const WmfRecord& r) {
    U_POINT16 p{};
    U_WMROFFSETCLIPRGN_get(r.contents(), &p);
    device_.offsetClip(QPointF(p.x, p.y));
}

// Regions are not kept; selecting one (or none) leaves the picture unclipped.
void MetafilePlayer::selectClipRegion(const WmfRecord&) { device_.setClip(std::nullopt); }

}  // namespace platform::pictures
