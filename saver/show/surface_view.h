// The widget that puts a drawing surface on screen; a flush on the surface puts at
// once the rectangles the frame changed, so every frame drawn to it is seen, and then
// runs the owner's hook.
//
// Presented from shared memory (on X, where the window takes the surfaces' pixels),
// the surface's pixels are what the X server shows the window from: a flush sends
// the changed rectangles and waits until the server has read them, with no copy in
// between and no pass of the event loop. Elsewhere (offscreen, Wayland) the view
// paints the changed region through Qt's backing store.
#pragma once

#include "saver/show/print_surface.h"

#include <QWidget>
#include <functional>
#include <memory>

namespace platform::x11 {
class ShmPresenter;
}

namespace morlo::show {

class SurfaceView : public QWidget {
public:
    SurfaceView(PrintSurface& surface, QWidget* parent = nullptr);
    ~SurfaceView() override;

    PrintSurface& surface() { return surface_; }

    // Makes the view a window of its own presented from shared memory, where the
    // display allows; true when it is.
    bool presentFromSharedMemory();
    bool presentsFromSharedMemory() const { return presenter_ != nullptr; }
    // Returns once the server has taken every put so far.
    void awaitPresented();

    // Runs after each flushed frame was put on screen.
    std::function<void()> onFrame;

    QPaintEngine* paintEngine() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    static void onFlush(void* context, DrawSurface);
    PrintSurface& surface_;
    std::unique_ptr<platform::x11::ShmPresenter> presenter_;
};

}  // namespace morlo::show
