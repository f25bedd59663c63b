// Keeps the show's windows above every other client's: a window another program
// maps or raises over the show is covered again as soon as the X server tells of
// it, and the keyboard focus it took comes back. The show and its screen covers
// stay lowest of the program's windows, so a prompt or a message box opened during
// the show stays in sight above them and gets the keys. Nothing runs while nothing
// happens on the X server. Without an X display it does nothing.
#pragma once

#include "platform/x11/x_stack_watch.h"

#include <QObject>
#include <functional>
#include <vector>

class QWindow;

namespace platform::x11 {

class StayOnTop : public QObject {
public:
    using Windows = std::function<std::vector<QWindow*>()>;

    explicit StayOnTop(QObject* parent = nullptr);

    // `bases` names the show's full-screen windows, asked anew at each check.
    void start(Windows bases);
    void stop();

private:
    void check();

    XStackWatch watch_;
    Windows bases_;
};

}  // namespace platform::x11
