// Header fields through libuemf's wmfheader_get; the size rule of the header file.
#include "wmf_header.h"

#include "decoded.h"
#include "wmf_records.h"

#include <uwmf.h>

#include <cmath>
#include <cstdlib>
#include <optional>

namespace platform::pictures {

namespace {

using errors::Failure;

constexpr double kScreenDpi = 96.0;
// Stands in when a placeable header gives zero units per inch, so that 2880 units make two inches,
// or 192 pixels.
constexpr int kDefaultUnitsPerInch = 1440;

// Records too short for their fields and extents with a zero side are passed over; the search goes
// on to the first usable one, as the caller divides by the width.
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

// 1000 units at 1000 per inch give 96 pixels. A single unit at 1440 per inch would round to 0 and
// is raised to 1, so that no picture has an empty side.
int pixels(double units, double perInch) { return std::max(1, static_cast<int>(std::lround(units * kScreenDpi / perInch))); }

}  // namespace

std::variant<MetafileFrame, Failure> readMetafileFrame(ByteView file, std::int64_t pixelBudget) {
    U_WMRPLACEABLE placeable{};
    U_WMRHEADER header{};
    const char* contents = reinterpret_cast<const char*>(file.data());
    if (!file.has(0, U_SIZE_WMRHEADER + 1)) return Failure::DamagedPicture;
    const int headerBytes = wmfheader_get(contents, contents + file.size(), &placeable, &header);
    const bool isPlaceable = placeable.Key == 0x9AC6CDD7u;
    const std::size_t headerAt = isPlaceable ? U_SIZE_WMRPLACEABLE : 0;
    // A header shorter than nine words would put the first record inside the header itself.
    if (headerBytes <= 0 || (header.iType != 1 && header.iType != 2) || header.Size16w < 9)
        return Failure::DamagedPicture;

    MetafileFrame frame;
    // The header counts its size in 16-bit words: nine words after a 22-byte placeable header put
    // the first record at byte 40.
    frame.firstRecord = headerAt + 2u * header.Size16w;
    frame.objectCount = header.nObjects;

    const double perInch = isPlaceable && placeable.Inch != 0 ? placeable.Inch : kDefaultUnitsPerInch;
    const int left = placeable.Dst.left, top = placeable.Dst.top;
    const int right = placeable.Dst.right, bottom = placeable.Dst.bottom;
    // The corners may come in either order, hence the minimum and the absolute differences.
    if (isPlaceable && right != left && bottom != top) {
        frame.windowOrg = QPointF(std::min(left, right), std::min(top, bottom));
        frame.windowExt = QPointF(std::abs(right - left), std::abs(bottom - top));
        frame.size = QSize(pixels(frame.windowExt.x(), perInch), pixels(frame.windowExt.y(), perInch));
    } else {
        const auto extent = firstWindowExtent(file, frame.firstRecord);
        if (!extent) return Failure::DamagedPicture;
        frame.windowExt = QPointF(std::abs(extent->x()), std::abs(extent->y()));
        // Without a placeable header one unit becomes one pixel, so an extent of 640 by 480 gives
        // a picture of that size.
        const double scale = isPlaceable ? perInch : kScreenDpi;
        frame.size = QSize(pixels(frame.windowExt.x(), scale), pixels(frame.windowExt.y(), scale));
    }
    // Both branches leave a nonzero width here. 1000 units shown as 96 pixels give 0.096, which
    // the Text map mode uses on both axes.
    frame.pixelsPerUnit = frame.size.width() / frame.windowExt.x();
    if (!fitsPixelBudget(frame.size.width(), frame.size.height(), pixelBudget)) return Failure::PictureTooLarge;
    return frame;
}

}  // namespace platform::pictures
