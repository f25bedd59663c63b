// The show's side of a guarded show: the guard holds screens, keyboard and pointer,
// and hands the input on over the socket; here it becomes Qt events for the show's
// windows as the user would have caused them (keys to the focused control of the
// window in front, the mouse to what is under it, nothing past a modal window). It
// also answers the guard's pings, names the show's own windows on screen so that the
// guard keeps them in sight, and says when the right password closed the show.
#pragma once

#include "saver/guard/line_socket.h"
#include "saver/guard/protocol.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace morlo::guard {

// Whether this process has its guard's socket as kShowFd; asked before anything
// else could open that descriptor number.
bool HasGuard();

class GuardLink : public QObject {
public:
    // `show`: the show window, drawn into the guard's window.
    GuardLink(int fd, QWidget* show);
    ~GuardLink() override;

    // The show takes input from now on.
    void listen();
    void reportAccepted();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void line(const QByteArray& text);
    void key(const Input& in);
    void mouse(const Input& in);
    void sendWindows();

    LineSocket socket_;
    QPointer<QWidget> show_;
    QPointer<QWidget> pressed_;
    QTimer windowsChanged_;
};

}  // namespace morlo::guard
