#include "overlay_text.h"

#include "saver/core/text_numbers.h"

namespace morlo::show {

using morlo::core::ToNumber;
using morlo::core::Val;

namespace {
QString fieldOf(const QStringList& r, int i) { return i < r.size() ? r[i] : QString(); }
}  // namespace

void DrawOverlay(PrintSurface& surface, const QStringList& record, bool shadows) {
    const QString text = fieldOf(record, 0);
    if (text.isEmpty()) return;
    surface.setFontName(fieldOf(record, 1));
    if (const auto size = ToNumber(fieldOf(record, 3))) surface.setFontSize(*size);

    const double TW = surface.textWidth(text);
    const double TH = surface.textHeight(text);
    const double W = surface.width();
    const double H = surface.height();
    const double T = 0;
    const QString position = fieldOf(record, 4);
    double x = 0;
    double y = 0;
    if (position == QLatin1String("Center")) {
        x = W / 2 - TW / 2;
        y = H / 2 - TH / 2;
    } else if (position == QLatin1String("Top")) {
        x = W / 2 - TW / 2;
        y = T;
    } else if (position == QLatin1String("Bottom")) {
        x = W / 2 - TW / 2;
        y = H - TH;
    } else if (position == QLatin1String("Custom")) {
        x = Val(fieldOf(record, 5));
        y = Val(fieldOf(record, 6));
    }

    if (shadows) {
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
    if (const auto colour = ToNumber(fieldOf(record, 2))) surface.setForeColor(FromColorValue(static_cast<long long>(*colour)));
    surface.print(text);
}

}  // namespace morlo::show
