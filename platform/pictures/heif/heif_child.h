// The program's side of morlo-heif: where the helper is, starting it on a socket that
// is its stdin and stdout, moving bytes within a time bound while a cancel flag can
// cut the wait short, and ending it. The child is killed and reaped when its holder
// goes, whatever state it is in, so that no decode waits for it and none is left over.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <sys/types.h>

namespace platform::pictures::heif {

// The helper's file: the one named by MORLO_HEIF (builds and tests), else the one in
// the private library directory beside the program, installed or built.
std::string helperPath();

// Bytes over a connected socket, each call bounded by the deadline and the flag.
class Channel {
public:
    using Clock = std::chrono::steady_clock;
    Channel(int fd, Clock::time_point deadline, const std::atomic<bool>* cancel)
        : fd_(fd), deadline_(deadline), cancel_(cancel) {}

    bool send(const unsigned char* data, std::size_t size);
    bool receive(unsigned char* data, std::size_t size);
    // Whether the other side closed without sending anything more.
    bool atEnd();

private:
    bool wait(short events);

    int fd_;
    Clock::time_point deadline_;
    const std::atomic<bool>* cancel_;
};

class Child {
public:
    // The helper started with `background` (0xRRGGBB) as its argument, or nothing when
    // it cannot be.
    static std::optional<Child> start(const std::string& path, std::uint32_t background);
    Child(Child&& other) noexcept;
    Child& operator=(Child&&) = delete;
    ~Child();

    int fd() const { return fd_; }
    pid_t pid() const { return pid_; }

private:
    Child(pid_t pid, int fd) : pid_(pid), fd_(fd) {}
    pid_t pid_ = -1;
    int fd_ = -1;
};

}  // namespace platform::pictures::heif
