// Size checks and the blank canvas every decoder starts from.
#include "decoded.h"

#include "limits.h"

namespace platform::pictures {

bool fitsPixelBudget(std::int64_t width, std::int64_t height, std::int64_t budget) {
    return width > 0 && height > 0 && width <= limits::kMaxSide && height <= limits::kMaxSide &&
           width * height <= budget;
}

Decoded blankPicture(int width, int height, QRgb background, std::int64_t budget) {
    if (!fitsPixelBudget(width, height, budget)) return Decoded::fail(errors::Failure::PictureTooLarge);
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull()) return Decoded::fail(errors::Failure::PictureTooLarge);
    image.fill(background | 0xFF000000u);
    return {image, std::nullopt};
}

}  // namespace platform::pictures
