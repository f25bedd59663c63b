#include "surface_view.h"

#include "platform/x11/shm_presenter.h"
#include "platform/x11/x_connection.h"

#include <QCoreApplication>
#include <QPaintEvent>
#include <QPainter>
#include <vector>

namespace morlo::show {

SurfaceView::SurfaceView(PrintSurface& surface, QWidget* parent) : QWidget(parent), surface_(surface) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    draw_keep_changed_rects(surface_.handle(), 1);
    draw_set_flush_callback(surface_.handle(), &SurfaceView::onFlush, this);
}

SurfaceView::~SurfaceView() {
    draw_set_flush_callback(surface_.handle(), nullptr, nullptr);
    draw_keep_changed_rects(surface_.handle(), 0);
    // The pixels go back to the heap before the segments they live in go.
    if (presenter_) draw_set_memory(surface_.handle(), nullptr);
}

bool SurfaceView::presentFromSharedMemory() {
    if (presenter_) return true;
    if (!platform::x11::xConnection()) return false;
    // A window of its own inside its parent's, the only one: Qt would otherwise make
    // every later child of the parent a native child window too, the screen covers
    // included, which then could not go to other screens.
    QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    setAttribute(Qt::WA_NativeWindow);
    presenter_ = platform::x11::ShmPresenter::forWindow(static_cast<uint32_t>(winId()));
    if (!presenter_) return false;
    // Qt paints nothing of it any more: no backing store between surface and screen.
    setAttribute(Qt::WA_PaintOnScreen);
    if (presenter_->memory().allocate) draw_set_memory(surface_.handle(), &presenter_->memory());
    return true;
}

void SurfaceView::awaitPresented() {
    if (presenter_) presenter_->waitForCompletion();
}

QPaintEngine* SurfaceView::paintEngine() const { return presenter_ ? nullptr : QWidget::paintEngine(); }

void SurfaceView::paintEvent(QPaintEvent* event) {
    if (presenter_) {
        std::vector<DrawRect> rects;
        for (const QRect& r : event->region()) rects.push_back({r.x(), r.y(), r.width(), r.height()});
        presenter_->put(surface_.handle(), rects.data(), static_cast<int>(rects.size()));
        return;
    }
    // Only the part asked for, read straight from the surface's pixels.
    QPainter p(this);
    const QImage image = surface_.image();
    for (const QRect& part : event->region()) p.drawImage(part.topLeft(), image, part);
}

// Qt maps and sizes the window on its own connection, the puts go on the presenter's.
void SurfaceView::showEvent(QShowEvent* event) {
    if (presenter_) presenter_->followWindowChange();
    QWidget::showEvent(event);
}

void SurfaceView::resizeEvent(QResizeEvent* event) {
    if (presenter_) presenter_->followWindowChange();
    QWidget::resizeEvent(event);
}

void SurfaceView::onFlush(void* context, DrawSurface s) {
    auto* view = static_cast<SurfaceView*>(context);
    // What the frame changed; a frame that changed nothing is on screen already.
    DrawRect changed[DRAW_MAX_CHANGED_RECTS];
    const int count = draw_take_changed_rects(s, changed);
    if (view->isVisible() && count > 0) {
        if (view->presenter_) {
            // The next frame is drawn while the server reads this one, wherever it
            // draws elsewhere.
            view->presenter_->put(s, changed, count, true);
        } else {
            QRegion region;
            for (int i = 0; i < count; ++i) region += QRect(changed[i].x, changed[i].y, changed[i].w, changed[i].h);
            view->repaint(region);
        }
    }
    if (view->onFrame) view->onFrame();
}

}  // namespace morlo::show
