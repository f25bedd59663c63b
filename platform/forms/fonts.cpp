#include "fonts.h"

namespace platform::forms {

QFont fontNamed(const QString& name, double points, bool bold) {
    QFont f(name);
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

QFont sansSerif(double points, bool bold) { return fontNamed(QStringLiteral("MS Sans Serif"), points, bold); }

}  // namespace platform::forms
