// Where the lock may live, and the socket a second start asks.
#include "single_instance.h"

#include "saver/core/app_dir.h"
#include "saver/core/app_state.h"
#include "saver/core/lock_file.h"

#include <QApplication>
#include <QGuiApplication>
#include <QWindow>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QWidget>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace morlo::core {

namespace {
constexpr int kConnectMs = 1000;

// A directory of this user's that no one else can read or write. A path the user
// named (in the environment) may be a link; one found in a shared directory may not.
enum class Path { Named, Found };

bool isPrivateDirectory(const QString& dir, Path path = Path::Named) {
    struct stat st {};
    const QByteArray d = QFile::encodeName(dir);
    if (dir.isEmpty() || (path == Path::Named ? ::stat(d.constData(), &st) : ::lstat(d.constData(), &st)) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 0777) == 0700;
}

// The last place: this user's own directory under the temporary directory, made
// when missing; one that another user made first, or a link someone put there (to a
// private directory of this user's, say), is no place.
QString privateTemporaryDirectory() {
    // Empty when TMPDIR names no directory.
    const QString temp = QDir::tempPath();
    if (temp.isEmpty()) return {};
    const QString dir = temp + QStringLiteral("/morlo-") + QString::number(::geteuid());
    ::mkdir(QFile::encodeName(dir).constData(), 0700);
    return isPrivateDirectory(dir, Path::Found) ? dir : QString();
}

QString instanceName(const QString& canonicalAppDir) {
    const QByteArray key = QByteArray::number(::geteuid()) + '|' + canonicalAppDir.toUtf8();
    return QStringLiteral("morlo-") +
           QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(16));
}
}  // namespace

SingleInstance::SingleInstance(const QString& appDir, QObject* parent) : QObject(parent), onActivate_(raiseMainWindow) {
    const QString dir = canonicalDir(appDir);
    name_ = instanceName(dir);
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (isPrivateDirectory(runtime)) places_ << canonicalDir(runtime);
    places_ << dir;
    place(places_.front());
    server_.answer = [this](const QByteArray& line) { return activationAnswer(line, onActivate_); };
}

SingleInstance::~SingleInstance() {
    server_.close();
    if (fd_ >= 0) releaseLockFile(fd_, lockPath_);
}

void SingleInstance::place(const QString& dir) {
    serverName_ = joinPath(dir, name_ + QStringLiteral(".socket"));
    lockPath_ = joinPath(dir, name_ + QStringLiteral(".lock"));
}

void SingleInstance::listen() {
    server_.listen(serverName_);
}

LockResult SingleInstance::takeAtFirstPlace() {
    // A place is one for both the lock and the socket: a later start asks where it
    // finds the lock held.
    const auto tryAt = [this](const QString& dir) {
        place(dir);
        const LockResult lock = takeLockFile(lockPath_);
        if (lock.outcome != LockOutcome::Taken || InstanceSocket::makeRoom(serverName_)) return lock;
        releaseLockFile(lock.fd, lockPath_);
        return LockResult{};
    };
    for (const QString& dir : places_)
        if (const LockResult lock = tryAt(dir); lock.outcome != LockOutcome::Unusable) return lock;
    // Made only when no other place will do.
    if (const QString last = privateTemporaryDirectory(); !last.isEmpty())
        if (const LockResult lock = tryAt(last); lock.outcome != LockOutcome::Unusable) return lock;
    place(places_.front());
    return {};
}

bool SingleInstance::acquire() {
    if (fd_ >= 0) return true;
    const LockResult lock = takeAtFirstPlace();
    if (lock.outcome == LockOutcome::Held) return false;
    if (lock.outcome == LockOutcome::Taken) {
        fd_ = lock.fd;
        listen();
    }
    return true;
}

bool SingleInstance::heldByAnother() {
    if (fd_ >= 0) return false;
    const LockResult lock = takeAtFirstPlace();
    if (lock.outcome == LockOutcome::Taken) ::close(lock.fd);
    return lock.outcome == LockOutcome::Held;
}

platform::errors::Code SingleInstance::activateRunning() const {
    const std::optional<QByteArray> answer = InstanceSocket::ask(serverName_, kActivateRequest, kConnectMs);
    return answer && answer->startsWith("ok") ? platform::errors::Code::None
                                              : platform::errors::Code::InvalidProcedureCall;
}

bool raiseMainWindow() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->windowTitle() == kMainCaption) {
            w->raise();
            w->activateWindow();
            return true;
        }
    }
    // A protected show's guard carries the caption on a plain window of its own.
    for (QWindow* w : QGuiApplication::topLevelWindows()) {
        if (w->isVisible() && w->title() == kMainCaption) {
            w->raise();
            w->requestActivate();
            return true;
        }
    }
    return false;
}

}  // namespace morlo::core
