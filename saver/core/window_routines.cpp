#include "window_routines.h"

#include "platform/forms/cursor.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace morlo::core {

namespace {
QSize screenPixels() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize(0, 0);
}
}  // namespace

void CenterForm(QWidget* window) {
    if (!window || (window->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)))
        return;
    const QSize screen = screenPixels();
    const QSize frame = window->frameGeometry().size();
    const int x = (screen.width() * kTwipsPerPixel - frame.width() * kTwipsPerPixel) / 2 / kTwipsPerPixel;
    const int y = (screen.height() * kTwipsPerPixel - frame.height() * kTwipsPerPixel) / 2 / kTwipsPerPixel;
    window->move(x < 0 ? 0 : x, y < 0 ? 0 : y);
}

void ParkCursor(AppState& state) {
    const QSize screen = screenPixels();
    const int x = screen.width() * kTwipsPerPixel + 10;
    const int y = screen.height() * kTwipsPerPixel + 10;
    platform::forms::SetCursorPos(x, y);
    state.flags.ParkX = x;
    state.flags.ParkY = y;
}

}  // namespace morlo::core
