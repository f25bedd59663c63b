#include "fonts.h"

#include <QStringList>

namespace platform::forms {

QFont fontNamed(const QString& name, double points, bool bold) {
    QFont f(name);
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

// Where the face itself is missing, Liberation Sans keeps the captions about as wide
// as they were; the default sans-serif face is wider and cuts them.
QFont sansSerif(double points, bool bold) {
    QFont f = fontNamed(QStringLiteral("MS Sans Serif"), points, bold);
    f.setFamilies(QStringList{QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans")});
    return f;
}

}  // namespace platform::forms
