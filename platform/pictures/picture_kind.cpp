// Magic numbers: "BM" for bitmaps; the placeable key, or a plain metafile header
// (memory or disk type, 9-word header, version 1 or 3), for metafiles; an "ftyp" box
// with a HEIF or AVIF brand for those; the start-of-image marker for JPEG.
#include "picture_kind.h"

#include <cstring>
#include <initializer_list>

namespace platform::pictures {

namespace {
bool isHeifBrand(const unsigned char* brand) {
    for (const char* known : {"heic", "heix", "hevc", "hevx", "heim", "heis", "mif1", "msf1", "avif", "avis"})
        if (std::memcmp(brand, known, 4) == 0) return true;
    return false;
}
}  // namespace

PictureKind pictureKindOf(ByteView head) {
    if (head.has(0, 2) && head.u8(0) == 'B' && head.u8(1) == 'M') return PictureKind::Bmp;
    if (head.has(0, 4) && head.u32(0) == 0x9AC6CDD7u) return PictureKind::Metafile;
    if (head.has(0, 6)) {
        const auto type = head.u16(0);
        const auto version = head.u16(4);
        if ((type == 1 || type == 2) && head.u16(2) == 9 && (version == 0x0100 || version == 0x0300))
            return PictureKind::Metafile;
    }
    if (head.has(0, 3) && head.u8(0) == 0xFF && head.u8(1) == 0xD8 && head.u8(2) == 0xFF) return PictureKind::Jpeg;
    if (head.has(4, 8) && std::memcmp(head.data() + 4, "ftyp", 4) == 0 && isHeifBrand(head.data() + 8))
        return PictureKind::Heif;
    return PictureKind::Other;
}

}  // namespace platform::pictures
