/*
 * Runs a helper program as a separate process and exchanges bytes with it over a socket pair.
 * Child::start spawns the helper with one end as its stdin and stdout and keeps the other end.
 * Channel moves bytes over a descriptor by polling and then making a non-blocking call, and its
 * deadline is one fixed moment shared by its calls, not a fresh allowance for each. Channel does
 * not close its descriptor but Child does, so a Channel on a Child's descriptor must not be used
 * after that Child is gone.
 */
#include "heif_child.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace platform::pictures::heif {

namespace {

// How often a wait looks at the cancel flag: a show ends within a quarter second.
constexpr int kCancelCheckMs = 10;

std::string executableDirectory() {
    std::vector<char> buf(4096);
    // readlink writes no terminating zero, so the string is built from the length it returns.
    const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n <= 0) return {};
    const std::string exe(buf.data(), static_cast<std::size_t>(n));
    const auto slash = exe.rfind('/');
    return slash == std::string::npos ? std::string() : exe.substr(0, slash);
}

// Well above the standard descriptors, so that the child's dup2 makes fresh copies.
int highCopy(int fd) {
    // The original is closed even when the copy fails, so the caller is left with one descriptor
    // or with -1, which start checks for.
    const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 10);
    ::close(fd);
    return copy;
}

}  // namespace

std::string helperPath() {
    if (const char* env = std::getenv("MORLO_HEIF"); env && *env) return env;
    const std::string dir = executableDirectory();
    if (dir.empty()) return {};
    const std::string installed = dir + "/../" MORLO_PRIVATE_LIBDIR "/morlo-heif";
    if (::access(installed.c_str(), X_OK) == 0) return installed;
    return dir + "/../lib/morlo-heif";
}

bool Channel::wait(short events) {
    for (;;) {
        if (cancel_ && cancel_->load(std::memory_order_relaxed)) return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now()).count();
        if (left <= 0) return false;
        pollfd p{fd_, events, 0};
        // With 25 ms left and no event, the polls last about 10, 10 and 5 ms, and the flag and the
        // deadline are looked at before each.
        const int n = ::poll(&p, 1, static_cast<int>(std::min<long long>(left, kCancelCheckMs)));
        if (n < 0 && errno != EINTR) return false;
        // A hang-up or an error counts as ready, so that the send or recv that follows meets it
        // and ends the transfer.
        if (n > 0) return (p.revents & events) != 0 || (p.revents & (POLLHUP | POLLERR)) != 0;
    }
}

bool Channel::send(const unsigned char* data, std::size_t size) {
    while (size > 0) {
        if (!wait(POLLOUT)) return false;
        // MSG_NOSIGNAL makes a closed peer an error here instead of a SIGPIPE for the whole
        // program; MSG_DONTWAIT keeps a full buffer from blocking past the deadline.
        const ssize_t n = ::send(fd_, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool Channel::receive(unsigned char* data, std::size_t size) {
    while (size > 0) {
        if (!wait(POLLIN)) return false;
        const ssize_t n = ::recv(fd_, data, size, MSG_DONTWAIT);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        // Zero means the other side closed before all the bytes came, which is a failure here,
        // unlike in atEnd.
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool Channel::atEnd() {
    for (;;) {
        if (!wait(POLLIN)) return false;
        unsigned char byte;
        const ssize_t n = ::recv(fd_, &byte, 1, MSG_DONTWAIT);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        // A byte that does arrive is taken off the socket and lost, so call this only when no more
        // data is expected.
        return n == 0;
    }
}

std::optional<Child> Child::start(const std::string& path, std::uint32_t background) {
    if (path.empty()) return std::nullopt;
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return std::nullopt;
    const int ours = highCopy(pair[0]);
    const int theirs = highCopy(pair[1]);
    if (ours < 0 || theirs < 0) {
        if (ours >= 0) ::close(ours);
        if (theirs >= 0) ::close(theirs);
        return std::nullopt;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, theirs, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, theirs, STDOUT_FILENO);
    // The decoders' own complaints about a damaged file (libde265 prints them) stay
    // out of the show's log: the show reports the failure itself, once.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // Nothing of the show's (the guard's link above all) reaches the helper.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A spawned process inherits the caller's signal mask and ignored signals; the empty mask and
    // the default SIGPIPE keep the helper independent of both.
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    // Six digits and the terminating zero: the mask below drops the alpha byte, so 0xFF336699
    // gives 336699 and the text cannot outgrow the buffer.
    char hex[7];
    std::snprintf(hex, sizeof hex, "%06X", background & 0xFFFFFFu);
    std::string file = path;
    char* argv[] = {file.data(), hex, nullptr};
    pid_t pid = -1;
    const int failed = ::posix_spawn(&pid, file.c_str(), &actions, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(theirs);
    if (failed != 0) {
        ::close(ours);
        return std::nullopt;
    }
    return Child(pid, ours);
}

Child::Child(Child&& other) noexcept : pid_(other.pid_), fd_(other.fd_) {
    // The source must give up both values, or its destructor would kill the process and close the
    // socket that now belong to the new object.
    other.pid_ = -1;
    other.fd_ = -1;
}

Child::~Child() {
    if (fd_ >= 0) ::close(fd_);
    // A moved-from object stops here; kill with -1 would signal every process this one may signal.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace platform::pictures::heif
