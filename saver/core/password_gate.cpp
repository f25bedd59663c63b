/*
 * Checks a typed password on a worker thread, after a wait that grows with the wrong answers
 * before it. check starts a one-shot timer, the timer calls run, and run's watcher brings the
 * result back to the gate, which updates its count and then calls the caller back. Until that
 * result is in, busy_ turns further calls down.
 */
#include "password_gate.h"

#include "saver/core/password.h"

#include <QFutureWatcher>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>

namespace morlo::core {

namespace {
constexpr std::chrono::milliseconds kFirstWait{1000};
constexpr std::chrono::milliseconds kLongestWait{30000};
}  // namespace

PasswordGate& PasswordGate::process() {
    static PasswordGate gate;
    return gate;
}

std::chrono::milliseconds PasswordGate::waitAfter(int wrong) {
    if (wrong <= 0) return std::chrono::milliseconds{0};
    // Five doublings already pass the cap (1000 ms * 32), and stopping there keeps the shift in
    // range for any count: 3 wrong give 4000 ms, 6 or more give 30000.
    const int doublings = std::min(wrong - 1, 5);
    return std::min(kFirstWait * (1 << doublings), kLongestWait);
}

bool PasswordGate::check(const AppState& state, const QString& typed, QObject* context,
                         std::function<void(bool)> done) {
    if (busy_) return false;
    busy_ = true;
    // Time already passed counts: 4000 ms owed with 1500 gone leaves 2500.
    const auto owed = wrong_ > 0 ? waitAfter(wrong_).count() - sinceWrong_.elapsed() : 0;
    const QString stored = state.settings.Password;
    QTimer::singleShot(static_cast<int>(std::max<qint64>(owed, 0)), Qt::PreciseTimer, this,
                       [this, stored, typed, context = QPointer<QObject>(context), done = std::move(done)] {
                           run(stored, typed, context, done);
                       });
    return true;
}

void PasswordGate::run(const QString& stored, const QString& typed, QPointer<QObject> context,
                       std::function<void(bool)> done) {
    auto* watcher = new QFutureWatcher<bool>(this);
    connect(watcher, &QFutureWatcher<bool>::finished, this, [this, watcher, context, done = std::move(done)] {
        const bool right = watcher->result();
        watcher->deleteLater();
        // Cleared before done runs, so the callback may start the next check.
        busy_ = false;
        if (right) {
            wrong_ = 0;
        } else {
            ++wrong_;
            sinceWrong_.start();
        }
        if (context) done(right);
    });
    watcher->setFuture(QtConcurrent::run([stored, typed] { return passwordMatchesStored(stored, typed); }));
}

void PasswordGate::reset() {
    wrong_ = 0;
    busy_ = false;
}

}  // namespace morlo::core
