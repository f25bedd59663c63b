// One running program per user and program directory. A second start asks the first
// to raise its window titled "Morlo Slideshow Screensaver" and then ends.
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

    // True when this process is the only one; it then answers later starts.
    bool acquire();

    // From a second process: asks the running one to raise its window.
    platform::errors::Code activateRunning() const;

    QString serverName() const { return serverName_; }

    // What a later start's request runs here; answers whether a window came up.
    void setActivationHandler(std::function<bool()> handler) { onActivate_ = std::move(handler); }

private:
    std::function<bool()> onActivate_;
    QString serverName_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer server_;
};

}  // namespace morlo::core
