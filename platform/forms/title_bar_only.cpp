/*
 * Clears the button flags and adds Qt::CustomizeWindowHint, without which Qt would put its default
 * title bar buttons back, then applies the X11 hints.
 */
#include "title_bar_only.h"

#include "platform/x11/wm_hints.h"

#include <QWidget>

namespace platform::forms {

void titleBarOnly(QWidget* window) {
    const Qt::WindowFlags buttons = Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                                    Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint;
    window->setWindowFlags((window->windowFlags() & ~buttons) | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    platform::x11::titleBarOnlyHints(window);
}

}  // namespace platform::forms
