/*
 * Keeps the label's size equal to its text as the print surface measures it: a new caption, font
 * name or font size ends in fitText, which a refused value never reaches.
 */
#include "overlay_label.h"

namespace morlo::setup {

OverlayLabel::OverlayLabel(QWidget* parent)
    : QWidget(parent), face_(0, 0, QStringLiteral("MS Sans Serif"), 12) {
    fitText();
}

void OverlayLabel::setCaption(const QString& caption) {
    caption_ = caption;
    fitText();
}

bool OverlayLabel::setFontName(const QString& name) {
    if (!face_.setFontName(name)) return false;
    fitText();
    return true;
}

bool OverlayLabel::setFontSize(double points) {
    if (!face_.setFontSize(points)) return false;
    fitText();
    return true;
}

// The font, size, colour and pen position set here stay on the surface afterwards.
void OverlayLabel::printOn(show::PrintSurface& surface) const {
    surface.setFontName(face_.font().family());
    surface.setFontSize(face_.font().pointSizeF());
    surface.setForeColor(face_.foreColor());
    surface.CurrentX = x();
    surface.CurrentY = y();
    surface.print(caption_);
}

void OverlayLabel::fitText() { resize(face_.textWidth(caption_), face_.textHeight(caption_)); }

}  // namespace morlo::setup
