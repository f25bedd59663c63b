/*
 * Two ways to read a number from text: `Val` takes the leading part and falls back to 0,
 * `toNumber` requires the whole trimmed text to be numeric.
 */
#include "text_numbers.h"

namespace morlo::core {

double Val(const QString& text) {
    int i = 0;
    const int n = text.size();
    while (i < n && text[i].isSpace()) ++i;
    const int start = i;
    if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) ++i;
    while (i < n && text[i].isDigit()) ++i;
    if (i < n && text[i] == QLatin1Char('.')) {
        ++i;
        while (i < n && text[i].isDigit()) ++i;
    }
    // "12.5px" gives 12.5 and "1e3" gives 1; a lone sign fails to convert and gives 0.
    bool ok = false;
    const double v = text.mid(start, i - start).toDouble(&ok);
    return ok ? v : 0.0;
}

std::optional<double> toNumber(const QString& text) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok) return std::nullopt;
    return v;
}

}  // namespace morlo::core
