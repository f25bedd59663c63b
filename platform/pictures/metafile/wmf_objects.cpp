// The object table: every CREATE record takes the lowest free slot (regions and
// bitmaps too, as placeholders, so later indexes still match); SELECTOBJECT copies an
// object into the device context; DELETEOBJECT frees its slot.
#include "wmf_player.h"

#include "platform/pictures/picture_limits.h"

#include <uwmf.h>

#include <algorithm>

namespace platform::pictures {

namespace {

// Decodes the records that create, select, change and delete drawing objects, which later records
// name by table index. Each create function ends in addObject, even when its bitmap could not be
// decoded, because a skipped object would shift the indexes after it. Selecting copies a pen,
// brush or font into the device context, so deleting the table entry does not disturb the one in
// use. Palettes are held through a shared pointer instead, so changes to the selected one also
// show in the table. Pattern tiles draw on an allowance kept by the device.
constexpr std::size_t kFontFields = 18;  // height .. pitch and family, before the face name
constexpr std::size_t kFaceBytes = 32;

// A monochrome Windows 2.x bitmap (the pattern of CREATEPATTERNBRUSH and of
// DIBCREATEPATTERNBRUSH with BS_PATTERN): set bits take the background colour.
QImage monoBitmap16(ByteView bitmap, QColor ink, QColor paper, std::int64_t budget) {
    constexpr std::size_t kBitmap16 = 14;  // type, width, height, bytes per row, planes, bits, pointer
    const int width = bitmap.s16(2), height = bitmap.s16(4), rowBytes = bitmap.s16(6);
    // The test of rowBytes against a positive width also turns away zero and negative row lengths,
    // so the casts to an unsigned size below are sound. A width of 20 needs at least 3 bytes per
    // row.
    if (bitmap.u8(8) != 1 || bitmap.u8(9) != 1 || width <= 0 || height <= 0 || rowBytes * 8 < width ||
        static_cast<std::int64_t>(width) * height > budget ||
        !bitmap.has(kBitmap16, static_cast<std::size_t>(rowBytes) * height))
        return {};
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // The leftmost pixel is the highest bit: x = 10 reads byte 1 of the row with mask
            // 0x20.
            const bool set = bitmap.u8(kBitmap16 + static_cast<std::size_t>(y) * rowBytes + x / 8) & (0x80 >> (x % 8));
            line[x] = (set ? paper : ink).rgb();
        }
    }
    return image;
}

}  // namespace

void MetafilePlayer::addObject(GdiObject object) {
    if (!freeSlots_.empty()) {
        objects_[*freeSlots_.begin()] = std::move(object);
        freeSlots_.erase(freeSlots_.begin());
        return;
    }
    // Some writers count their objects short; the table grows rather than drop one.
    if (objects_.size() < static_cast<std::size_t>(limits::kMaxObjects)) objects_.emplace_back(std::move(object));
}

void MetafilePlayer::createPen(const WmfRecord& r) {
    U_PEN pen{};
    U_WMRCREATEPENINDIRECT_get(r.contents(), &pen);
    // The width is signed, so its word is reinterpreted before widening: 0xFFFF is -1, not 65535.
    // The colour is read from the record directly as one 32-bit value.
    addObject(GdiPen{pen.Style, static_cast<double>(static_cast<std::int16_t>(pen.Widthw[0])), r.bytes.u32(12)});
}

void MetafilePlayer::createBrush(const WmfRecord& r) {
    const char* brush = nullptr;
    U_WMRCREATEBRUSHINDIRECT_get(r.contents(), &brush);
    const ByteView b = r.from(brush);  // LOGBRUSH16: style, colour, hatch
    addObject(GdiBrush{b.u16(0), b.u32(2), b.u16(6), QImage()});
}

void MetafilePlayer::createFont(const WmfRecord& r) {
    const char* font = nullptr;
    U_WMRCREATEFONTINDIRECT_get(r.contents(), &font);
    // LOGFONT16 at fixed offsets. Orientation (byte 6) and the precision and quality bytes (14 to
    // 16) are not carried over; text is turned by the escapement alone.
    const ByteView f = r.from(font);
    GdiFont out;
    out.height = f.s16(0);
    out.width = f.s16(2);
    out.escapement = f.s16(4);
    out.weight = f.s16(8);
    out.italic = f.u8(10) != 0;
    out.underline = f.u8(11) != 0;
    out.strikeOut = f.u8(12) != 0;
    out.charset = f.u8(13);
    out.pitchAndFamily = f.u8(17);
    // The name ends at its first zero byte or at the end of the view, so a name filling all 32
    // bytes needs no terminator.
    const ByteView face = f.sub(kFontFields, kFaceBytes);
    std::size_t length = 0;
    while (length < face.size() && face.u8(length) != 0) ++length;
    out.face = QString::fromLatin1(reinterpret_cast<const char*>(face.data()), static_cast<qsizetype>(length));
    addObject(out);
}

void MetafilePlayer::createPalette(const WmfRecord& r) {
    U_PALETTE palette{};
    const char* entries = nullptr;
    U_WMRCREATEPALETTE_get(r.contents(), &palette, &entries);
    const ByteView e = r.from(entries);
    // The stated count is limited by the bytes present, four per entry: a claim of 256 with 40
    // bytes left gives 10 colours.
    const std::size_t count = std::min<std::size_t>(palette.NumEntries, e.size() / 4);
    auto colours = std::make_shared<std::vector<QRgb>>();
    colours->reserve(count);
    for (std::size_t i = 0; i < count; ++i) colours->push_back(qRgb(e.u8(4 * i), e.u8(4 * i + 1), e.u8(4 * i + 2)));
    addObject(GdiPalette(std::move(colours)));
}

void MetafilePlayer::createPatternBrush(const WmfRecord& r) {
    const ByteView bitmap = r.bytes.sub(6);
    // monoBitmap16 expects the bits right behind the 14-byte header, so the two parts are copied
    // together without the gap.
    constexpr std::size_t kReserved = 18;  // between the bitmap header and its bits
    QByteArray packed(reinterpret_cast<const char*>(bitmap.data()),
                      static_cast<qsizetype>(std::min<std::size_t>(bitmap.size(), 14)));
    const ByteView bits = bitmap.sub(14 + kReserved);
    packed.append(reinterpret_cast<const char*>(bits.data()), static_cast<qsizetype>(bits.size()));
    const DeviceContext& dc = device_.dc();
    QImage tile =
        monoBitmap16(ByteView(packed.constData(), static_cast<std::size_t>(packed.size())),
                     device_.colour(dc.textColour), device_.colour(dc.backgroundColour), device_.patternAllowance());
    // The allowance is read before decoding and charged afterwards, so each pattern leaves less
    // for the next.
    device_.chargePattern(tile);
    addObject(GdiBrush{U_BS_PATTERN, dc.textColour, 0, tile});
}

void MetafilePlayer::createDibPatternBrush(const WmfRecord& r) {
    std::uint16_t style = 0, usage = 0;
    const char* bitmap16 = nullptr;
    const char* dib = nullptr;
    U_WMRDIBCREATEPATTERNBRUSH_get(r.contents(), &style, &usage, &bitmap16, &dib);
    // The style decides which of the two pointers is used, and the same test must pick the decoder
    // below.
    const ByteView data = style == U_BS_PATTERN ? r.from(bitmap16) : r.from(dib);
    const DeviceContext& dc = device_.dc();
    const std::int64_t budget = device_.patternAllowance();
    QImage tile = style == U_BS_PATTERN
                      ? monoBitmap16(data, device_.colour(dc.textColour), device_.colour(dc.backgroundColour), budget)
                      : device_.dibImage(data, usage == U_DIB_PAL_COLORS, budget);
    device_.chargePattern(tile);
    addObject(GdiBrush{U_BS_DIBPATTERNPT, 0, 0, tile});
}

void MetafilePlayer::createPlaceholder(const WmfRecord&) { addObject(GdiPlaceholder{}); }

void MetafilePlayer::selectObject(const WmfRecord& r) {
    std::uint16_t index = 0;
    U_WMRSELECTOBJECT_get(r.contents(), &index);
    // An index past the end or an empty slot leaves the current selection in place.
    if (index >= objects_.size() || !objects_[index]) return;
    // A palette or placeholder matches none of the branches, so selecting one here changes
    // nothing; palettes go through selectPalette.
    std::visit(
        [this](const auto& object) {
            using T = std::decay_t<decltype(object)>;
            if constexpr (std::is_same_v<T, GdiPen>) device_.dc().pen = object;
            if constexpr (std::is_same_v<T, GdiBrush>) device_.dc().brush = object;
            if constexpr (std::is_same_v<T, GdiFont>) device_.dc().font = object;
        },
        *objects_[index]);
}

void MetafilePlayer::selectPalette(const WmfRecord& r) {
    std::uint16_t index = 0;
    U_WMRSELECTPALETTE_get(r.contents(), &index);
    if (index >= objects_.size() || !objects_[index]) return;
    if (const auto* palette = std::get_if<GdiPalette>(&*objects_[index])) device_.dc().palette = *palette;
}

void MetafilePlayer::deleteObject(const WmfRecord& r) {
    std::uint16_t index = 0;
    U_WMRDELETEOBJECT_get(r.contents(), &index);
    // Deleting an empty slot does nothing, so only a slot that held an object is released for
    // reuse.
    if (index < objects_.size() && objects_[index]) {
        objects_[index].reset();
        freeSlots_.insert(index);
    }
}

void MetafilePlayer::setPalEntries(const WmfRecord& r) {
    U_PALETTE palette{};
    const char* entries = nullptr;
    U_WMRSETPALENTRIES_get(r.contents(), &palette, &entries);
    const GdiPalette& selected = device_.dc().palette;
    if (!selected) return;
    const ByteView e = r.from(entries);
    const std::size_t count = std::min<std::size_t>(palette.NumEntries, e.size() / 4);
    // Entries past the palette's end are ignored rather than added: 10 entries from 250 in a
    // palette of 256 change only 250 to 255.
    for (std::size_t i = 0; i < count && palette.Start + i < selected->size(); ++i)
        (*selected)[palette.Start + i] = qRgb(e.u8(4 * i), e.u8(4 * i + 1), e.u8(4 * i + 2));
}

void MetafilePlayer::resizePalette(const WmfRecord& r) {
    std::uint16_t size = 0;
    U_WMRRESIZEPALETTE_get(r.contents(), &size);
    // Growing adds black entries and shrinking cuts the tail. The vector is resized in place, so
    // the table's palette changes with the selected one.
    if (const GdiPalette& selected = device_.dc().palette) selected->resize(size, qRgb(0, 0, 0));
}

}  // namespace platform::pictures
