// The socket a later start asks the running program on: a Unix stream socket at a
// path, which only the user may connect to. Each asking start sends one line and gets
// one line back. A plain socket on the event loop: the program loads no network
// library for it.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace morlo::core {

// A later start's one request: raise the running program's window.
inline constexpr char kActivateRequest[] = "activate";
// The answer to a request line: "ok" once `raise` brought a window up, else "no".
QByteArray activationAnswer(const QByteArray& line, const std::function<bool()>& raise);

class InstanceSocket : public QObject {
public:
    explicit InstanceSocket(QObject* parent = nullptr);
    ~InstanceSocket() override;
    InstanceSocket(const InstanceSocket&) = delete;
    InstanceSocket& operator=(const InstanceSocket&) = delete;

    // Listens at `path` once makeRoom has cleared it; false when it cannot.
    bool listen(const QString& path);
    // Clears `path` for a socket of this process's: a socket of this user's left there
    // by one that is gone is removed, anything else (a directory, a FIFO, a link, a
    // file, another user's socket) is moved aside. False when it cannot be.
    static bool makeRoom(const QString& path);
    // Listens on `fd`, a socket already listening at `path` (handed over by the process
    // this one was); takes it over.
    void adopt(int fd, const QString& path);
    // Stops listening and removes the socket from its path.
    void close();
    // The listening socket, -1 for none.
    int socketDescriptor() const { return fd_; }

    // What a request line is answered with (the line without its end).
    std::function<QByteArray(const QByteArray&)> answer;

    // From another process: sends `line` to the socket at `path` and gives the first
    // line back; nothing when no one answers within `timeoutMs`.
    static std::optional<QByteArray> ask(const QString& path, const QByteArray& line, int timeoutMs);

private:
    struct Asker;
    void accept();
    void read(Asker* asker);
    // `answered`: from within its own notifier's call.
    void drop(Asker* asker, bool answered = false);

    int fd_ = -1;
    QString path_;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::vector<std::unique_ptr<Asker>> askers_;
};

}  // namespace morlo::core
