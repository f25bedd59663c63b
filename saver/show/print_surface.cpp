/*
 * Lets Qt print text into the pixels of a drawing surface, with the font, colour and position kept
 * from one call to the next. Text is measured on a one-pixel probe image that has the target's
 * resolution, so the sizes a caller positions by agree with what print() draws. The surface lives
 * exactly as long as its PrintSurface, and the images made over it borrow its memory.
 */
#include "print_surface.h"

#include <QFontMetrics>
#include <QPainter>
#include <cmath>

namespace morlo::show {

namespace {
// 96 dpi, so that point sizes come out as on the desktop the pictures were made for.
constexpr int kDotsPerMeter = 3780;

// No pixels are copied: painting on the image writes to the surface. Rows follow each other
// without a gap, so a surface 640 wide has rows of 2560 bytes.
QImage paintTarget(DrawSurface s) {
    QImage img(reinterpret_cast<uchar*>(draw_pixels(s)), draw_width(s), draw_height(s),
               draw_width(s) * 4, QImage::Format_RGB32);
    img.setDotsPerMeterX(kDotsPerMeter);
    img.setDotsPerMeterY(kDotsPerMeter);
    return img;
}

QFontMetrics metrics(const QFont& font) {
    QImage probe(1, 1, QImage::Format_RGB32);
    probe.setDotsPerMeterX(kDotsPerMeter);
    probe.setDotsPerMeterY(kDotsPerMeter);
    return QFontMetrics(font, &probe);
}
}  // namespace

PrintSurface::PrintSurface(int width, int height, const QString& fontName, double pointSize)
    : surface_(draw_create(width, height)) {
    font_.setFamily(fontName);
    font_.setPointSizeF(pointSize);
    // Crisp text, as the desktop drew it; the overlay is printed twice on the same spot.
    font_.setStyleStrategy(QFont::NoAntialias);
}

PrintSurface::~PrintSurface() { draw_destroy(surface_); }

QImage PrintSurface::image() const { return paintTarget(surface_); }

bool PrintSurface::setFontName(const QString& name) {
    if (name.trimmed().isEmpty()) return false;
    font_.setFamily(name);
    return true;
}

bool PrintSurface::setFontSize(double points) {
    // Written as a negated comparison so that NaN is refused together with zero and negative
    // sizes.
    if (!(points > 0) || points > 2160) return false;
    font_.setPointSizeF(points);
    return true;
}

int PrintSurface::textWidth(const QString& text) const { return metrics(font_).horizontalAdvance(text); }

int PrintSurface::textHeight(const QString&) const { return metrics(font_).height(); }

void PrintSurface::print(const QString& text) {
    if (width() <= 0 || height() <= 0) return;
    QImage target = paintTarget(surface_);
    QPainter p(&target);
    p.setFont(font_);
    p.setPen(QColor(foreColor_));
    const QFontMetrics fm = p.fontMetrics();
    const int x = static_cast<int>(std::lround(CurrentX));
    const int y = static_cast<int>(std::lround(CurrentY));
    // drawText() takes the baseline, so the ascent is added to bring the text's top to y.
    p.drawText(x, y + fm.ascent(), text);
    // The position ends to the right of the text and one line lower, counted from the rounded
    // start.
    CurrentX = x + fm.horizontalAdvance(text);
    CurrentY = y + fm.height();
}

}  // namespace morlo::show
