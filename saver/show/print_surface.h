// A drawing surface that text is printed on: the surface, its font, its text colour
// and its current drawing position, as the show's pictures keep them.
#pragma once

#include "platform/draw/draw.h"

#include <QFont>
#include <QImage>
#include <QRgb>
#include <QString>

namespace morlo::show {

class PrintSurface {
public:
    PrintSurface(int width, int height, const QString& fontName, double pointSize);
    ~PrintSurface();
    PrintSurface(const PrintSurface&) = delete;
    PrintSurface& operator=(const PrintSurface&) = delete;

    DrawSurface handle() const { return surface_; }
    int width() const { return draw_width(surface_); }
    int height() const { return draw_height(surface_); }
    void resize(int width, int height) { draw_resize(surface_, width, height); }
    void clear() { draw_fill_black(surface_, 0, 0, width(), height()); }

    // A view of the pixels, valid until the next resize.
    QImage image() const;

    // Font and colour changes fail (returning false, changing nothing) on values
    // a surface cannot take.
    bool setFontName(const QString& name);
    bool setFontSize(double points);
    void setForeColor(QRgb colour) { foreColor_ = colour; }
    QRgb foreColor() const { return foreColor_; }
    const QFont& font() const { return font_; }

    int textWidth(const QString& text) const;
    int textHeight(const QString& text) const;

    double CurrentX = 0;
    double CurrentY = 0;
    // Prints with the text's top-left corner at the current position, no background.
    void print(const QString& text);

private:
    DrawSurface surface_;
    QFont font_;
    QRgb foreColor_ = qRgb(0, 0, 0);
};

}  // namespace morlo::show
