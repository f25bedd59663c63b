/*
 * Prints a slide's line of text in a fixed order: font and size go to the surface first because
 * the position is worked out from the text as measured in them, and the text's own colour is set
 * last because the shadow passes change it.
 */
#include "overlay_text.h"

#include "platform/forms/colours.h"
#include "saver/core/slide_rules.h"
#include "saver/core/text_numbers.h"

namespace morlo::show {

using morlo::core::OverlayField;
using morlo::core::toNumber;

namespace {
// A record cut short reads as empty strings past its end instead of being indexed out of range.
QString fieldOf(const QStringList& r, int i) { return i < r.size() ? r[i] : QString(); }
}  // namespace

void DrawOverlay(PrintSurface& surface, const QStringList& record, bool shadows) {
    const QString text = fieldOf(record, OverlayField::Text);
    if (text.isEmpty()) return;
    surface.setFontName(fieldOf(record, OverlayField::Font));
    if (const auto size = toNumber(fieldOf(record, OverlayField::Size))) surface.setFontSize(*size);

    // Other positions print at the top-left corner.
    const morlo::core::OverlayFrame frame{static_cast<double>(surface.width()), static_cast<double>(surface.height()), 0};
    const QPointF at = morlo::core::overlayPosition(record, frame, surface.textWidth(text), surface.textHeight(text))
                           .value_or(QPointF(0, 0));
    const double x = at.x();
    const double y = at.y();

    if (shadows) {
        // For text at (100, 50) the grey copy goes to (103, 53) and the black one to (102, 51),
        // with the text itself on top. Each pass sets both coordinates because print() moves them.
        surface.CurrentX = x + 3;
        surface.CurrentY = y + 3;
        surface.setForeColor(qRgb(128, 128, 128));
        surface.print(text);
        surface.CurrentX = x + 2;
        surface.CurrentY = y + 1;
        surface.setForeColor(qRgb(0, 0, 0));
        surface.print(text);
    }
    surface.CurrentX = x;
    surface.CurrentY = y;
    // Without a colour from the record the text takes the surface's current one, which is black
    // after the shadow passes.
    if (const auto colour = morlo::core::overlayColour(record)) surface.setForeColor(platform::forms::fromColourValue(*colour).rgb());
    surface.print(text);
}

}  // namespace morlo::show
