#include "common_dialogs.h"

#include <QColorDialog>
#include <QFontDialog>
#include <QFontInfo>
#include <utility>

namespace platform::forms {

namespace {
ColorDialogHandler& colorHandler() {
    static ColorDialogHandler h;
    return h;
}

FontDialogHandler& fontHandler() {
    static FontDialogHandler h;
    return h;
}
}  // namespace

std::optional<QColor> ShowColor(const QColor& initial, QWidget* parent) {
    if (colorHandler()) return colorHandler()(initial);
    const QColor chosen = QColorDialog::getColor(initial, parent);
    if (!chosen.isValid()) return std::nullopt;
    return chosen;
}

std::optional<QFont> ShowFont(const QFont& initial, QWidget* parent) {
    if (fontHandler()) return fontHandler()(initial);
    // The dialog lists installed faces only: it opens on the face a stored name such as
    // "Arial" is drawn with, and that face left as it was keeps the stored name.
    QFont drawn(initial);
    drawn.setFamily(QFontInfo(initial).family());
    QFontDialog dialog(parent);
    dialog.setOptions(QFontDialog::ScalableFonts);
    dialog.setCurrentFont(drawn);
    const QString opened = dialog.currentFont().family();
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    QFont chosen = dialog.selectedFont();
    if (chosen.family() == opened) chosen.setFamily(initial.family());
    return chosen;
}

ColorDialogHandler setColorDialogHandler(ColorDialogHandler h) {
    std::swap(colorHandler(), h);
    return h;
}

FontDialogHandler setFontDialogHandler(FontDialogHandler h) {
    std::swap(fontHandler(), h);
    return h;
}

}  // namespace platform::forms
