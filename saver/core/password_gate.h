// Typed passwords checked off the event loop, one at a time (a stored hash takes its
// time to check, and the prompt stays drawn and answering meanwhile); after each
// wrong one the next waits 1 s, the wait doubling with every further wrong one up
// to 30 s. One gate per process: a prompt opened anew, or closed before the answer
// came, still waits out what the last wrong password earned.
#pragma once

#include "saver/core/app_state.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <chrono>
#include <functional>

namespace morlo::core {

// What a prompt says while the check waits or runs.
inline const QString kCheckingPassword = QStringLiteral("Checking the password...");

class PasswordGate : public QObject {
public:
    static PasswordGate& process();

    // The wait before the next check after `wrong` wrong passwords in a row.
    static std::chrono::milliseconds waitAfter(int wrong);

    // Checks `typed` against `state`'s password once the wait is over; `done` gets
    // the answer on the event loop unless `context` is gone by then. False, and
    // nothing done, while another check waits or runs.
    bool check(const AppState& state, const QString& typed, QObject* context, std::function<void(bool)> done);
    bool busy() const { return busy_; }

    // As at start: no wrong password yet (for tests).
    void reset();

private:
    void run(const QString& stored, const QString& typed, QPointer<QObject> context, std::function<void(bool)> done);

    int wrong_ = 0;
    QElapsedTimer sinceWrong_;
    bool busy_ = false;
};

}  // namespace morlo::core
