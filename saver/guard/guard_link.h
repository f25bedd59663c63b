// The show's side of a guarded show: the guard holds screens, keyboard and pointer,
// and hands the input on over the socket; here it becomes Qt events for the show's
// windows as the user would have caused them (keys to the focused control of the
// window in front, the mouse to what is under it, nothing past a modal window). It
// also answers the guard's pings, names the show's own windows on screen so that the
// guard keeps them in sight, and says when the right password closed the show.
//
// It speaks from its making on, before the settings are read: a box of the start-up
// is named, kept in sight and gets the input, and the guard hears the process answer
// all along. Input for the show itself waits until the show is ready for it.
#pragma once

#include "saver/guard/line_socket.h"
#include "saver/guard/protocol.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <vector>

namespace morlo::guard {

// Whether this process has its guard's socket as kShowFd; asked before anything
// else could open that descriptor number.
bool hasGuard();

class GuardLink : public QObject {
public:
    explicit GuardLink(int fd);
    ~GuardLink() override;

    // The show window, drawn into the guard's window; not named among the windows.
    void setShow(QWidget* show);
    // The show takes input from now on; what came for it before reaches it now.
    void showReady();
    void reportAccepted();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void line(const QByteArray& text);
    void input(const Input& in);
    void key(const Input& in);
    void mouse(const Input& in);
    void sendWindows();

    LineSocket socket_;
    QPointer<QWidget> show_;
    bool showReady_ = false;
    std::vector<Input> waiting_;
    QPointer<QWidget> pressed_;
    QTimer windowsChanged_;
};

}  // namespace morlo::guard
