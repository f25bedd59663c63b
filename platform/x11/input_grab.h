// The X server's keyboard and pointer held by the program for a protected show:
// while held, no other client gets a key or a click, yet events still reach the
// program's own windows as usual (the prompt's text box gets the typed keys).
// Without an X display (offscreen tests) it holds nothing and does nothing.
//
//   idle --start--> trying --both grabs granted--> held --stop--> idle
//   (a refused grab, e.g. another client's open menu, is asked again on the timer;
//    a held grab is asserted again on it too, so one lost later comes back)
#pragma once

#include <QObject>
#include <QTimer>

class QWidget;

namespace platform::x11 {

class InputGrab : public QObject {
public:
    explicit InputGrab(QObject* parent = nullptr);
    ~InputGrab() override;

    // Takes keyboard and pointer on `window`'s X window until stop().
    void start(QWidget* window);
    void stop();

private:
    void attempt();

    QTimer retry_;
    QWidget* window_ = nullptr;
    bool keyboard_ = false;
    bool pointer_ = false;
};

}  // namespace platform::x11
