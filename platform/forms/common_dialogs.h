// The common colour and font dialogs. Each goes through a seam like the message box,
// so tests answer them instead of a user. Cancel is an empty answer.
#pragma once

#include <QColor>
#include <QFont>
#include <functional>
#include <optional>

class QWidget;

namespace platform::forms {

using ColorDialogHandler = std::function<std::optional<QColor>(const QColor& initial)>;
using FontDialogHandler = std::function<std::optional<QFont>(const QFont& initial)>;

// The colour chosen, or nothing when the user cancelled.
std::optional<QColor> ShowColor(const QColor& initial, QWidget* parent = nullptr);
// The font chosen among the scalable fonts, or nothing when the user cancelled. The
// dialog opens on the face `initial` is drawn with; when the user keeps that face, the
// answer keeps `initial`'s family name.
std::optional<QFont> ShowFont(const QFont& initial, QWidget* parent = nullptr);

// Replace the real dialogs; an empty handler restores them. Each returns the previous one.
ColorDialogHandler setColorDialogHandler(ColorDialogHandler handler);
FontDialogHandler setFontDialogHandler(FontDialogHandler handler);

}  // namespace platform::forms
