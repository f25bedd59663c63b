// Pictures with transparency become opaque here: every pixel is laid over the
// caller's background colour, and the result is a plain RGB32 picture.
#pragma once

#include <QImage>

namespace platform::pictures {

// Any QImage format in, Format_RGB32 out (a null image when memory runs out).
QImage flattenOver(const QImage& image, QRgb background);

// One straight-alpha pixel over an opaque background.
inline QRgb blendOver(QRgb pixel, QRgb background) {
    const unsigned a = qAlpha(pixel);
    if (a == 255) return pixel | 0xFF000000u;
    const unsigned na = 255 - a;
    auto mix = [&](unsigned s, unsigned d) { return (s * a + d * na + 127) / 255; };
    return qRgb(mix(qRed(pixel), qRed(background)), mix(qGreen(pixel), qGreen(background)),
                mix(qBlue(pixel), qBlue(background)));
}

}  // namespace platform::pictures
