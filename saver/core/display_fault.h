// Whether the program can reach a display, asked before Qt would abort on its absence
// ("could not connect to display", exit 134): every mode then ends with one line on
// stderr and exit code 1.
#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace morlo::core {

struct DisplayEnvironment {
    QString platform;        // QT_QPA_PLATFORM
    QString display;         // DISPLAY
    QString waylandDisplay;  // WAYLAND_DISPLAY
    QString sessionType;     // XDG_SESSION_TYPE
};

// Gives the reason an X display named `display` cannot be opened, or nothing.
using XDisplayProbe = std::function<std::optional<QString>(const QString& display)>;

// The line for stderr ("cannot open the display (DISPLAY is not set)") or nothing.
// A platform that needs no display (offscreen, minimal) is never asked about, nor
// Wayland, which Qt finds without a name; X is asked for by DISPLAY.
std::optional<QString> displayFault(const DisplayEnvironment& env, const XDisplayProbe& probeX);

inline constexpr int kNoDisplay = 1;

}  // namespace morlo::core
