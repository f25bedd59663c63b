// Whether the desktop is a Wayland session. There no client can hold the keyboard,
// the pointer or the screen against the others (X grabs of an XWayland client hold
// nothing of the Wayland clients or the compositor's shortcuts), so the password
// cannot guard the desktop: a protected show does not start and says why.
#pragma once

#include <QString>

namespace morlo::core {

inline const QString kPasswordNeedsXMessage = QStringLiteral(
    "The password needs an X session.  This is a Wayland session, where no program can keep the keyboard, the "
    "mouse and the screen from the others, so a protected show does not start here.");

// WAYLAND_DISPLAY set, or XDG_SESSION_TYPE "wayland".
bool isWaylandSession();

}  // namespace morlo::core
