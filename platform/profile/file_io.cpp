// Whole-file reads and atomic replacement on POSIX, with errno turned into run-time codes.
#include "file_io.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::profile {

using platform::errors::Code;

namespace {

// setWriteFault and injected share this one slot without a lock, so a hook is to be swapped only
// while no write runs.
WriteFault& currentFault() {
    static WriteFault fault;
    return fault;
}

Code injected(const QString& target, WriteStage stage) {
    const WriteFault& fault = currentFault();
    // Calling an empty std::function throws, so an uninstalled hook counts as None.
    return fault ? fault(target, stage) : Code::None;
}

Code errnoCode(int err, const QByteArray& path) { return platform::errors::codeForErrno(err, path.toStdString()); }

// Closes a descriptor on every way out.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    // Closes now and reports the result (a failed close can mean lost data).
    int close() {
        const int rc = ::close(fd_);
        // Cleared whatever close returned, so the destructor cannot close the same number again
        // after another open has been given it.
        fd_ = -1;
        return rc;
    }

private:
    int fd_;
};

// On failure errno is still that of the last open, which callers turn into a code; `mode` matters
// only with O_CREAT.
int openRetrying(const char* path, int flags, mode_t mode = 0) {
    int fd;
    do {
        fd = ::open(path, flags, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// write may take fewer bytes than asked: of 10 bytes it may accept 4, and the loop goes on with
// the other 6. Size 0 succeeds without a call.
bool writeAll(int fd, const char* data, qsizetype size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(size));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

// A symbolic link is written through to the file it names.
QString resolvedTarget(const QString& path) {
    const QFileInfo info(path);
    if (!info.isSymLink()) return path;
    // Needed because rename would replace the link itself. The canonical path is empty when the
    // link dangles; the path it names is then used, so the file is created there.
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty()) return canonical;
    const QString target = info.symLinkTarget();
    return target.isEmpty() ? path : target;
}

// A fresh name beside the target; hidden, so a file list never shows it.
QByteArray tempNameFor(const QString& target) {
    const QFileInfo info(target);
    // The random number is padded to 16 hex digits: for a.ini and the value 255 the name is
    // .a.ini.00000000000000ff.tmp. It stays in the target's directory because rename cannot cross
    // file systems.
    const QString name = QStringLiteral(".%1.%2.tmp")
                             .arg(info.fileName())
                             .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
    return QFile::encodeName(info.path() + QLatin1Char('/') + name);
}

// The rename is an entry in the directory, which needs its own fsync to survive a crash. Failure
// is ignored, as the new file is already in place.
void syncDirectory(const QString& target) {
    const QByteArray dir = QFile::encodeName(QFileInfo(target).path());
    Fd fd(openRetrying(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() >= 0) ::fsync(fd.get());
}

}  // namespace

BytesRead readFileBytes(const QString& path, qint64 maxBytes) {
    const QByteArray name = QFile::encodeName(path);
    if (name.isEmpty()) return {Code::BadFileName, {}};
    // Without O_NONBLOCK, opening a pipe that has no writer would hang before the S_ISREG test
    // could reject it.
    Fd fd(openRetrying(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0) return {errnoCode(errno, name), {}};
    struct stat st {};
    // Asks the open descriptor, not the path, so the file tested is the one read even if the name
    // is replaced meanwhile.
    if (::fstat(fd.get(), &st) != 0) return {errnoCode(errno, name), {}};
    if (!S_ISREG(st.st_mode)) return {Code::BadFileName, {}};
    if (st.st_size > maxBytes) return {Code::OutOfMemory, {}};

    BytesRead result;
    result.bytes.reserve(static_cast<qsizetype>(st.st_size));
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            return {errnoCode(errno, name), {}};
        }
        if (n == 0) break;
        // The size seen by fstat is no promise: the file may grow while we read.
        if (result.bytes.size() + n > maxBytes) return {Code::OutOfMemory, {}};
        result.bytes.append(chunk, n);
    }
    return result;
}

Code writeFileAtomically(const QString& path, QByteArrayView bytes) {
    const QString target = resolvedTarget(path);
    const QByteArray targetName = QFile::encodeName(target);
    if (targetName.isEmpty()) return Code::BadFileName;

    struct stat old {};
    const bool exists = ::stat(targetName.constData(), &old) == 0;
    // rename needs write permission on the directory only, so without this test a read-only file
    // would be replaced.
    if (exists && ::access(targetName.constData(), W_OK) != 0) return errnoCode(errno, targetName);

    QByteArray tempName;
    int raw = -1;
    for (int attempt = 0; attempt < 16 && raw < 0; ++attempt) {
        tempName = tempNameFor(target);
        raw = openRetrying(tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // Only a name already taken is worth another try; any other error ends the loop with its
        // errno kept for the return below.
        if (raw < 0 && errno != EEXIST) break;
    }
    if (raw < 0) return errnoCode(errno, targetName);
    Fd fd(raw);

    // Any failure before the rename leaves the target untouched and removes the temporary.
    auto fail = [&](Code code) {
        ::unlink(tempName.constData());
        // The caller worked out `code` before unlink ran, so an errno changed by unlink does not
        // matter.
        return code;
    };
    // The umask cuts the mode given to open but not this one: with umask 022, an old 0664 would
    // otherwise become 0644.
    if (exists) ::fchmod(fd.get(), old.st_mode & 0777);
    if (const Code c = injected(target, WriteStage::TempOpened); c != Code::None) return fail(c);

    // Two writes give HalfWritten a truly partial temporary: 5 bytes go out as 2 and 3.
    const qsizetype half = bytes.size() / 2;
    if (!writeAll(fd.get(), bytes.data(), half)) return fail(errnoCode(errno, targetName));
    if (const Code c = injected(target, WriteStage::HalfWritten); c != Code::None) return fail(c);
    if (!writeAll(fd.get(), bytes.data() + half, bytes.size() - half)) return fail(errnoCode(errno, targetName));
    if (const Code c = injected(target, WriteStage::Written); c != Code::None) return fail(c);

    // The data must be on disk before the rename, or a crash could leave the new name on
    // incomplete content. If fsync fails, close is skipped and the destructor closes the
    // descriptor.
    if (::fsync(fd.get()) != 0 || fd.close() != 0) return fail(errnoCode(errno, targetName));
    if (const Code c = injected(target, WriteStage::Synced); c != Code::None) return fail(c);

    if (::rename(tempName.constData(), targetName.constData()) != 0) return fail(errnoCode(errno, targetName));
    syncDirectory(target);
    // Does not go through fail: the temporary's name is gone, and the target keeps the new content
    // even if a code is returned.
    return injected(target, WriteStage::Renamed);
}

WriteFault setWriteFault(WriteFault fault) {
    WriteFault previous = std::move(currentFault());
    currentFault() = std::move(fault);
    return previous;
}

}  // namespace platform::profile
