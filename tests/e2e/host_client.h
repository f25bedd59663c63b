// A program that owns a window for the show to draw into, as a screen saver daemon
// or its settings dialog does: a white window, so that any spot the show leaves
// uncovered shows, which the test moves, resizes and destroys.
#pragma once

#include "x_server.h"

namespace e2e {

class HostClient {
public:
    HostClient(const XServer& server, const Rect& where);
    ~HostClient();
    HostClient(const HostClient&) = delete;
    HostClient& operator=(const HostClient&) = delete;

    unsigned long id() const { return window_; }
    void resize(int width, int height);
    void destroy();

private:
    _XDisplay* display_ = nullptr;
    unsigned long window_ = 0;
};

}  // namespace e2e
