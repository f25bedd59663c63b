#include "single_instance.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QLocalSocket>
#include <QWidget>

namespace morlo::core {

namespace {
constexpr int kConnectMs = 1000;
constexpr char kActivate[] = "activate\n";

QString instanceName(const QString& appDir) {
    const QByteArray key = (qEnvironmentVariable("USER") + QLatin1Char('|') + appDir).toUtf8();
    return QStringLiteral("morlo-") +
           QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(16));
}
}  // namespace

SingleInstance::SingleInstance(const QString& appDir, QObject* parent)
    : QObject(parent), onActivate_(RaiseMainWindow), serverName_(instanceName(appDir)) {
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

bool SingleInstance::acquire() {
    lock_ = std::make_unique<QLockFile>(QDir::temp().filePath(serverName_ + QStringLiteral(".lock")));
    lock_->setStaleLockTime(0);
    if (!lock_->tryLock(0)) {
        lock_.reset();
        return false;
    }
    QLocalServer::removeServer(serverName_);
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    server_.listen(serverName_);
    return true;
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
