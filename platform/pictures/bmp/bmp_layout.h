// The header of a BMP file or of a DIB inside a metafile, read into one description
// of where its pixels are and how they are coded. All the format's header variants
// land here: OS/2 1.x and 2.x, Windows 3 (INFO) and its V2 to V5 extensions.
#pragma once

#include "platform/errors/errors.h"
#include "platform/pictures/byte_view.h"

#include <QRgb>
#include <array>
#include <cstddef>
#include <cstdint>
#include <variant>
#include <vector>

namespace platform::pictures {

enum class BmpCoding { Rgb, Bitfields, Rle8, Rle4, Rle24, Jpeg, Png };

struct BmpLayout {
    int width = 0;
    int height = 0;        // rows, always positive
    bool topDown = false;  // first stored row is the top one
    int bitCount = 0;
    BmpCoding coding = BmpCoding::Rgb;
    std::uint32_t compression = 0;         // as the header has it
    std::array<std::uint32_t, 4> masks{};  // red, green, blue, alpha; zero: no such channel
    std::vector<QRgb> palette;             // indexed pictures: the colours the file holds
    std::uint32_t headerSize = 0;          // of the info header, in bytes
    bool bitsOffsetDeclared = false;       // the file header's offset to the pixels was usable
    bool colourTableWhole = false;         // the header's colour count is sane and all of it is there
    std::size_t bitsOffset = 0;            // from the start of the bytes
    std::size_t rowBytes = 0;              // stride of uncompressed rows, 0 when compressed
};

// `head` holds at least the start of the bytes, with the info header at `infoAt`;
// `totalSize` is the size of all of them. `declaredBits` is the file header's offset
// to the pixels (0 for a DIB, whose pixels follow its colour table). Sizes are checked
// against `pixelBudget` before anything is allocated.
std::variant<BmpLayout, errors::Failure> readBmpLayout(ByteView head, std::size_t totalSize, std::size_t infoAt,
                                                       std::uint32_t declaredBits, std::int64_t pixelBudget);

// Whether a DIB's first stored row is its bottom one (the y origin of blits from it).
bool dibRowsBottomUp(ByteView dib);

}  // namespace platform::pictures
