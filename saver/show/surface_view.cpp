#include "surface_view.h"

#include <QPaintEvent>
#include <QPainter>

namespace morlo::show {

SurfaceView::SurfaceView(PrintSurface& surface, QWidget* parent) : QWidget(parent), surface_(surface) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    draw_set_flush_callback(surface_.handle(), &SurfaceView::onFlush, this);
}

SurfaceView::~SurfaceView() { draw_set_flush_callback(surface_.handle(), nullptr, nullptr); }

void SurfaceView::paintEvent(QPaintEvent* event) {
    // Only the part asked for, read straight from the surface's pixels.
    const QRect part = event->rect();
    QPainter p(this);
    p.drawImage(part.topLeft(), surface_.image(), part);
}

void SurfaceView::onFlush(void* context, DrawSurface s) {
    auto* view = static_cast<SurfaceView*>(context);
    // What the frame changed; a frame that changed nothing is on screen already.
    const DrawRect changed = draw_take_changed(s);
    if (view->isVisible() && changed.w > 0) view->repaint(QRect(changed.x, changed.y, changed.w, changed.h));
    if (view->onFrame) view->onFrame();
}

}  // namespace morlo::show
