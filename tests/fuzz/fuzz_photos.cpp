// Any bytes as a photo, through the loader with every format let in: our JPEG
// decoder, the HEIC helper (when built beside it) and Qt's plugins, each at its
// natural size, in part, and asked for a small screen's size (the reduced decoding
// and the scaling), all read by content.
#include "platform/pictures/picture_loader.h"

#include <QSize>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace platform::pictures;
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    LoadRequest request;
    request.formats = Formats::All;
    // Natural size whole, natural size with only its middle kept (JPEG decodes just that
    // part), and reduced to a small screen.
    for (int pass = 0; pass < 3; ++pass) {
        if (pass == 1) request.keep = [](QSize natural) { return QRect(QPoint(natural.width() / 3, natural.height() / 3), natural / 3); };
        if (pass == 2) request.size = [](QSize natural) { return natural.scaled(QSize(320, 200), Qt::KeepAspectRatio); };
        const LoadResult loaded = decodePicture(bytes, request);
        // A part that misses the picture is an empty picture.
        if (loaded.error == platform::errors::Code::None && !loaded.image.isNull() &&
            loaded.image.format() != QImage::Format_RGB32)
            __builtin_trap();
    }
    return 0;
}
