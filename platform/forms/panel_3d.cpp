/*
 * Paints a filled panel with up to two nested bevels, a one-line caption and an optional focus
 * frame. The constructor picks the bevels, and for some kinds fill and alignment; the setters
 * change these values and schedule a repaint. paintEvent() then draws from the outside in and
 * places the caption within innerRect(). Bevel spacing is worked out in both of these methods, so
 * a change to it has to be made in both.
 */
#include "panel_3d.h"

#include "platform/forms/colours.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace platform::forms {

namespace {
// Draws `width` nested outlines, each one pixel further in. Raised puts the light colour at the
// top and left, and any other visible bevel the dark one. The bottom and right lines come last, so
// they own the corners shared with the left and top lines.
void drawBevel(QPainter& p, QRect r, Bevel bevel, int width) {
    if (bevel == Bevel::None) return;
    const QColor light = Qt::white;
    const QColor dark = kDarkGrey;
    const QColor& topLeft = bevel == Bevel::Raised ? light : dark;
    const QColor& bottomRight = bevel == Bevel::Raised ? dark : light;
    for (int i = 0; i < width; ++i) {
        const QRect e = r.adjusted(i, i, -i, -i);
        p.setPen(topLeft);
        p.drawLine(e.topLeft(), e.topRight());
        p.drawLine(e.topLeft(), e.bottomLeft());
        p.setPen(bottomRight);
        p.drawLine(e.bottomLeft(), e.bottomRight());
        p.drawLine(e.topRight(), e.bottomRight());
    }
}
}  // namespace

Panel3D::Panel3D(PanelKind kind, QWidget* parent) : QWidget(parent), fill_(kDialogGrey) {
    switch (kind) {
    case PanelKind::Frame: setBevel(Bevel::Raised, Bevel::Inset, 1); break;
    case PanelKind::Group: setBevel(Bevel::Raised, Bevel::Inset, 1); break;
    case PanelKind::Caption:
        setBevel(Bevel::Inset);
        alignment_ = Qt::AlignCenter;
        break;
    case PanelKind::Status:
        setBevel(Bevel::Inset);
        fill_ = kLightCyan;
        alignment_ = Qt::AlignLeft | Qt::AlignTop;
        break;
    case PanelKind::Buttons: setBevel(Bevel::Raised, Bevel::None, 2); break;
    }
}

void Panel3D::setCaption(const QString& caption) {
    caption_ = caption;
    update();
}

void Panel3D::setAlignment(Qt::Alignment alignment) {
    alignment_ = alignment;
    update();
}

void Panel3D::setBevel(Bevel outer, Bevel inner, int width) {
    outer_ = outer;
    inner_ = inner;
    // A negative width would make innerRect() grow past the panel; 0 draws no bevel lines.
    bevelWidth_ = width < 0 ? 0 : width;
    update();
}

void Panel3D::setFill(const QColor& fill) {
    fill_ = fill;
    update();
}

void Panel3D::setCaptionColour(const QColor& colour) {
    captionColour_ = colour;
    update();
}

void Panel3D::setFocusCue(bool on) {
    focusCue_ = on;
    update();
}

QRect Panel3D::innerRect() const {
    int edge = 0;
    if (outer_ != Bevel::None) edge += bevelWidth_;
    // The extra 1 is the gap between the bevels: with both present and a width of 2, the edge is 2
    // + 1 + 2 = 5.
    if (inner_ != Bevel::None) edge += 1 + bevelWidth_;
    return rect().adjusted(edge, edge, -edge, -edge);
}

void Panel3D::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), fill_);
    drawBevel(p, rect(), outer_, bevelWidth_);
    // Leaves one pixel of fill showing between the bevels: an outer width of 1 starts the inner
    // bevel 2 pixels in.
    const int innerEdge = outer_ == Bevel::None ? 0 : bevelWidth_ + 1;
    drawBevel(p, rect().adjusted(innerEdge, innerEdge, -innerEdge, -innerEdge), inner_, bevelWidth_);
    // Without a caption painting ends here, so the focus frame is not drawn either.
    if (caption_.isEmpty()) return;
    const QRect area = innerRect().adjusted(2, 1, -2, -1);
    p.setFont(font());
    // A disabled caption is greyed, as the form run time draws it.
    p.setPen(isEnabled() ? captionColour_ : kDarkGrey);
    // Measured with the same flags as the drawing, so the focus frame surrounds the text where the
    // alignment puts it, not the whole area.
    const QRect text = p.boundingRect(area, static_cast<int>(alignment_) | Qt::TextSingleLine, caption_);
    p.drawText(area, static_cast<int>(alignment_) | Qt::TextSingleLine, caption_);
    if (!focusCue_) return;
    QStyleOptionFocusRect cue;
    cue.initFrom(this);
    // Drawn however the focus came, by Tab or by a click: styles draw a focus frame
    // only after keyboard navigation unless told otherwise.
    cue.state |= QStyle::State_KeyboardFocusChange;
    // The 2 pixels kept free at the left and right of the area leave room for this widening when
    // the caption fits.
    cue.rect = text.adjusted(-2, 0, 2, 0);
    cue.backgroundColor = fill_;
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &cue, &p, this);
}

}  // namespace platform::forms
