// HEIC and AVIF through libheif: the primary image, turned as its file says, laid
// over the background where it has alpha, then brought to the requested size (the
// format cannot decode at a reduced size).
#pragma once

#include "byte_view.h"
#include "decoded.h"

namespace platform::pictures {

Decoded decodeHeif(ByteView file, const DecodeRequest& request);

}  // namespace platform::pictures
