// Acting on the modal dialogs a user action opens, once each is up, as a user would.
#pragma once

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QVariant>
#include <functional>
#include <vector>

namespace tests::support {

// `act` runs (and blocks in the dialog's own loop); as soon as a visible modal window
// of type T is up, `inside` runs on it and must close it. False when none came up.
template <class Dialog>
bool whenModal(const std::function<void()>& act, const std::function<void(Dialog&)>& inside) {
    bool seen = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = dynamic_cast<Dialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) return;
        seen = true;
        poll.stop();
        inside(*dialog);
    });
    poll.start();
    act();
    for (int i = 0; i < 20 && !seen; ++i) QTest::qWait(10);
    poll.stop();
    return seen;
}

// A script for a dialog opened more than once, or from inside another: while this
// lives, each time a modal window of type T is the active window, the next action runs
// on it (the last one should close it). Each type needs its own script: a timer does
// not fire inside its own handler.
template <class T>
class OnModal {
public:
    explicit OnModal(std::vector<std::function<void(T&)>> actions) : actions_(std::move(actions)) {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
        timer_.start();
    }
    std::size_t acted() const { return next_; }

private:
    void poll() {
        auto* w = dynamic_cast<T*>(QApplication::activeModalWidget());
        if (!w || !w->isActiveWindow() || w->property("scripted").toBool() || next_ >= actions_.size()) return;
        w->setProperty("scripted", true);
        const auto action = actions_[next_++];
        action(*w);
    }

    std::vector<std::function<void(T&)>> actions_;
    std::size_t next_ = 0;
    QTimer timer_;
};

}  // namespace tests::support
