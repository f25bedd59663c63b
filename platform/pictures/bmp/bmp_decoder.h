// BMP files and DIBs to opaque pictures. Qt's BMP reader decodes the variants it reads
// well (Windows and OS/2 1.x headers, 1, 4, 8, 24 and 32 bits, uncompressed or with
// colour masks, with a whole colour table); our own decoder takes the rest: OS/2 2.x
// headers, 2-bit and 16-bit pixels, RLE (whose skipped pixels must show the
// background), alpha masks, embedded PNG and JPEG, and every DIB inside a metafile.
// Our header check runs first in all cases, so size limits and cut-off files are
// judged the same way whichever decoder follows.
#pragma once

#include "platform/pictures/byte_view.h"
#include "platform/pictures/decoded.h"

#include <QIODevice>

namespace platform::pictures {

enum class BmpRoute {
    Auto,    // Qt where it reads the variant well, ours elsewhere
    OwnOnly  // always ours (tests hold it to the same references)
};

// The device holds a whole BMP file, positioned at its start. Only the part of the
// picture that `keep` names (given the natural size) is decoded; without a rule, all.
Decoded decodeBmp(QIODevice& device, QRgb background, BmpRoute route = BmpRoute::Auto, const PartRule& keep = {});

// A packed DIB (info header, colour table, pixels) as metafile records carry it; the
// pixels follow the colour table unless `bitsOffset` says where they are. Alpha is
// ignored, as the blits that draw these ignore it.
Decoded decodeDib(ByteView dib, std::int64_t pixelBudget, std::uint32_t bitsOffset = 0);

}  // namespace platform::pictures
