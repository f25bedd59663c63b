// The object table of an enhanced metafile: CREATE records name their slot; the stock
// objects (white brush, black pen, system font...) are selected by number.
#include "emf_player.h"

#include "platform/pictures/picture_limits.h"

#include <uemf.h>

namespace platform::pictures {

namespace {

// Turns CREATE records into pens, brushes, fonts and palettes kept in objects_, and copies them
// from there into the device context when a select record names their slot. The create handlers
// finish in putObject, and lookups of stored objects go through objectAt. Pens, brushes and fonts
// are selected by value, so emptying a slot later does not disturb what is selected. A palette is
// a shared pointer to its colours, so edits to a stored palette also show in the selected one.
constexpr std::size_t kLogFontAt = 12;
// Five 32-bit fields and eight single bytes precede the name in a LOGFONT: 20 + 8 = 28, so the
// face starts at byte 40 of the record.
constexpr std::size_t kFaceAt = kLogFontAt + 28;
constexpr std::size_t kFaceChars = 32;

GdiBrush solidBrush(ColorRef colour) { return GdiBrush{U_BS_SOLID, colour, 0, QImage()}; }

// The case labels include the stock bit, so the index is passed here unmasked. An unknown number
// gives nullopt, and selectObject then leaves the device context as it is.
std::optional<GdiObject> stockObject(std::uint32_t index) {
    GdiFont font;
    switch (index) {
        case U_WHITE_BRUSH:
            return solidBrush(0xFFFFFF);
        case U_LTGRAY_BRUSH:
            return solidBrush(0xC0C0C0);
        case U_GRAY_BRUSH:
            return solidBrush(0x808080);
        case U_DKGRAY_BRUSH:
            return solidBrush(0x404040);
        case U_BLACK_BRUSH:
            return solidBrush(0);
        case U_NULL_BRUSH:
            return GdiBrush{U_BS_NULL, 0, 0, QImage()};
        case U_WHITE_PEN:
            return GdiPen{U_PS_SOLID, 0, 0xFFFFFF};
        case U_BLACK_PEN:
            return GdiPen{U_PS_SOLID, 0, 0};
        case U_NULL_PEN:
            return GdiPen{U_PS_NULL, 0, 0};
        case U_OEM_FIXED_FONT:
        case U_ANSI_FIXED_FONT:
        case U_SYSTEM_FIXED_FONT:
            font.face = QStringLiteral("Courier");
            return font;
        case U_ANSI_VAR_FONT:
        case U_DEFAULT_GUI_FONT:
            font.face = QStringLiteral("MS Sans Serif");
            return font;
        case U_SYSTEM_FONT:
        case U_DEVICE_DEFAULT_FONT:
            return font;
        case U_DEFAULT_PALETTE:
            return GdiPalette();
        default:
            return std::nullopt;
    }
}

}  // namespace

// The pointer goes straight into objects_, so it must not be kept across putObject, which may
// reallocate the table.
GdiObject* EnhancedPlayer::objectAt(std::uint32_t index) {
    if (index >= objects_.size() || !objects_[index]) return nullptr;
    return &*objects_[index];
}

// Slot 0 stands for the metafile itself; writers that count their handles short get
// a table grown to the index.
void EnhancedPlayer::putObject(std::uint32_t index, GdiObject object) {
    // The upper bound also limits the resize below, so a huge index in a record cannot make the
    // table huge.
    if (index == 0 || index >= static_cast<std::uint32_t>(limits::kMaxObjects)) return;
    if (index >= objects_.size()) objects_.resize(index + 1);
    objects_[index] = std::move(object);
}

void EnhancedPlayer::createPen(const Record& r) {
    // The width is a point; its y at byte 20 is not read, which is why the colour comes from 24.
    putObject(r.u32(8), GdiPen{static_cast<int>(r.u32(12)), static_cast<double>(r.s32(16)), r.u32(24)});
}

// Cosmetic pens are one pixel wide whatever their width says.
void EnhancedPlayer::extCreatePen(const Record& r) {
    const std::uint32_t style = r.u32(28);
    const bool geometric = (style & U_PS_TYPE_MASK) == U_PS_GEOMETRIC;
    const std::uint32_t brushStyle = r.u32(36);
    GdiPen pen{static_cast<int>(style), geometric ? static_cast<double>(r.u32(32)) : 0.0, r.u32(40)};
    // A pen with a null brush draws nothing, so only the line style bits are replaced and the
    // type, cap and join bits stay: 0x10001 becomes 0x10005.
    if (brushStyle == U_BS_NULL) pen.style = (pen.style & ~U_PS_STYLE_MASK) | U_PS_NULL;
    putObject(r.u32(8), pen);
}

void EnhancedPlayer::createBrush(const Record& r) {
    putObject(r.u32(8), GdiBrush{static_cast<int>(r.u32(12)), r.u32(16), static_cast<int>(r.u32(20)), QImage()});
}

void EnhancedPlayer::createDibPatternBrush(const Record& r) {
    const QImage tile = recordBitmap(r, 16, r.u32(12) == U_DIB_PAL_COLORS);
    // The product is taken in 64 bits, since two int sides could overflow. A tile over the
    // allowance still makes a brush, with an empty image, so that the slot is filled.
    const bool fits = static_cast<std::int64_t>(tile.width()) * tile.height() <= device_.patternAllowance();
    if (fits) device_.chargePattern(tile);
    putObject(r.u32(8), GdiBrush{U_BS_DIBPATTERNPT, 0, 0, fits ? tile : QImage()});
}

void EnhancedPlayer::createFont(const Record& r) {
    GdiFont font;
    font.height = r.s32(kLogFontAt);
    font.width = r.s32(kLogFontAt + 4);
    font.escapement = r.s32(kLogFontAt + 8);
    font.weight = r.s32(kLogFontAt + 16);
    font.italic = r.bytes.u8(kLogFontAt + 20) != 0;
    font.underline = r.bytes.u8(kLogFontAt + 21) != 0;
    font.strikeOut = r.bytes.u8(kLogFontAt + 22) != 0;
    font.charset = r.bytes.u8(kLogFontAt + 23);
    font.pitchAndFamily = r.bytes.u8(kLogFontAt + 27);
    // Characters are appended below, so any default face has to go first.
    font.face.clear();
    // A name that fills all 32 units has no terminator, hence the fixed bound.
    for (std::size_t i = 0; i < kFaceChars; ++i) {
        const char16_t c = r.bytes.u16(kFaceAt + 2 * i);
        if (c == 0) break;
        font.face.append(QChar(c));
    }
    putObject(r.u32(8), font);
}

void EnhancedPlayer::createPalette(const Record& r) {
    constexpr std::size_t kEntriesAt = 16;
    // The stated count is cut to what the bytes hold: a 36-byte record gives at most (36 - 16) / 4
    // = 5 colours. The unsigned subtraction needs a record of at least 16 bytes.
    const std::size_t count = std::min<std::size_t>(r.bytes.u16(14), (r.bytes.size() - kEntriesAt) / 4);
    auto colours = std::make_shared<std::vector<QRgb>>();
    colours->reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = kEntriesAt + 4 * i;
        colours->push_back(qRgb(r.bytes.u8(at), r.bytes.u8(at + 1), r.bytes.u8(at + 2)));
    }
    putObject(r.u32(8), GdiPalette(std::move(colours)));
}

void EnhancedPlayer::selectObject(const Record& r) {
    const std::uint32_t index = r.u32(8);
    // Declared out here because object may point into it until the visit is over.
    std::optional<GdiObject> stock;
    GdiObject* object = nullptr;
    if (index & U_STOCK_OBJECT) {
        stock = stockObject(index);
        if (stock) object = &*stock;
    } else {
        object = objectAt(index);
    }
    if (!object) return;
    // There is no branch for palettes: they become current only through selectPalette.
    std::visit(
        [this](const auto& o) {
            using T = std::decay_t<decltype(o)>;
            if constexpr (std::is_same_v<T, GdiPen>) device_.dc().pen = o;
            if constexpr (std::is_same_v<T, GdiBrush>) device_.dc().brush = o;
            if constexpr (std::is_same_v<T, GdiFont>) device_.dc().font = o;
        },
        *object);
}

void EnhancedPlayer::selectPalette(const Record& r) {
    const std::uint32_t index = r.u32(8);
    if (index == U_DEFAULT_PALETTE) {
        device_.dc().palette = GdiPalette();
        return;
    }
    if (GdiObject* object = objectAt(index))
        if (const auto* palette = std::get_if<GdiPalette>(object)) device_.dc().palette = *palette;
}

void EnhancedPlayer::deleteObject(const Record& r) {
    const std::uint32_t index = r.u32(8);
    if (index < objects_.size()) objects_[index].reset();
}

void EnhancedPlayer::setPaletteEntries(const Record& r) {
    GdiObject* object = objectAt(r.u32(8));
    const GdiPalette* palette = object ? std::get_if<GdiPalette>(object) : nullptr;
    if (!palette || !*palette) return;
    constexpr std::size_t kEntriesAt = 20;
    const std::uint32_t start = r.u32(12);
    // The count is limited by the record here and by the palette in the loop: with 16 colours,
    // start 14 and count 4, only entries 14 and 15 change.
    const std::size_t count = std::min<std::size_t>(r.u32(16), (r.bytes.size() - kEntriesAt) / 4);
    for (std::size_t i = 0; i < count && start + i < (*palette)->size(); ++i) {
        const std::size_t at = kEntriesAt + 4 * i;
        (**palette)[start + i] = qRgb(r.bytes.u8(at), r.bytes.u8(at + 1), r.bytes.u8(at + 2));
    }
}

void EnhancedPlayer::resizePalette(const Record& r) {
    GdiObject* object = objectAt(r.u32(8));
    const GdiPalette* palette = object ? std::get_if<GdiPalette>(object) : nullptr;
    // Growth is capped at 65536 entries; new ones are black and existing ones keep their colours.
    if (palette && *palette) (*palette)->resize(std::min<std::uint32_t>(r.u32(12), 65536), qRgb(0, 0, 0));
}

}  // namespace platform::pictures
