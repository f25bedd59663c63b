// Any bytes as a photo, through the loader with every format let in: our JPEG
// decoder, libheif and Qt's plugins, each at its natural size and asked for a
// screen's size (the reduced decoding and the scaling), all read by content.
#include "platform/pictures/picture_loader.h"

#include <QSize>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace platform::pictures;
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    LoadRequest request;
    request.formats = Formats::All;
    for (const bool sized : {false, true}) {
        if (sized) request.size = [](QSize natural) { return natural.scaled(QSize(320, 200), Qt::KeepAspectRatio); };
        const LoadResult loaded = DecodePicture(bytes, request);
        if (loaded.error == platform::errors::Code::None && loaded.image.format() != QImage::Format_RGB32) __builtin_trap();
    }
    return 0;
}
