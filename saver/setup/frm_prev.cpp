#include "frm_prev.h"

#include "platform/pictures/picture_loader.h"
#include "saver/core/slide_rules.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <cstring>

namespace morlo::setup {

namespace {

// Paints a drawing surface at its own size, pixel for pixel.
class SurfaceImage : public QWidget {
public:
    SurfaceImage(DrawSurface surface, QWidget* parent) : QWidget(parent), surface_(surface) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        // Clicks on the picture are clicks on the window.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const int w = draw_width(surface_);
        const int h = draw_height(surface_);
        if (w <= 0 || h <= 0) return;
        const QImage view(reinterpret_cast<const uchar*>(draw_pixels(surface_)), w, h, w * 4,
                          QImage::Format_RGB32);
        QPainter(this).drawImage(QPoint(0, 0), view);
    }

private:
    DrawSurface surface_;
};

// The file's picture into the holder; a picture that cannot be loaded leaves it empty.
void loadInto(DrawSurface holder, const QString& path, const morlo::core::PictureOptions& pictures, QSize screen) {
    platform::pictures::LoadRequest request;
    request.formats = morlo::core::pictureFormats(pictures);
    if (pictures.Scale != morlo::core::ScaleRule::Natural)
        request.size = [screen, rule = pictures.Scale](QSize natural) {
            return morlo::core::pictureRect(natural, screen, rule).size();
        };
    const auto loaded = platform::pictures::LoadPicture(path, request);
    if (loaded.error != platform::errors::Code::None) {
        draw_resize(holder, 0, 0);
        return;
    }
    const QImage& img = loaded.image;
    draw_resize(holder, img.width(), img.height());
    uint32_t* dst = draw_pixels(holder);
    if (!dst) return;
    for (int y = 0; y < img.height(); ++y)
        std::memcpy(dst + static_cast<size_t>(y) * img.width(), img.constScanLine(y),
                    static_cast<size_t>(img.width()) * 4);
}

}  // namespace

frmPrev::frmPrev(QString previewFile, QWidget* parent, morlo::core::PictureOptions pictures)
    : QDialog(parent, Qt::Window | Qt::FramelessWindowHint), previewFile_(std::move(previewFile)), pictures_(pictures),
      picture_(draw_create(0, 0)) {
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::black);
    setPalette(p);
    Image1 = new SurfaceImage(picture_, this);
    Image1->hide();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) setGeometry(screen->geometry());
    setWindowState(Qt::WindowFullScreen);
}

frmPrev::~frmPrev() { draw_destroy(picture_); }

void frmPrev::Form_Activate() {
    Image1->hide();
    QCoreApplication::processEvents();
    loadInto(picture_, previewFile_, pictures_, this->size());
    const QSize size(draw_width(picture_), draw_height(picture_));
    Image1->setGeometry(QRect(morlo::core::centreOffset(this->size(), size), size));
    Image1->show();
}

bool frmPrev::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) Form_Activate();
    return QDialog::event(event);
}

void frmPrev::keyPressEvent(QKeyEvent* event) {
    // Keys that produce a character close it (Esc and Enter too); arrows and
    // function keys produce none.
    if (!event->text().isEmpty()) close();
}

void frmPrev::mousePressEvent(QMouseEvent*) { pressed_ = true; }

void frmPrev::mouseReleaseEvent(QMouseEvent*) {
    // Only a click that began here: the release of the double click that opened the
    // preview belongs to the list it was pressed in.
    if (pressed_) close();
}

void frmPrev::closeEvent(QCloseEvent* event) {
    draw_resize(picture_, 0, 0);
    QDialog::closeEvent(event);
}

}  // namespace morlo::setup
