// Starting, watching and ending the show's process.
#include "show_child.h"

#include "saver/guard/protocol.h"

#include <QFile>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace morlo::guard {

namespace {
// Both ends well above kShowFd, so that the child's copy is a fresh descriptor
// that the exec keeps.
int highCopy(int fd) {
    const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 10);
    ::close(fd);
    return copy;
}
}  // namespace

ShowChild::ShowChild() {
    pings_.setInterval(kPingInterval);
    connect(&pings_, &QTimer::timeout, this, &ShowChild::ask);
    deadline_.setSingleShot(true);
    connect(&deadline_, &QTimer::timeout, this, &ShowChild::overdue);
}

ShowChild::~ShowChild() { kill(); }

bool ShowChild::start(const QString& executable, quint32 window) {
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return false;
    const int ours = highCopy(pair[0]);
    const int theirs = highCopy(pair[1]);
    if (ours < 0 || theirs < 0) {
        if (ours >= 0) ::close(ours);
        if (theirs >= 0) ::close(theirs);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, theirs, kShowFd);
    QByteArray exe = QFile::encodeName(executable);
    QByteArray flag = kGuardedFlag.toLatin1();
    QByteArray id = QByteArray::number(window);
    char* argv[] = {exe.data(), flag.data(), id.data(), nullptr};
    const int failed = ::posix_spawn(&pid_, exe.constData(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(theirs);
    if (failed != 0) {
        pid_ = -1;
        ::close(ours);
        return false;
    }
    socket_ = std::make_unique<LineSocket>(ours);
    socket_->onLine = [this](const QByteArray& text) { line(text); };
    socket_->onClosed = [this] {
        if (state_ == State::Accepted) end();
        else if (state_ == State::Running) lose();
    };
    socket_->listen();
    state_ = State::Running;
    deadline_.start(kStartLimit);
    pings_.start();
    return true;
}

// Input handed on wants an answer: a show that hangs is found while the user waits.
void ShowChild::send(const QByteArray& line) {
    if (state_ != State::Running) return;
    socket_->send(line);
    ask();
}

void ShowChild::ask() {
    if (state_ != State::Running || deadline_.isActive()) return;
    socket_->send("ping " + QByteArray::number(++ping_));
    deadline_.start(kHangLimit);
}

void ShowChild::line(const QByteArray& text) {
    if (state_ != State::Running) return;
    // Any line shows the show's event loop turning, a late answer too.
    deadline_.stop();
    if (const auto ids = windowsOf(text)) {
        windows_ = *ids;
        if (onWindows) onWindows();
    } else if (text == kAccepted) {
        state_ = State::Accepted;
        pings_.stop();
        deadline_.start(kEndLimit);
    }
}

// Its death closes the socket; only a child that lives on without answering, or that
// does not end after its success line, comes here.
void ShowChild::overdue() {
    if (state_ == State::Accepted)
        end();
    else if (state_ == State::Running)
        lose();
}

// Also a stopped child: SIGKILL ends it all the same.
void ShowChild::kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
}

void ShowChild::lose() {
    state_ = State::Done;
    pings_.stop();
    deadline_.stop();
    kill();
    windows_.clear();
    if (onLost) onLost();
}

void ShowChild::end() {
    state_ = State::Done;
    pings_.stop();
    deadline_.stop();
    kill();
    if (onEnded) onEnded();
}

}  // namespace morlo::guard
