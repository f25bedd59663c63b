// Only input the user made reaches the program while it is locked: events another
// client sends with XSendEvent (they carry the server's "sent" flag) never count as
// a key, a click, a movement or a change of focus, and a request to close one of
// the program's windows (WM_DELETE_WINDOW, from a window manager or anyone else) is
// turned down. A window manager's other messages (ping, take focus) go through.
// Without an X display it does nothing.
#pragma once

#include <QAbstractNativeEventFilter>
#include <cstdint>

namespace platform::x11 {

class RealInputOnly : public QAbstractNativeEventFilter {
public:
    RealInputOnly();
    ~RealInputOnly() override;
    RealInputOnly(const RealInputOnly&) = delete;
    RealInputOnly& operator=(const RealInputOnly&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    bool installed_ = false;
    uint32_t protocols_ = 0;
    uint32_t deleteWindow_ = 0;
};

// Whether an event of these bytes is refused: synthetic input, or a close request
// (`protocols`, `deleteWindow`: the atoms WM_PROTOCOLS and WM_DELETE_WINDOW).
bool refused(const void* event, uint32_t protocols, uint32_t deleteWindow);

}  // namespace platform::x11
