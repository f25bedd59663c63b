// The widget that puts a drawing surface on screen; a flush on the surface repaints
// at once the part the frame changed, so every frame drawn to it is seen, and then
// runs the owner's hook.
#pragma once

#include "saver/show/print_surface.h"

#include <QWidget>
#include <functional>

namespace morlo::show {

class SurfaceView : public QWidget {
public:
    SurfaceView(PrintSurface& surface, QWidget* parent = nullptr);
    ~SurfaceView() override;

    PrintSurface& surface() { return surface_; }

    // Runs after each flushed frame was painted.
    std::function<void()> onFrame;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    static void onFlush(void* context, DrawSurface);
    PrintSurface& surface_;
};

}  // namespace morlo::show
