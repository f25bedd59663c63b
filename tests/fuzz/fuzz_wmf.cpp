// Any bytes as a Windows metafile, played over a white background.
#include "platform/pictures/metafile/wmf_renderer.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace platform::pictures;
    const Decoded decoded = renderMetafile(ByteView(data, size), qRgb(255, 255, 255));
    if (!decoded.failure && decoded.image.format() != QImage::Format_RGB32) __builtin_trap();
    return 0;
}
