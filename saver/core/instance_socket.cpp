/*
 * Exchanges one line each way over a Unix stream socket. On the listening side, listen binds a
 * descriptor and hands it to adopt, whose notifier calls accept; each connection becomes an Asker
 * with its own notifier, and read collects its bytes, calls answer and drops it. ask is the other
 * side: it blocks its caller, within one time limit for connecting and receiving. Both sides end a
 * line with a newline and share the length limit.
 */
#include "instance_socket.h"

#include "saver/core/move_aside.h"

#include <QElapsedTimer>
#include <algorithm>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace morlo::core {

// The request may stand anywhere in the line. raise is called only when it does, and an empty
// raise gives "no".
QByteArray activationAnswer(const QByteArray& line, const std::function<bool()>& raise) {
    return line.contains(kActivateRequest) && raise && raise() ? QByteArrayLiteral("ok") : QByteArrayLiteral("no");
}

namespace {
// A request is one short line; more than this from one start is no request of ours.
constexpr qsizetype kLongestLine = 256;
// A later start says its line as soon as it is connected: one that has said nothing
// by the time this many others came is no start of ours, and goes (each keeps a
// descriptor open).
constexpr size_t kMostAskers = 16;

std::optional<sockaddr_un> addressOf(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path must leave room for a final zero byte, which address{} has already set: with
    // Linux's 108-byte sun_path the longest path is 107 bytes.
    if (native.isEmpty() || size_t(native.size()) >= sizeof address.sun_path) return std::nullopt;
    std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
    return address;
}

// Waits for `events` on `fd` until `deadline` has run out.
bool waitFor(int fd, short events, const QElapsedTimer& clock, int deadlineMs) {
    for (;;) {
        // The time left is worked out anew each round, so an interrupted poll does not lengthen
        // the wait, and waits that share a clock share one deadline.
        const qint64 left = deadlineMs - clock.elapsed();
        if (left <= 0) return false;
        pollfd p{fd, events, 0};
        const int n = ::poll(&p, 1, int(left));
        if (n < 0 && errno == EINTR) continue;
        // An error or hang-up also counts as ready; the caller's next call on the descriptor
        // reveals it.
        return n > 0;
    }
}

// A short send goes on from where it stopped. A full buffer on a non-blocking socket is a failure,
// not a wait. MSG_NOSIGNAL turns a vanished peer into an error instead of a SIGPIPE that would end
// the process.
bool sendAll(int fd, const QByteArray& bytes, int flags) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.constData() + done, size_t(bytes.size() - done), flags | MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += n;
    }
    return true;
}
}  // namespace

struct InstanceSocket::Asker {
    int fd = -1;
    QByteArray got;
    std::unique_ptr<QSocketNotifier> notifier;
};

InstanceSocket::InstanceSocket(QObject* parent) : QObject(parent) {}

InstanceSocket::~InstanceSocket() { close(); }

bool InstanceSocket::listen(const QString& path) {
    close();
    const auto address = addressOf(path);
    if (!address) return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return false;
    // The socket file takes the socket's own mode when bound: only the user may
    // connect, from the first moment on.
    ::fchmod(fd, S_IRUSR | S_IWUSR);
    // bind fails when anything stands at the path, so makeRoom has to come first.
    if (!makeRoom(path) || ::bind(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0 ||
        ::listen(fd, 8) != 0) {
        ::close(fd);
        return false;
    }
    adopt(fd, path);
    return true;
}

bool InstanceSocket::makeRoom(const QString& path) {
    const QByteArray p = QFile::encodeName(path);
    struct stat st {};
    // lstat looks at a link itself and not its target. A path with nothing there is already clear.
    if (::lstat(p.constData(), &st) != 0) return errno == ENOENT;
    if (S_ISSOCK(st.st_mode) && st.st_uid == ::geteuid()) return ::unlink(p.constData()) == 0;
    return moveAside(p);
}

void InstanceSocket::adopt(int fd, const QString& path) {
    close();
    fd_ = fd;
    path_ = path;
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &InstanceSocket::accept);
}

// May be called again at no cost: without a descriptor there is nothing left to remove, and path_
// is already empty.
void InstanceSocket::close() {
    while (!askers_.empty()) drop(askers_.back().get());
    if (fd_ < 0) return;
    // The notifier goes before the descriptor it watches is closed.
    notifier_.reset();
    ::close(fd_);
    fd_ = -1;
    ::unlink(QFile::encodeName(path_).constData());
    path_.clear();
}

void InstanceSocket::accept() {
    // Takes every connection waiting and stops when accept4 would block, so the listening
    // descriptor must be non-blocking, an adopted one too.
    for (;;) {
        const int fd = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0 && errno == EINTR) continue;
        if (fd < 0) return;
        // New askers are added at the back, so the front one has waited longest; it goes when a
        // 17th arrives.
        if (askers_.size() >= kMostAskers) drop(askers_.front().get());
        auto asker = std::make_unique<Asker>();
        asker->fd = fd;
        asker->notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        Asker* raw = asker.get();
        connect(raw->notifier.get(), &QSocketNotifier::activated, this, [this, raw] { read(raw); });
        askers_.push_back(std::move(asker));
    }
}

// Answered once its line is whole, or once it has ended without one.
void InstanceSocket::read(Asker* asker) {
    char buffer[kLongestLine];
    bool ended = false;
    // Reads until nothing is waiting, the peer has finished, or the text is over the limit. At
    // exactly 256 bytes it goes on; at 257 it stops.
    for (;;) {
        const ssize_t n = ::recv(asker->fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        if (n <= 0) {
            ended = true;
            break;
        }
        asker->got.append(buffer, n);
        if (asker->got.size() > kLongestLine) break;
    }
    const qsizetype end = asker->got.indexOf('\n');
    // The line is still incomplete: the asker stays in the list, and the notifier calls again when
    // more arrives.
    if (end < 0 && !ended && asker->got.size() <= kLongestLine) return;
    // Without a newline, all that came is taken as the line, whether it was cut short or too long.
    const QByteArray line = asker->got.left(end < 0 ? asker->got.size() : end);
    const QByteArray reply = answer ? answer(line) : QByteArray();
    // The result is ignored because the asker is dropped either way.
    sendAll(asker->fd, reply + '\n', MSG_DONTWAIT);
    drop(asker, true);
}

void InstanceSocket::drop(Asker* asker, bool answered) {
    const auto it = std::find_if(askers_.begin(), askers_.end(), [asker](const auto& a) { return a.get() == asker; });
    if (it == askers_.end()) return;
    // Moved out before the erase, so the asker outlives its place in the list until its notifier
    // and descriptor are dealt with.
    std::unique_ptr<Asker> gone = std::move(*it);
    askers_.erase(it);
    // The notifier that called goes once its call has returned.
    gone->notifier->setEnabled(false);
    // A notifier must not be deleted inside its own signal, so it is released from the asker and
    // left to the event loop.
    if (answered) gone->notifier.release()->deleteLater();
    ::close(gone->fd);
}

std::optional<QByteArray> InstanceSocket::ask(const QString& path, const QByteArray& line, int timeoutMs) {
    const auto address = addressOf(path);
    if (!address) return std::nullopt;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return std::nullopt;
    QElapsedTimer clock;
    clock.start();
    std::optional<QByteArray> reply;
    int error = 0;
    socklen_t length = sizeof error;
    const bool connected =
        ::connect(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) == 0 ||
        (errno == EAGAIN && waitFor(fd, POLLOUT, clock, timeoutMs) &&
         ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0);
    if (connected && sendAll(fd, line + '\n', 0)) {
        QByteArray got;
        char buffer[kLongestLine];
        // Runs on the clock started before connecting, so the time already spent there counts
        // against timeoutMs.
        while (got.indexOf('\n') < 0 && got.size() <= kLongestLine && waitFor(fd, POLLIN, clock, timeoutMs)) {
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
            if (n <= 0) break;
            got.append(buffer, n);
        }
        // Only a whole line is a reply. A bare newline gives an empty reply, which differs from
        // nothing.
        if (const qsizetype end = got.indexOf('\n'); end >= 0) reply = got.left(end);
    }
    ::close(fd);
    return reply;
}

}  // namespace morlo::core
