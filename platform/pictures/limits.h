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

// Drawing work of one metafile, in device pixels touched (the clipped bounding box of
// each shape, glyph or blit) plus points; playback stops when it is spent. About half
// a second of painting on a slow machine.
constexpr std::int64_t kMaxPaintWork = 400LL * 1000 * 1000;

}  // namespace platform::pictures::limits
