// One running program per user and program directory. A second start asks the first
// to raise its window titled "Morlo Slideshow Screensaver" and then ends. The lock and
// the socket live where only the user can write: $XDG_RUNTIME_DIR when it is the
// user's own private directory, else AppDir, else a private directory of the user's
// under the temporary directory.
//
// The lock is the kernel's (flock) on a small file, so a process that is gone holds
// nothing however it ended. The file is opened without following a link and without
// waiting, and taken only when it is a regular file of the user's own; anything else
// at its path (a FIFO, a link, a directory, another user's file) is moved aside, or,
// where it cannot be, the next place is used; the same for anything at the socket's
// path but a socket of the user's left there. Its contents (the holder's process id)
// are for people and never read.
#pragma once

#include "platform/errors/errors.h"
#include "saver/core/instance_socket.h"
#include "saver/core/lock_file.h"

#include <QObject>
#include <QString>
#include <functional>

namespace morlo::core {

inline const QString kMainCaption = QStringLiteral("Morlo Slideshow Screensaver");

// Raises and activates the top-level window with the program's caption; false when
// there is none.

bool raiseMainWindow();

class SingleInstance : public QObject {
public:
    explicit SingleInstance(const QString& appDir, QObject* parent = nullptr);
    ~SingleInstance() override;

    // False only while a live process of this user holds the lock; it then answers
    // later starts. No place for a lock at all lets this process run without one.
    bool acquire();
    // A live process of this user holds the lock now: a look that leaves it free.
    bool heldByAnother();
    // Whether this process holds the lock (after acquire).
    bool locked() const { return fd_ >= 0; }
    // The lock's descriptor (-1 for none) and the socket's, for a process this one
    // turns into.
    int lockDescriptor() const { return fd_; }
    qintptr serverDescriptor() const { return server_.socketDescriptor(); }

    // From a second process: asks the running one to raise its window.
    platform::errors::Code activateRunning() const;

    // The same for every spelling of one program directory; they name the first
    // place tried until acquire has found the one used.
    QString serverName() const { return serverName_; }
    QString lockPath() const { return lockPath_; }

    // What a later start's request runs here; answers whether a window came up.
    void setActivationHandler(std::function<bool()> handler) { onActivate_ = std::move(handler); }

private:
    void place(const QString& dir);
    void listen();
    // The lock at the first place that can have one; Unusable when none can.
    LockResult takeAtFirstPlace();

    std::function<bool()> onActivate_;
    QString name_;
    QStringList places_;
    QString serverName_;
    QString lockPath_;
    int fd_ = -1;
    InstanceSocket server_;
};

}  // namespace morlo::core
