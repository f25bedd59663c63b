// Asks an X server whether it takes a connection, before the program has one of its own.
// The connection is held until the program's own is made: an X server that loses its
// last client resets, and refuses connections while it does.
#pragma once

#include <QString>
#include <optional>

struct xcb_connection_t;

namespace platform::x11 {

class DisplayProbe {
public:
    DisplayProbe() = default;
    ~DisplayProbe();
    DisplayProbe(const DisplayProbe&) = delete;
    DisplayProbe& operator=(const DisplayProbe&) = delete;

    // Connects to `display`; gives the reason in words when that fails.
    std::optional<QString> fault(const QString& display);

private:
    xcb_connection_t* connection_ = nullptr;
};

}  // namespace platform::x11
