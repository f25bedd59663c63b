/*
 * Turns the running program into the guard by way of execv, so the process id stays the same. The
 * settings go into a pipe as text first; then the pipe's read end, the instance lock and the
 * server socket are made to outlive the exec and are named to the guard by number in its
 * arguments. On success control does not come back here, while a failure is logged and reported as
 * kNotLocked.
 */
#include "guard_start.h"

#include "platform/log/log.h"
#include "saver/guard/guard.h"
#include "saver/guard/handover.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace morlo::guard {

namespace {
// A negative fd means there is none and is skipped, so callers can pass -1. The other descriptor
// flags are read first and kept.
void keepOnExec(int fd, bool keep) {
    if (fd < 0) return;
    const int flags = ::fcntl(fd, F_GETFD);
    if (flags >= 0) ::fcntl(fd, F_SETFD, keep ? flags & ~FD_CLOEXEC : flags | FD_CLOEXEC);
}

int notLocked(const QString& why) {
    platform::log::write(QStringLiteral("no lock: the guard could not start (%1); the screen was not locked").arg(why));
    return kNotLocked;
}
}  // namespace

QString guardPath() {
    const QString fromEnv = qEnvironmentVariable("MORLO_GUARD");
    if (!fromEnv.isEmpty()) return fromEnv;
    const QString dir = QCoreApplication::applicationDirPath();
    const QString installed = dir + QStringLiteral("/../" MORLO_PRIVATE_LIBDIR "/morlo-guard");
    if (QFileInfo(installed).isExecutable()) return installed;
    return dir + QStringLiteral("/../lib/morlo-guard");
}

int becomeGuard(const morlo::core::AppState& state, const morlo::core::SingleInstance& instance,
                const QString& showExecutable) {
    const QByteArray guard = QFile::encodeName(guardPath());
    const int lock = instance.lockDescriptor();
    // The socket goes over only together with the lock: without one, both numbers are -1 and both
    // paths are empty.
    const int server = lock >= 0 ? static_cast<int>(instance.serverDescriptor()) : -1;
    const QByteArray text = handoverText({state.settings.Password, state.settings.PwdMessage2,
                                          lock >= 0 ? instance.lockPath() : QString(),
                                          server >= 0 ? instance.serverName() : QString()});
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0) return notLocked(QString::fromLocal8Bit(std::strerror(errno)));
    // Written whole before the guard reads it; what a pipe cannot hold at once fails
    // instead of waiting for a reader that is not there yet.
    ::fcntl(pipe[1], F_SETFL, O_NONBLOCK);
    const bool written = ::write(pipe[1], text.constData(), static_cast<size_t>(text.size())) == text.size();
    ::close(pipe[1]);
    if (!written) {
        ::close(pipe[0]);
        return notLocked(QStringLiteral("the handover did not fit its pipe"));
    }
    const QByteArray show = QFile::encodeName(showExecutable);
    QByteArray fds[] = {QByteArray::number(pipe[0]), QByteArray::number(lock), QByteArray::number(server)};
    // The order in which morlo-guard's main reads them; it wants exactly five entries.
    char* argv[] = {const_cast<char*>(guard.constData()), const_cast<char*>(show.constData()), fds[0].data(),
                    fds[1].data(), fds[2].data(), nullptr};
    for (const int fd : {pipe[0], lock, server}) keepOnExec(fd, true);
    // A successful exec throws away this process's memory, and with it any output stdio still
    // buffers.
    std::fflush(stdout);
    std::fflush(stderr);
    ::execv(guard.constData(), argv);
    // Saved at once, since the fcntl and close calls below may overwrite errno.
    const int failed = errno;
    // The program lives on after a failed exec, so programs it starts later must not inherit these
    // two.
    for (const int fd : {lock, server}) keepOnExec(fd, false);
    ::close(pipe[0]);
    return notLocked(QString::fromLocal8Bit(guard) + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(failed)));
}

}  // namespace morlo::guard
