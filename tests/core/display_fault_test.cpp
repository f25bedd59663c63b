// Which environments reach a display before Qt is asked to open one.
#include "saver/core/display_fault.h"

#include <gtest/gtest.h>

using namespace morlo::core;

namespace {

// Feeds displayFault() a table of environments and compares the fault text it returns, or nullopt
// when a display can be reached. The probe for an X server is passed in as a lambda, so no real
// server is contacted and each row decides whether one answers.
TEST(DisplayFault, TheEnvironmentTellsWhetherADisplayCanBeReached) {
    struct Case {
        const char* name;
        DisplayEnvironment env;
        bool serverAnswers;
        std::optional<QString> fault;
    };
    const Case cases[] = {
        {"nothing set", {}, true, "cannot open the display (DISPLAY is not set)"},
        {"X named", {{}, ":0", {}, {}}, true, std::nullopt},
        {"X named, no server", {{}, ":7", {}, {}}, false, "cannot open the display :7 (gone)"},
        {"offscreen", {"offscreen", {}, {}, {}}, true, std::nullopt},
        {"xcb or offscreen", {"xcb;offscreen", {}, {}, {}}, true, std::nullopt},
        {"xcb forced, Wayland only", {"xcb", {}, "wayland-0", {}}, true,
         "cannot open the display (DISPLAY is not set)"},
        {"Wayland session", {{}, {}, "wayland-0", "wayland"}, true, std::nullopt},
        {"Wayland then X, no Wayland", {"wayland;xcb", ":1", {}, {}}, true, std::nullopt},
        {"Wayland then X, neither", {"wayland;xcb", {}, {}, {}}, true, "cannot open the display (DISPLAY is not set)"},
        {"X session, Wayland too", {{}, {}, "wayland-0", "x11"}, true, "cannot open the display (DISPLAY is not set)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool asked = false;
        // The probe must be given the display from the environment unchanged. Its text ends up in
        // the brackets of the message, as in ":7 (gone)".
        const auto fault = displayFault(c.env, [&](const QString& display) -> std::optional<QString> {
            asked = true;
            EXPECT_EQ(display, c.env.display);
            if (c.serverAnswers) return std::nullopt;
            return QStringLiteral("gone");
        });
        EXPECT_EQ(fault, c.fault);
        // Without a display name there is nothing to probe. Rows with an empty display say the
        // server answers, so a needless call would go unnoticed without this check.
        if (c.env.display.isEmpty()) {
            EXPECT_FALSE(asked);
        }
    }
}

}  // namespace
