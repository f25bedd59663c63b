// Our own decoding of BMP pixel data, for every depth and coding the format has:
// rows of 1 to 32 bits per pixel, colour masks with or without alpha, and RLE.
#pragma once

#include "bmp_layout.h"
#include "platform/pictures/byte_view.h"

#include <QImage>
#include <QRect>

namespace platform::pictures {

// `canvas` is RGB32 of the layout's size; every one of its pixels is set. Pixels the
// data leave out (RLE skips, a stream that ends early) get the background colour.
void decodeBmpRows(const BmpLayout& layout, ByteView bytes, QImage& canvas, QRgb background);

// Uncompressed rows only: the rectangle `part` of the picture (rows counted from the
// top) into `canvas`, which has part's size. `rows` is where stored row `firstStored`
// starts; the rows the part needs follow it.
void decodeBmpRowsPart(const BmpLayout& layout, const unsigned char* rows, int firstStored, QRect part,
                       QImage& canvas, QRgb background);
void decodeBmpRle(const BmpLayout& layout, ByteView bytes, QImage& canvas, QRgb background);

}  // namespace platform::pictures
