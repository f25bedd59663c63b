// Magic numbers: "BM" for bitmaps; the placeable key, or a plain metafile header
// (memory or disk type, 9-word header, version 1 or 3), for metafiles.
#include "picture_kind.h"

namespace platform::pictures {

PictureKind pictureKindOf(ByteView head) {
    if (head.has(0, 2) && head.u8(0) == 'B' && head.u8(1) == 'M') return PictureKind::Bmp;
    if (head.has(0, 4) && head.u32(0) == 0x9AC6CDD7u) return PictureKind::Metafile;
    if (head.has(0, 6)) {
        const auto type = head.u16(0);
        const auto version = head.u16(4);
        if ((type == 1 || type == 2) && head.u16(2) == 9 && (version == 0x0100 || version == 0x0300))
            return PictureKind::Metafile;
    }
    return PictureKind::Unknown;
}

}  // namespace platform::pictures
