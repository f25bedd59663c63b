// Size checks and the blank canvas every decoder starts from.
#include "decoded.h"

#include "platform/pictures/picture_limits.h"

namespace platform::pictures {

// Both limits are inclusive. The sides are checked first, so the product is formed only for sides
// within kMaxSide.
bool fitsPixelBudget(std::int64_t width, std::int64_t height, std::int64_t budget) {
    return width > 0 && height > 0 && width <= limits::kMaxSide && height <= limits::kMaxSide &&
           width * height <= budget;
}

Decoded allocatePicture(int width, int height, std::int64_t budget) {
    if (!fitsPixelBudget(width, height, budget)) return Decoded::fail(errors::Failure::PictureTooLarge);
    QImage image(width, height, QImage::Format_RGB32);
    // QImage reports a failed allocation as a null image, which counts as the same failure as a
    // size over the budget.
    if (image.isNull()) return Decoded::fail(errors::Failure::PictureTooLarge);
    return {image, std::nullopt};
}

QSize DecodeRequest::sizeFor(QSize natural) const {
    if (!size) return natural;
    const QSize wanted = size(natural);
    // A QSize with a zero side is still valid, so isEmpty is needed to turn it down too.
    return wanted.isValid() && !wanted.isEmpty() ? wanted : natural;
}

Decoded scaleTo(Decoded picture, QSize size) {
    if (picture.failure || picture.image.size() == size || size.isEmpty()) return picture;
    if (!fitsPixelBudget(size.width(), size.height(), limits::kMaxPixels))
        return Decoded::fail(errors::Failure::PictureTooLarge);
    QImage scaled = picture.image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (scaled.isNull()) return Decoded::fail(errors::Failure::PictureTooLarge);
    // Smooth scaling may hand back another format, while Decoded promises RGB32.
    if (scaled.format() != QImage::Format_RGB32) scaled = scaled.convertToFormat(QImage::Format_RGB32);
    return {scaled, std::nullopt};
}

Decoded keepPart(Decoded whole, const PartRule& keep) {
    if (whole.failure || !keep) return whole;
    // Cuts the rule's answer to the picture: for one of 100 by 50, a part at x 80 of width 40
    // keeps 20 columns.
    const QRect part = keep(whole.image.size()) & whole.image.rect();
    if (part == whole.image.rect()) return whole;
    // Nothing to keep is not a failure: the caller gets a null image with no failure set.
    if (part.isEmpty()) return {QImage(), std::nullopt};
    QImage kept = whole.image.copy(part);
    if (kept.isNull()) return Decoded::fail(errors::Failure::PictureTooLarge);
    return {kept, std::nullopt};
}

Decoded blankPicture(int width, int height, QRgb background, std::int64_t budget) {
    Decoded picture = allocatePicture(width, height, budget);
    // A failed allocation has no pixels to fill, and its failure is passed on as it is.
    if (!picture.failure) picture.image.fill(background | 0xFF000000u);
    return picture;
}

}  // namespace platform::pictures
