/*
 * Moves the pointer past the primary screen's far corner by 10 twips each way, and keeps the same
 * point in the state's flags.
 */
#include "window_routines.h"

#include "platform/forms/cursor.h"
#include "platform/forms/twips.h"

#include <QGuiApplication>
#include <QScreen>

namespace morlo::core {

namespace {
QSize screenPixels() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen the size counts as 0 by 0.
    return screen ? screen->geometry().size() : QSize(0, 0);
}
}  // namespace

void ParkCursor(AppState& state) {
    const QSize screen = screenPixels();
    const int x = platform::forms::twips(screen.width()) + 10;
    const int y = platform::forms::twips(screen.height()) + 10;
    platform::forms::SetCursorPos(x, y);
    state.flags.ParkX = x;
    state.flags.ParkY = y;
}

}  // namespace morlo::core
