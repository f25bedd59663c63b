// Keeps the guard's covers above every other program's windows, and the show's own
// windows (its prompt, its boxes) above the covers, checked whenever the X server
// tells of a window mapped or restacked or of the focus leaving them; the keyboard
// focus, when another program took it, goes back to the show's front window, else
// to the primary cover. Without an X display it does nothing.
#pragma once

#include "platform/x11/x_stack_watch.h"

#include <QObject>
#include <functional>
#include <vector>

class QWidget;

namespace platform::x11 {

class KeepAbove : public QObject {
public:
    using Covers = std::function<std::vector<QWidget*>()>;
    using ShowWindows = std::function<std::vector<quint32>()>;

    KeepAbove(Covers covers, ShowWindows showWindows);
    void start();
    void check();

private:
    Covers covers_;
    ShowWindows showWindows_;
    XStackWatch watch_;
};

}  // namespace platform::x11
