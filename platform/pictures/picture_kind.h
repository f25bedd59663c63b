// Which decoder a file goes to, told from its first bytes alone (never its name).
#pragma once

#include "byte_view.h"

namespace platform::pictures {

// Heif: an ISO media file whose brand is HEIC, HEIF or AVIF. Other: none of ours,
// which Qt's image plugins may still read.
enum class PictureKind { Bmp, Metafile, Jpeg, Heif, Other };

PictureKind pictureKindOf(ByteView head);

}  // namespace platform::pictures
