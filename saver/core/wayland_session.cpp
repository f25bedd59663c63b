/*
 * Decides from two environment variables alone: either one is enough, without contacting a
 * compositor.
 */
#include "wayland_session.h"

#include <QtGlobal>

namespace morlo::core {

bool isWaylandSession() {
    return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           qEnvironmentVariable("XDG_SESSION_TYPE").compare(QLatin1String("wayland"), Qt::CaseInsensitive) == 0;
}

}  // namespace morlo::core
