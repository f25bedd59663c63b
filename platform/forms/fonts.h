// Fonts by the names the forms give them; fontconfig substitutes an installed face.
#pragma once

#include <QFont>
#include <QString>

namespace platform::forms {

// A named face at a point size; the style hint keeps the substitute sans-serif.
QFont fontNamed(const QString& name, double points, bool bold = false);

// "MS Sans Serif", the face of every dialog caption and button.
QFont sansSerif(double points, bool bold = false);

}  // namespace platform::forms
