// Which decoder a file goes to, told from its first bytes alone (never its name).
#pragma once

#include "byte_view.h"

namespace platform::pictures {

enum class PictureKind { Bmp, Metafile, Unknown };

PictureKind pictureKindOf(ByteView head);

}  // namespace platform::pictures
