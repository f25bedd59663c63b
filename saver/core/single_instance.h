// One running program per user and program directory. A second start asks the first
// to raise its window titled "Morlo Slideshow Screensaver" and then ends. The lock and
// the socket live where only the user can write: $XDG_RUNTIME_DIR when it is the
// user's own private directory, else AppDir.
#pragma once

#include "platform/errors/errors.h"

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

namespace morlo::core {

inline const QString kMainCaption = QStringLiteral("Morlo Slideshow Screensaver");

// Raises and activates the top-level window with the program's caption; false when
// there is none.

bool RaiseMainWindow();

class SingleInstance : public QObject {
public:
    explicit SingleInstance(const QString& appDir, QObject* parent = nullptr);
    ~SingleInstance() override;

    // False only while a live process of this user holds the lock; it then answers
    // later starts. A lock whose process is gone, another user's file or no place
    // to keep a lock lets this process run.
    bool acquire();

    // From a second process: asks the running one to raise its window.
    platform::errors::Code activateRunning() const;

    // The same for every spelling of one program directory.
    QString serverName() const { return serverName_; }
    QString lockPath() const { return lockPath_; }

    // What a later start's request runs here; answers whether a window came up.
    void setActivationHandler(std::function<bool()> handler) { onActivate_ = std::move(handler); }

private:
    bool tryLock();

    std::function<bool()> onActivate_;
    QString serverName_;
    QString lockPath_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer server_;
};

}  // namespace morlo::core
