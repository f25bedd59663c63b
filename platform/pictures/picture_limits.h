// Every bound the picture decoders hold a file to, in one place: what a picture may
// cost in memory and in work before it is refused or cut short.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform::pictures::limits {

// A picture larger than this on either side, or with more pixels in all, is refused
// before anything is allocated.
constexpr int kMaxSide = 16384;
constexpr std::int64_t kMaxPixels = 64LL * 1024 * 1024;  // 256 MiB as 32-bit pixels

// Files are read whole; a metafile larger than this is refused.
constexpr std::int64_t kMaxMetafileBytes = 64LL * 1024 * 1024;

// Metafile playback. Records past the cap are not played; objects past the table's
// size are not created; DIBs inside a record are held to a smaller picture budget.
constexpr int kMaxRecords = 1'000'000;
constexpr int kMaxObjects = 65535;
constexpr int kMaxSavedStates = 1024;
constexpr int kMaxTextLength = 1024;
constexpr std::uint32_t kMaxClipRectangles = 1024;
constexpr std::int64_t kMaxDibPixels = 16LL * 1024 * 1024;
constexpr std::int64_t kMaxPatternPixels = 256LL * 256;

// Drawing work of one metafile, in units of about a nanosecond of painting on a
// desktop machine; playback stops when it is spent, so that no metafile keeps the
// loader busy for as long as a second. What each thing costs was measured on the
// worst cases of each kind (tiny shapes, self-crossing polygons, glyphs, bitmaps).
constexpr std::int64_t kMaxPaintWork = 500LL * 1000 * 1000;
constexpr std::int64_t kWorkPerRecord = 50;
constexpr std::int64_t kWorkPerDrawing = 4000;
constexpr std::int64_t kWorkPerPoint = 5000;
constexpr std::int64_t kPixelsPerWork = 1;  // filled device pixels per unit
constexpr std::int64_t kWorkPerGlyph = 2000;
constexpr std::int64_t kWorkPerBitmapPixel = 4;  // decoded, scaled and drawn
constexpr std::int64_t kWorkPerClipRectangle = 200;

}  // namespace platform::pictures::limits
