// Opening, checking and locking the instance lock file.
#include "lock_file.h"

#include "saver/core/move_aside.h"

#include <QByteArray>
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace morlo::core {

namespace {

constexpr int kOpenFlags = O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

bool isOurs(const struct stat& st) {
    return S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_nlink == 1;
}

enum class Opened { File, InTheWay, NoPlace };

Opened open(const QByteArray& path, int& fd) {
    fd = ::open(path.constData(), kOpenFlags, 0600);
    if (fd < 0) {
        struct stat st {};
        // Something stands at the path that cannot be opened as a file (a link, a
        // directory, a file this user may not write); else the directory is no place.
        return ::lstat(path.constData(), &st) == 0 ? Opened::InTheWay : Opened::NoPlace;
    }
    struct stat st {};
    if (::fstat(fd, &st) == 0 && isOurs(st)) return Opened::File;
    ::close(fd);
    fd = -1;
    return Opened::InTheWay;
}

// Whether `fd` is still the file at `path`: it may have been renamed or replaced
// between the open and the lock.
bool stillAt(int fd, const QByteArray& path) {
    struct stat held {};
    struct stat there {};
    return ::fstat(fd, &held) == 0 && ::lstat(path.constData(), &there) == 0 && held.st_dev == there.st_dev &&
           held.st_ino == there.st_ino;
}

void writePid(int fd) {
    const QByteArray pid = QByteArray::number(::getpid()) + '\n';
    if (::ftruncate(fd, 0) == 0) (void)!::pwrite(fd, pid.constData(), static_cast<size_t>(pid.size()), 0);
}

}  // namespace

LockResult takeLockFile(const QString& path) {
    const QByteArray p = QFile::encodeName(path);
    bool movedOnce = false;
    // Three tries at most: as found, after moving aside what stood there, after the
    // file was swapped under the lock.
    for (int attempt = 0; attempt < 3; ++attempt) {
        int fd = -1;
        const Opened opened = open(p, fd);
        if (opened == Opened::NoPlace) return {};
        if (opened == Opened::InTheWay) {
            if (movedOnce || !moveAside(p)) return {};
            movedOnce = true;
            continue;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            if (error == EWOULDBLOCK) return {LockOutcome::Held, -1};
            return {};
        }
        if (!stillAt(fd, p)) {
            ::close(fd);
            continue;
        }
        writePid(fd);
        return {LockOutcome::Taken, fd};
    }
    return {};
}

void releaseLockFile(int fd, const QString& path) {
    const QByteArray p = QFile::encodeName(path);
    if (stillAt(fd, p)) ::unlink(p.constData());
    ::close(fd);
}

}  // namespace morlo::core
