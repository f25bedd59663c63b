#include "qt_decoder.h"

#include "flatten.h"
#include "platform/pictures/picture_limits.h"

#include <QImageReader>

namespace platform::pictures {

namespace {

using errors::Failure;

bool turnsSideways(QImageIOHandler::Transformations t) { return t.testFlag(QImageIOHandler::TransformationRotate90); }

}  // namespace

Decoded decodeWithQt(QIODevice& device, const DecodeRequest& request) {
    QImageReader reader(&device);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    if (!reader.canRead()) return Decoded::fail(Failure::NotAPicture);
    const QSize stored = reader.size();
    if (stored.isValid() && !fitsPixelBudget(stored.width(), stored.height(), limits::kMaxPixels))
        return Decoded::fail(Failure::PictureTooLarge);
    // The reader scales before it turns the picture, so the size asked of it is in the
    // file's own orientation.
    const bool sideways = turnsSideways(reader.transformation());
    QSize delivered;
    if (stored.isValid()) {
        const QSize upright = sideways ? stored.transposed() : stored;
        delivered = request.sizeFor(upright);
        if (delivered != upright) reader.setScaledSize(sideways ? delivered.transposed() : delivered);
    }
    QImage image;
    // A format the plugins know whose header or pixels cannot be read is damaged. A
    // JPEG cut short in its pixels reads, its missing rows grey, as other viewers show it.
    if (!reader.read(&image) || image.isNull()) return Decoded::fail(Failure::DamagedPicture);
    if (request.cancelled()) return Decoded::fail(Failure::DamagedPicture);
    QImage opaque = flattenOver(image, request.background);
    image = QImage();
    if (opaque.isNull()) return Decoded::fail(Failure::PictureTooLarge);
    // A plugin that ignored the size, or a file whose header told none.
    if (!delivered.isValid()) delivered = request.sizeFor(opaque.size());
    Decoded sized = scaleTo({opaque, std::nullopt}, delivered);
    return keepPart(std::move(sized), request.keep);
}

}  // namespace platform::pictures
