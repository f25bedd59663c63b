#include "common_dialogs.h"

#include <QColorDialog>
#include <QFontDialog>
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
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, initial, parent, QString(), QFontDialog::ScalableFonts);
    if (!ok) return std::nullopt;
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
