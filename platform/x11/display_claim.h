// One guard per X display, whatever became of the instance lock (no place to keep one,
// another program directory): a selection only one client of the display can own,
// taken with the server held so that two starting at once cannot both have it. It is
// let go when its holder ends, however that happens (the server destroys the
// holder's window with its connection).
#pragma once

#include <xcb/xcb.h>

namespace platform::x11 {

class DisplayClaim {
public:
    DisplayClaim();
    ~DisplayClaim();
    DisplayClaim(const DisplayClaim&) = delete;
    DisplayClaim& operator=(const DisplayClaim&) = delete;

    // False while another client owns the claim; true when this one does, and
    // without an X display (there is nothing to claim).
    bool held() const { return held_; }

private:
    xcb_window_t window_ = XCB_NONE;
    bool held_ = true;
};

}  // namespace platform::x11
