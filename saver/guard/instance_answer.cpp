#include "instance_answer.h"

#include "saver/show/screen_cover.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QWindow>
#include <cerrno>
#include <sys/socket.h>
#include <tuple>
#include <unistd.h>

namespace morlo::guard {

namespace {
constexpr char kActivate[] = "activate";
// More than the request, less than any would need for harm.
constexpr qsizetype kMostAsked = 64;
}  // namespace

bool raiseCaptionWindow() {
    for (QWindow* w : QGuiApplication::topLevelWindows()) {
        if (w->isVisible() && w->title() == morlo::show::kPrimaryCoverTitle) {
            w->raise();
            w->requestActivate();
            return true;
        }
    }
    return false;
}

InstanceAnswer::InstanceAnswer(int fd) : fd_(fd) {
    if (fd_ < 0) return;
    listening_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    connect(listening_.get(), &QSocketNotifier::activated, this, &InstanceAnswer::accept);
}

InstanceAnswer::~InstanceAnswer() {
    while (!asking_.empty()) drop(asking_.begin()->first);
    listening_.reset();
    if (fd_ >= 0) ::close(fd_);
}

void InstanceAnswer::accept() {
    const int connection = ::accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (connection < 0) return;
    auto notifier = std::make_unique<QSocketNotifier>(connection, QSocketNotifier::Read);
    connect(notifier.get(), &QSocketNotifier::activated, this, [this, connection] { read(connection); });
    asking_[connection] = std::move(notifier);
}

// The request comes in one piece, a line; anything else, or the other end gone, is
// let go unanswered.
void InstanceAnswer::read(int connection) {
    char buffer[kMostAsked];
    const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
    if (n > 0 && QByteArray(buffer, n).contains(kActivate)) {
        const char* answer = raiseCaptionWindow() ? "ok\n" : "no\n";
        std::ignore = ::send(connection, answer, 3, MSG_NOSIGNAL);
    }
    drop(connection);
}

void InstanceAnswer::drop(int connection) {
    asking_.erase(connection);
    ::close(connection);
}

}  // namespace morlo::guard
