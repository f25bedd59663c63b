/*
 * The handler writes each signal's number as one byte into a pipe; the notifier then wakes the
 * event loop, where read empties the pipe and emits received once per byte. The pipe is shared by
 * the whole process, since a signal handler has no object to reach.
 */
#include "end_signals.h"

#include <array>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace morlo::core {

namespace {

constexpr std::array kSignals{SIGTERM, SIGINT, SIGHUP};

// Written by the handler, read on the event loop.
int pipeFds[2] = {-1, -1};

void onSignal(int signal) {
    const auto byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(pipeFds[1], &byte, 1);
}

}  // namespace

EndSignals::EndSignals(QObject* parent) : QObject(parent) {
    // Without a pipe no handler is installed and notifier_ stays null, which tells the destructor
    // there is nothing to undo.
    if (::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) return;
    notifier_ = std::make_unique<QSocketNotifier>(pipeFds[0], QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &EndSignals::read);
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int s : kSignals) sigaction(s, &action, nullptr);
}

EndSignals::~EndSignals() {
    if (!notifier_) return;
    // The default actions return before the pipe closes, so no later signal writes to a closed
    // descriptor.
    for (const int s : kSignals) std::signal(s, SIG_DFL);
    notifier_.reset();
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    pipeFds[0] = pipeFds[1] = -1;
}

void EndSignals::read() {
    unsigned char byte = 0;
    while (::read(pipeFds[0], &byte, 1) == 1) {
        caught_ = true;
        emit received(byte);
    }
}

}  // namespace morlo::core
