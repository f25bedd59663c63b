// Where the setup window's design puts the controls the cases click, in twips inside
// their containers, and how to find the window on the screen.
#pragma once

#include "program.h"
#include "x_server.h"

#include <initializer_list>
#include <optional>

namespace e2e {

struct Twips {
    int left;
    int top;
    int width;
    int height;
};

constexpr int px(int twips) { return twips / 15; }

inline constexpr Size kSetupSize{px(4575), px(6255)};
inline constexpr Twips kFrame3D4{180, 405, 4200, 2130};
inline constexpr Twips kDir1{60, 405, 2160, 1605};
inline constexpr Twips kFile1{2280, 405, 1800, 1590};
inline constexpr Twips kFrame3D8{180, 2655, 4200, 1950};
inline constexpr Twips kCheck3D5{1635, 330, 1500, 285};
inline constexpr Twips kCheck3D1{1635, 630, 1545, 285};
inline constexpr Twips kChkPwdEnabled{1635, 1545, 1560, 285};
inline constexpr Twips kCmdSetPwd{3240, 1530, 840, 270};
inline constexpr Twips kCmdSetMidi{3240, 930, 840, 285};
inline constexpr Twips kPanel3D2{180, 4710, 4200, 510};
inline constexpr Twips kCmdOK{60, 60, 1000, 375};
inline constexpr Twips kCmdShow{1075, 60, 1000, 375};
inline constexpr Twips kCmdCancel{3100, 60, 1000, 375};

// The face of the setup's 3-D panels.
inline constexpr Rgb kFace{192, 192, 192};

// A control on the screen: the window's corner plus each container's offset.
inline Rect place(const Rect& window, std::initializer_list<Twips> chain) {
    Rect r{window.x, window.y, 0, 0};
    for (const Twips& t : chain) {
        r.x += px(t.left);
        r.y += px(t.top);
        r.width = px(t.width);
        r.height = px(t.height);
    }
    return r;
}

// The setup window: the program's caption at the setup's size.
inline std::optional<Rect> setupWindowOn(const XServer& x) {
    for (const Rect& r : x.windowsTitled(kShowTitle))
        if (r.width == kSetupSize.width && r.height == kSetupSize.height) return r;
    return std::nullopt;
}

}  // namespace e2e
