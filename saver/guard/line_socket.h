// One end of the socket between the guard and its show, read and written one line at
// a time on the event loop. Writing never raises SIGPIPE; reading stops at the end.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>
#include <functional>
#include <memory>

namespace morlo::guard {

class LineSocket : public QObject {
public:
    // Takes `fd` over; it is closed with the object.
    explicit LineSocket(int fd, QObject* parent = nullptr);
    ~LineSocket() override;
    LineSocket(const LineSocket&) = delete;
    LineSocket& operator=(const LineSocket&) = delete;

    // From here on `onLine` hears each line and `onClosed` the other end's going.
    void listen();
    // One line; a full socket drops it unless `wait`. False when it did not go.
    bool send(const QByteArray& line, bool wait = false);

    std::function<void(const QByteArray&)> onLine;
    std::function<void()> onClosed;

private:
    void read();

    int fd_;
    bool closed_ = false;
    bool closedTold_ = false;
    QByteArray pending_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace morlo::guard
