// The off-screen partner of the show window: the composition surface, on which the
// next slide is assembled, and the picture holder, which takes the picture file at
// its natural size. Being surfaces in memory, they are always current.
#pragma once

#include "platform/draw/draw.h"
#include "platform/errors/errors.h"
#include "saver/show/print_surface.h"

#include <QString>

namespace morlo::show {

class frmOS {
public:
    explicit frmOS(int width, int height);
    ~frmOS();
    frmOS(const frmOS&) = delete;
    frmOS& operator=(const frmOS&) = delete;

    PrintSurface Picture1;  // the composition surface, the visible area's size
    DrawSurface Picture2;   // the picture holder

    // Loads a picture file into the holder; on failure the holder keeps its picture.
    platform::errors::Code LoadPicture(const QString& path);
};

}  // namespace morlo::show
