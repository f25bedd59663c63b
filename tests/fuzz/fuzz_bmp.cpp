// Any bytes as a BMP file, through the routing layer (Qt's reader or ours) and, for
// the same bytes, through our decoder alone.
#include "platform/pictures/bmp/bmp_decoder.h"

#include <QBuffer>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace platform::pictures;
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (const BmpRoute route : {BmpRoute::Auto, BmpRoute::OwnOnly}) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        const Decoded decoded = decodeBmp(buffer, qRgb(0, 0, 0), route);
        if (!decoded.failure && decoded.image.format() != QImage::Format_RGB32) __builtin_trap();
    }
    decodeDib(ByteView(data, size), 1 << 20);
    return 0;
}
