// Lines over a stream socket.
#include "line_socket.h"

#include <QTimer>
#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

namespace morlo::guard {

namespace {
// A line longer than this is no line of ours: what came so far is dropped.
constexpr qsizetype kLongestLine = 4096;
}

LineSocket::LineSocket(int fd, QObject* parent) : QObject(parent), fd_(fd) {}

LineSocket::~LineSocket() {
    notifier_.reset();
    if (fd_ >= 0) ::close(fd_);
}

void LineSocket::listen() {
    if (notifier_ || fd_ < 0) return;
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    // Lines that came before are waiting: the notifier reports them on the next turn
    // of the event loop.
    connect(notifier_.get(), &QSocketNotifier::activated, this, &LineSocket::read);
}

bool LineSocket::send(const QByteArray& line, bool wait) {
    if (fd_ < 0) return false;
    const QByteArray whole = line + '\n';
    const int flags = MSG_NOSIGNAL | (wait ? 0 : MSG_DONTWAIT);
    qsizetype done = 0;
    while (done < whole.size()) {
        const ssize_t n = ::send(fd_, whole.constData() + done, static_cast<size_t>(whole.size() - done), flags);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += n;
    }
    return true;
}

// One line per turn of the event loop: a line's handler may run a loop of its own
// (a wait, a modal prompt), and the lines after it must reach that loop too.
void LineSocket::read() {
    char buffer[4096];
    while (!closed_) {
        const ssize_t n = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        if (n <= 0) {
            closed_ = true;
            notifier_->setEnabled(false);
            break;
        }
        pending_.append(buffer, n);
    }
    const qsizetype end = pending_.indexOf('\n');
    if (end < 0) {
        if (pending_.size() > kLongestLine) pending_.clear();
        if (closed_ && !closedTold_) {
            closedTold_ = true;
            if (onClosed) onClosed();
        }
        return;
    }
    const QByteArray line = pending_.left(end);
    pending_.remove(0, end + 1);
    QTimer::singleShot(0, this, &LineSocket::read);
    if (onLine) onLine(line);
}

}  // namespace morlo::guard
