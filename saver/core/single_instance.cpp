// The lock file that decides who runs, and the local socket a second start asks.
#include "single_instance.h"

#include "saver/core/app_dir.h"
#include "saver/core/app_state.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSysInfo>
#include <QWidget>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace morlo::core {

namespace {
constexpr int kConnectMs = 1000;
constexpr char kActivate[] = "activate\n";

// A directory of this user's that no one else can read or write.
bool isPrivateDirectory(const QString& dir) {
    struct stat st {};
    if (dir.isEmpty() || ::stat(QFile::encodeName(dir).constData(), &st) != 0) return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 0777) == 0700;
}

QString lockDirectory(const QString& canonicalAppDir) {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (isPrivateDirectory(runtime)) return CanonicalDir(runtime);
    return canonicalAppDir;
}

QString instanceName(const QString& canonicalAppDir) {
    const QByteArray key = QByteArray::number(::geteuid()) + '|' + canonicalAppDir.toUtf8();
    return QStringLiteral("morlo-") +
           QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(16));
}

enum class Holder {
    Running,     // a live process of this user on this machine
    Unreadable,  // this user's file, but no lock information in it
    Ignored,     // another user's file, a process that is gone, no place for a lock
};

// Who holds the lock that could not be taken.
Holder holderOf(const QLockFile& lock, const QString& path) {
    if (lock.error() != QLockFile::LockFailedError) return Holder::Ignored;
    if (QFileInfo(path).ownerId() != ::geteuid()) return Holder::Ignored;
    qint64 pid = 0;
    QString host;
    QString app;
    if (!lock.getLockInfo(&pid, &host, &app)) return Holder::Unreadable;
    // A process on another machine cannot be asked; it counts as running.
    if (host != QSysInfo::machineHostName()) return Holder::Running;
    return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) == 0 ? Holder::Running : Holder::Ignored;
}
}  // namespace

SingleInstance::SingleInstance(const QString& appDir, QObject* parent) : QObject(parent), onActivate_(RaiseMainWindow) {
    const QString dir = CanonicalDir(appDir);
    const QString name = instanceName(dir);
    const QString place = lockDirectory(dir);
    serverName_ = joinPath(place, name + QStringLiteral(".socket"));
    lockPath_ = joinPath(place, name + QStringLiteral(".lock"));
    connect(&server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_.nextPendingConnection()) {
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                const bool raised = socket->readAll().contains("activate") && onActivate_ && onActivate_();
                socket->write(raised ? "ok\n" : "no\n");
                socket->flush();
                socket->disconnectFromServer();
            });
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::tryLock() {
    lock_ = std::make_unique<QLockFile>(lockPath_);
    // Only a lock whose process is gone is stale, however old it is.
    lock_->setStaleLockTime(0);
    if (!lock_->tryLock(0)) return false;
    QLocalServer::removeServer(serverName_);
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    server_.listen(serverName_);
    return true;
}

bool SingleInstance::acquire() {
    if (tryLock()) return true;
    Holder holder = holderOf(*lock_, lockPath_);
    // A damaged lock of our own is cleared once and taken.
    if (holder == Holder::Unreadable && QFile::remove(lockPath_)) {
        if (tryLock()) return true;
        holder = holderOf(*lock_, lockPath_);
    }
    lock_.reset();
    // Whatever else stands in the way is left alone and this process runs without a lock.
    return holder != Holder::Running;
}

platform::errors::Code SingleInstance::activateRunning() const {
    QLocalSocket socket;
    socket.connectToServer(serverName_);
    if (!socket.waitForConnected(kConnectMs)) return platform::errors::Code::InvalidProcedureCall;
    socket.write(kActivate);
    socket.flush();
    if (!socket.waitForReadyRead(kConnectMs) || !socket.readAll().startsWith("ok"))
        return platform::errors::Code::InvalidProcedureCall;
    return platform::errors::Code::None;
}

bool RaiseMainWindow() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->windowTitle() == kMainCaption) {
            w->raise();
            w->activateWindow();
            return true;
        }
    }
    return false;
}

}  // namespace morlo::core
