// An enhanced metafile carried inside a Windows metafile. Programs that convert an
// EMF down to a WMF (Windows itself, office suites) embed the original in MFCOMMENT
// escapes signed "WMFC", so that it can be recovered whole; the WMF records beside it
// are an approximation (curves flattened, strokes turned into polygons).
#pragma once

#include "platform/pictures/byte_view.h"

#include <QByteArray>
#include <optional>

namespace platform::pictures {

// The embedded EMF, only when every piece of it is there and consistent.
std::optional<QByteArray> embeddedEnhancedMetafile(ByteView wmf, std::size_t firstRecord);

}  // namespace platform::pictures
