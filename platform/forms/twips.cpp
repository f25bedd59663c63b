/*
 * Turns twip layouts into pixel geometry and centres windows on the primary screen.
 */
#include "twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace platform::forms {

QRect twipsRect(int left, int top, int width, int height) {
    // Each value is truncated on its own: left 20 and width 25 give 1 and 1, so the right edge
    // falls at 2 although 45 twips make 3.
    return {px(left), px(top), px(width), px(height)};
}

void placeTwips(QWidget* widget, int left, int top, int width, int height) {
    widget->setGeometry(twipsRect(left, top, width, height));
}

void CenterForm(QWidget* window) {
    if (!window || (window->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)))
        return;
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize area = screen ? screen->geometry().size() : QSize(0, 0);
    const QSize frame = window->frameGeometry().size();
    const int x = (area.width() - frame.width()) / 2;
    const int y = (area.height() - frame.height()) / 2;
    window->move(x < 0 ? 0 : x, y < 0 ? 0 : y);
}

}  // namespace platform::forms
