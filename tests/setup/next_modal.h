// Acting on the modal dialog a user action opens: `act` runs (and blocks in the
// dialog's own loop); as soon as a visible modal window of type T is up, `inside`
// runs on it and must close it.
#pragma once

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <functional>

namespace morlo::setup::testing {

template <class Dialog>
bool whenModal(const std::function<void()>& act, const std::function<void(Dialog&)>& inside) {
    bool seen = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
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

}  // namespace morlo::setup::testing
