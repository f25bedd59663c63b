// Every other format Qt's image plugins read (JPEG, PNG, GIF's first frame, WebP,
// TIFF ...), told by the content. The picture is turned upright by its EXIF
// orientation and decoded at the requested size where the plugin can (JPEG scales
// while it decodes); the size in the header is judged before anything is allocated.
#pragma once

#include "decoded.h"

#include <QIODevice>

namespace platform::pictures {

Decoded decodeWithQt(QIODevice& device, const DecodeRequest& request);

}  // namespace platform::pictures
