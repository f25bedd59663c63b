// The slide's line of text, printed over the picture on a show surface.
#pragma once

#include "saver/show/print_surface.h"

#include <QStringList>

namespace morlo::show {

// record: text, font name, colour value, size in points, position, left, top.
// A step that fails (an unusable font or colour) is skipped and the next runs.
void DrawOverlay(PrintSurface& surface, const QStringList& record, bool shadows);

}  // namespace morlo::show
