// How the setup's thumbnails load a picture: by the picture rule, over the dialogs'
// grey, and a photo larger than any thumbnail decoded at a thumbnail's size (a large
// JPEG then costs a fraction of its full decoding); classic pictures as they are.
#pragma once

#include "platform/forms/colours.h"
#include "platform/pictures/picture_loader.h"
#include "saver/core/picture_options.h"
#include "saver/core/slide_rules.h"

#include <algorithm>

namespace morlo::setup {

// Wide enough for every thumbnail box, twice over.
inline constexpr int kThumbnailDecodeWidth = 400;

inline platform::pictures::LoadRequest thumbnailRequest(const morlo::core::PictureOptions& options) {
    platform::pictures::LoadRequest request;
    request.formats = morlo::core::pictureFormats(options);
    request.background = platform::forms::kDialogGrey.rgb();
    if (request.formats == platform::pictures::Formats::All)
        request.size = [](QSize natural) {
            if (natural.width() <= kThumbnailDecodeWidth) return natural;
            return QSize(kThumbnailDecodeWidth,
                         std::max(1, morlo::core::scaledHeight(kThumbnailDecodeWidth, natural)));
        };
    return request;
}

}  // namespace morlo::setup
