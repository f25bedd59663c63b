// One guard per X display, whatever became of the instance lock (no place to keep one,
// another program directory): a selection only one client of the display can own,
// taken with the server held so that two starting at once cannot both have it. Its
// owner window is the root, which no client can destroy (a window of the guard's own
// could be, by any client, and the claim would go with it); taken from the guard by
// another client (any may set a selection's owner), it is taken back at once. The
// server lets it go when the guard's connection ends, however that happens.
#pragma once

#include <QAbstractNativeEventFilter>
#include <xcb/xcb.h>

namespace platform::x11 {

class DisplayClaim : public QAbstractNativeEventFilter {
public:
    DisplayClaim();
    ~DisplayClaim() override;
    DisplayClaim(const DisplayClaim&) = delete;
    DisplayClaim& operator=(const DisplayClaim&) = delete;

    // False while another client owns the claim; true when this one does, and
    // without an X display (there is nothing to claim).
    bool held() const { return held_; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    xcb_atom_t atom_ = XCB_NONE;
    xcb_window_t root_ = XCB_NONE;
    bool held_ = true;
};

}  // namespace platform::x11
