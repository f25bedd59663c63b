/*
 * Rebuilds the preview in two stages over the form's shared state. LoadSlideImage hides the
 * display, loads the current slide's picture into the off-screen holder, copies it onto the
 * composition and then calls PlaceOverlay, which sets the label from the slide's overlay row and
 * repaints. The row must exist by then, so the table is grown first.
 */
#include "overlay_preview.h"

#include "platform/forms/colours.h"
#include "platform/forms/list_box.h"
#include "saver/core/data_files.h"
#include "saver/core/slide_rules.h"
#include "saver/core/text_numbers.h"
#include "saver/setup/frm_overlay.h"
#include "saver/setup/frm_ovl_disp.h"

#include <QCoreApplication>
#include <cmath>

namespace morlo::setup {

using morlo::core::OverlayField;
using platform::errors::Code;

Code LoadSlideImage(frmOvlDisp& preview, LoadMode mode) {
    auto& state = preview.state();
    preview.Picture1->hide();
    QCoreApplication::processEvents();

    const int k = state.CurSlide;
    if (const auto picture = morlo::core::slidePicture(state, k, preview.File1().List(k)))
        preview.CurImagePath = picture->path;
    preview.setHelpLine(QStringLiteral("LOADING IMAGE : ") + preview.CurImagePath);

    preview.OS.Picture1.clear();
    // A failure leaves here with the composition already cleared, but before the options window,
    // the overlay table or the label is touched.
    if (const Code code = preview.OS.LoadPicture(preview.CurImagePath); code != Code::None) return code;
    const DrawSurface holder = preview.OS.Picture2;
    // Measured on the visible display but used on the off-screen composition, so both must have
    // the same size. A picture 400 wide on a display 640 wide starts at x = 120.
    const QPoint at = morlo::core::centreOffset(preview.Picture1->size(),
                                                QSize(draw_width(holder), draw_height(holder)));

    if (mode == LoadMode::Options) {
        if (frmOverlay* options = preview.options()) options->close();
        preview.PreviewLocked = true;
    }

    draw_copy(preview.OS.Picture1.handle(), at.x(), at.y(), draw_width(holder), draw_height(holder), holder, 0, 0);

    // A slide beyond the table gets a record with the defaults the show will give it,
    // so that the label shows the font the show will print.
    auto& overlays = state.tables.SlideOverlays;
    // The bound is the last valid index: with upper() at 5, slide 5 has its row and slide 6 grows
    // the table.
    if (k > overlays.upper()) {
        overlays.ensure(k);
        morlo::core::FillOverlayDefaults(state);
    }
    PlaceOverlay(preview);

    QCoreApplication::processEvents();
    preview.Picture1->show();
    return Code::None;
}

void PlaceOverlay(frmOvlDisp& preview) {
    const auto& state = preview.state();
    const auto& overlays = state.tables.SlideOverlays;
    QStringList record;
    for (int j = 0; j < overlays.fields(); ++j) record << overlays.field(state.CurSlide, j);

    OverlayLabel* label = preview.Label1;
    label->setCaption(record[OverlayField::Text]);
    label->setFontName(record[OverlayField::Font]);
    if (const auto colour = morlo::core::overlayColour(record)) label->setForeColor(platform::forms::fromColourValue(*colour).rgb());
    if (const auto size = morlo::core::toNumber(record[OverlayField::Size])) label->setFontSize(*size);

    const morlo::core::OverlayFrame frame{static_cast<double>(preview.Picture1->width()),
                                          static_cast<double>(preview.Picture1->height()), 0};
    // Placed last because the label's width and height follow from the caption, font and size set
    // above. Rounding takes 10.6 to 11, where the cast alone would give 10.
    if (const auto at = morlo::core::overlayPosition(record, frame, label->width(), label->height()))
        label->move(static_cast<int>(std::lround(at->x())), static_cast<int>(std::lround(at->y())));
    preview.placeHelpLine();
    preview.Picture1_Paint();
}

}  // namespace morlo::setup
