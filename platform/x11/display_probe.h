// Asks an X server whether it takes a connection, before the program has one of its own.
#pragma once

#include <QString>
#include <optional>

namespace platform::x11 {

// Connects to `display` and lets go at once; gives the reason in words when it fails.
std::optional<QString> displayProbeFault(const QString& display);

}  // namespace platform::x11
