// SIGTERM, SIGINT and SIGHUP, which a screen saver daemon or a terminal sends to end
// a show, brought onto the event loop (a self-pipe read by a socket notifier) so that
// the show can close cleanly instead of the process dying where it stands.
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <memory>

namespace morlo::core {

class EndSignals : public QObject {
    Q_OBJECT
public:
    // Catches the three signals from here on; one object at a time.
    explicit EndSignals(QObject* parent = nullptr);
    // Gives the signals back their default actions.
    ~EndSignals() override;

    // A signal has come since the object was made (also one nobody was connected for).
    bool caught() const { return caught_; }

signals:
    // On the event loop, once per signal caught.
    void received(int signal);

private:
    void read();

    std::unique_ptr<QSocketNotifier> notifier_;
    bool caught_ = false;
};

}  // namespace morlo::core
