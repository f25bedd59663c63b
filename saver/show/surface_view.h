// The widget that puts a drawing surface on screen; a flush on the surface repaints
// it at once, so every frame drawn to it is seen.
#pragma once

#include "saver/show/print_surface.h"

#include <QWidget>

namespace morlo::show {

class SurfaceView : public QWidget {
public:
    SurfaceView(PrintSurface& surface, QWidget* parent = nullptr);
    ~SurfaceView() override;

    PrintSurface& surface() { return surface_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    static void onFlush(void* context, DrawSurface);
    PrintSurface& surface_;
};

}  // namespace morlo::show
