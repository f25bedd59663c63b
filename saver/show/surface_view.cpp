#include "surface_view.h"

#include <QPainter>

namespace morlo::show {

SurfaceView::SurfaceView(PrintSurface& surface, QWidget* parent) : QWidget(parent), surface_(surface) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    draw_set_flush_callback(surface_.handle(), &SurfaceView::onFlush, this);
}

SurfaceView::~SurfaceView() { draw_set_flush_callback(surface_.handle(), nullptr, nullptr); }

void SurfaceView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(QPoint(0, 0), surface_.image());
}

void SurfaceView::onFlush(void* context, DrawSurface) {
    auto* view = static_cast<SurfaceView*>(context);
    if (view->isVisible()) view->repaint();
    if (view->onFrame) view->onFrame();
}

}  // namespace morlo::show
