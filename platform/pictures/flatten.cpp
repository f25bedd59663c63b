// Alpha over the background, row by row, in straight (non-premultiplied) alpha.
#include "flatten.h"

namespace platform::pictures {

QImage flattenOver(const QImage& image, QRgb background) {
    if (!image.hasAlphaChannel()) {
        // An RGB32 picture goes back as it is, sharing its pixels with the input through QImage's
        // implicit sharing.
        if (image.format() == QImage::Format_RGB32) return image;
        return image.convertToFormat(QImage::Format_RGB32);
    }
    // ARGB32 holds straight alpha, which blendOver expects, in one QRgb per pixel, so rows can be
    // read through a cast; premultiplied input has its alpha divided out here.
    QImage straight = image.convertToFormat(QImage::Format_ARGB32);
    if (straight.isNull()) return {};
    QImage out(straight.size(), QImage::Format_RGB32);
    if (out.isNull()) return {};
    for (int y = 0; y < straight.height(); ++y) {
        const auto* src = reinterpret_cast<const QRgb*>(straight.constScanLine(y));
        auto* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < straight.width(); ++x) dst[x] = blendOver(src[x], background);
    }
    return out;
}

}  // namespace platform::pictures
