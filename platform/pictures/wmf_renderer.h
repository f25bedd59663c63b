// Windows metafiles (".WMF", placeable or not) to opaque pictures at their natural
// size, drawn over the caller's background colour.
#pragma once

#include "byte_view.h"
#include "decoded.h"

namespace platform::pictures {

Decoded renderMetafile(ByteView file, QRgb background);

}  // namespace platform::pictures
