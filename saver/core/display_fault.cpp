/*
 * Decides from the environment whether a display is within reach, and calls probeX only when the
 * answer rests on X.
 */
#include "display_fault.h"

#include <QStringList>
#include <algorithm>

namespace morlo::core {

std::optional<QString> displayFault(const DisplayEnvironment& env, const XDisplayProbe& probeX) {
    QStringList platforms = env.platform.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (platforms.isEmpty())
        platforms = {env.sessionType == QLatin1String("wayland") ? QStringLiteral("wayland") : QStringLiteral("xcb")};
    const auto needsDisplay = [](const QString& p) {
        return p.startsWith(QLatin1String("xcb")) || p.startsWith(QLatin1String("wayland"));
    };
    // One platform that needs no display is enough to go on: "xcb;offscreen" returns here.
    if (!std::all_of(platforms.cbegin(), platforms.cend(), needsDisplay)) return std::nullopt;
    const auto any = [&](const char* prefix) {
        return std::any_of(platforms.cbegin(), platforms.cend(),
                           [prefix](const QString& p) { return p.startsWith(QLatin1String(prefix)); });
    };
    const bool x = any("xcb");
    // "wayland;xcb" with no WAYLAND_DISPLAY falls through to the X check, while Wayland without
    // xcb in the list passes even then.
    if (any("wayland") && (!env.waylandDisplay.isEmpty() || !x)) return std::nullopt;
    if (env.display.isEmpty()) return QStringLiteral("cannot open the display (DISPLAY is not set)");
    if (const auto reason = probeX(env.display))
        return QStringLiteral("cannot open the display %1 (%2)").arg(env.display, *reason);
    return std::nullopt;
}

}  // namespace morlo::core
