// The show as the guard's child process: the same program started with
// "--guarded ID", drawing into the guard's window ID, with one end of a socket pair
// as its file descriptor kShowFd. The child speaks from its first moment, before it
// reads its settings; a child silent for kStartLimit after its start counts as hung.
// Later the guard asks for an answer only when it matters: after handing on input,
// and every kPingInterval beside (so that a protected show between slides sleeps). A
// question not answered within kHangLimit means hung, like a child that has ended.
//
//   running --"accepted"--> accepted --its end, or kEndLimit--> ended (desktop back)
//   running --its end, a hang--> lost (killed; the guard asks for the password)
#pragma once

#include "saver/guard/line_socket.h"

#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <sys/types.h>
#include <vector>

namespace morlo::guard {

inline constexpr std::chrono::milliseconds kPingInterval{5000};
inline constexpr std::chrono::milliseconds kHangLimit{3000};
inline constexpr std::chrono::milliseconds kStartLimit{10000};
inline constexpr std::chrono::milliseconds kEndLimit{2000};

class ShowChild : public QObject {
public:
    ShowChild();
    ~ShowChild() override;

    // Starts `executable` on window `window`; false when it could not be started.
    bool start(const QString& executable, quint32 window);
    void send(const QByteArray& line);
    // The child's own windows on screen, as it last named them.
    const std::vector<quint32>& windows() const { return windows_; }

    std::function<void()> onWindows;  // the child named its windows anew
    std::function<void()> onEnded;    // after the right password
    std::function<void()> onLost;     // died, ended otherwise, or hung: it is killed

private:
    void line(const QByteArray& text);
    void ask();
    void overdue();
    void kill();
    void lose();
    void end();

    enum class State { Idle, Running, Accepted, Done };
    State state_ = State::Idle;
    pid_t pid_ = -1;
    std::unique_ptr<LineSocket> socket_;
    QTimer pings_;
    QTimer deadline_;  // runs while an answer is awaited
    quint64 ping_ = 0;
    std::vector<quint32> windows_;
};

}  // namespace morlo::guard
