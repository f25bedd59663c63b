// Windows metafiles (".WMF", placeable or not) to opaque pictures at their natural
// size, drawn over the caller's background colour. A metafile that carries its
// enhanced original whole is drawn from that, as the more faithful of the two.
#pragma once

#include "platform/pictures/byte_view.h"
#include "platform/pictures/decoded.h"

namespace platform::pictures {

Decoded renderMetafile(ByteView file, QRgb background);

}  // namespace platform::pictures
