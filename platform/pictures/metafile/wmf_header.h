// A metafile's headers and its natural size. A placeable metafile is as large as its
// bounding box at 96 dots per inch (the box is in the header's units per inch, 1440
// when the header says 0). A metafile without that header is as large as its first
// window extent, one logical unit to a pixel; with neither it has no size and is
// refused as damaged.
#pragma once

#include "platform/errors/errors.h"
#include "platform/pictures/byte_view.h"

#include <QPointF>
#include <QSize>
#include <cstddef>
#include <variant>

namespace platform::pictures {

struct MetafileFrame {
    QSize size;                // the natural size in pixels
    QPointF windowOrg;         // the logical rectangle the picture shows before any
    QPointF windowExt;         //   record changes the window
    double pixelsPerUnit = 1;  // device pixels per logical unit in MM_TEXT
    std::size_t firstRecord = 0;
    int objectCount = 0;  // size of the object table the header asks for
};

std::variant<MetafileFrame, errors::Failure> readMetafileFrame(ByteView file, std::int64_t pixelBudget);

}  // namespace platform::pictures
