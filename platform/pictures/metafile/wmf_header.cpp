// The placeable and standard headers' fields, and the size rule of wmf_header.h.
#include "wmf_header.h"

#include "platform/pictures/decoded.h"
#include "wmf_records.h"

#include <uwmf.h>

#include <cmath>
#include <cstdlib>
#include <optional>

namespace platform::pictures {

namespace {

using errors::Failure;

// Works out the picture's natural size, its starting window and the place of the first record from
// the headers. readMetafileFrame finds the standard header behind an optional placeable one and
// takes the window from the bounding box; if that is absent or flat, firstWindowExtent searches
// the records instead. The pixel budget is checked last, once the size is known.
constexpr double kScreenDpi = 96.0;
constexpr int kDefaultUnitsPerInch = 1440;

// Records that are too short or have a zero extent are passed over and the search goes on. The
// result keeps its signs; the caller drops them.
std::optional<QPointF> firstWindowExtent(ByteView file, std::size_t firstRecord) {
    RecordCursor cursor(file, firstRecord);
    while (const auto record = cursor.next()) {
        if (record->type != U_WMR_SETWINDOWEXT) continue;
        U_POINT16 extent{};
        if (record->bytes.size() < U_SIZE_WMRSETWINDOWEXT || !U_WMRSETWINDOWEXT_get(record->contents(), &extent))
            continue;
        if (extent.x != 0 && extent.y != 0) return QPointF(extent.x, extent.y);
    }
    return std::nullopt;
}

// Never below one pixel: at 1440 units per inch, 1440 units give 96, and 3 units round to 0 but
// return 1.
int pixels(double units, double perInch) {
    return std::max(1, static_cast<int>(std::lround(units * kScreenDpi / perInch)));
}

}  // namespace

std::variant<MetafileFrame, Failure> readMetafileFrame(ByteView file, std::int64_t pixelBudget) {
    // Read here rather than with wmfheader_get, whose bounds check counts the placeable
    // header twice and so refuses small placeable files.
    const bool isPlaceable = file.u32(0) == 0x9AC6CDD7u;
    const std::size_t headerAt = isPlaceable ? U_SIZE_WMRPLACEABLE : 0;
    if (!file.has(headerAt, U_SIZE_WMRHEADER)) return Failure::DamagedPicture;
    const unsigned type = file.u16(headerAt);
    const unsigned headerWords = file.u16(headerAt + 2);
    if ((type != 1 && type != 2) || headerWords < U_SIZE_WMRHEADER / 2) return Failure::DamagedPicture;

    MetafileFrame frame;
    // The header gives its length in 16-bit words: 9 words behind a 22-byte placeable header put
    // the first record at byte 40.
    frame.firstRecord = headerAt + 2u * headerWords;
    frame.objectCount = file.u16(headerAt + 10);

    const unsigned unitsPerInch = file.u16(14);
    const double perInch = isPlaceable && unitsPerInch != 0 ? unitsPerInch : kDefaultUnitsPerInch;
    // These offsets belong to the placeable header; without one they hold unrelated data, so
    // isPlaceable must be tested before the values are used.
    const int left = file.s16(6), top = file.s16(8), right = file.s16(10), bottom = file.s16(12);
    if (isPlaceable && right != left && bottom != top) {
        frame.windowOrg = QPointF(std::min(left, right), std::min(top, bottom));
        frame.windowExt = QPointF(std::abs(right - left), std::abs(bottom - top));
        frame.size = QSize(pixels(frame.windowExt.x(), perInch), pixels(frame.windowExt.y(), perInch));
    } else {
        const auto extent = firstWindowExtent(file, frame.firstRecord);
        if (!extent) return Failure::DamagedPicture;
        frame.windowExt = QPointF(std::abs(extent->x()), std::abs(extent->y()));
        // Passing the screen resolution makes pixels() return the units unchanged.
        const double scale = isPlaceable ? perInch : kScreenDpi;
        frame.size = QSize(pixels(frame.windowExt.x(), scale), pixels(frame.windowExt.y(), scale));
    }
    frame.pixelsPerUnit = frame.size.width() / frame.windowExt.x();
    if (!fitsPixelBudget(frame.size.width(), frame.size.height(), pixelBudget)) return Failure::PictureTooLarge;
    return frame;
}

}  // namespace platform::pictures
