// JPEG through libjpeg-turbo, read in chunks and decoded at the smallest DCT scale of
// eighths that still covers the requested size, each decoded row averaged into the
// requested picture as it comes: memory follows the size shown, not the photo. The
// EXIF orientation turns the result upright; a file cut short in its pixels shows
// what it holds, one cut in its header is damaged.
#pragma once

#include "decoded.h"

#include <QIODevice>

namespace platform::pictures {

Decoded decodeJpeg(QIODevice& device, const DecodeRequest& request);

}  // namespace platform::pictures
