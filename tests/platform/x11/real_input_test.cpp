// Which events the locked program turns down, as the server's bytes come.
#include "platform/x11/real_input.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

namespace platform::x11 {
namespace {

// Builds X events in memory and checks what refused() says of them, with no server involved. The
// atom numbers are made up; what counts is that the three differ.
constexpr uint32_t kProtocols = 300;
constexpr uint32_t kDelete = 301;
constexpr uint32_t kPing = 302;

xcb_generic_event_t input(uint8_t type, bool sent) {
    xcb_generic_event_t e{};
    // X marks an event made with SendEvent in the top bit of its type: a key press is 2 from the
    // keyboard and 0x82 when a client sent it.
    e.response_type = static_cast<uint8_t>(type | (sent ? 0x80 : 0));
    return e;
}

xcb_client_message_event_t message(uint32_t type, uint32_t protocol) {
    xcb_client_message_event_t m{};
    // The ping carries the sent mark too, so the mark alone must not get a client message refused.
    m.response_type = XCB_CLIENT_MESSAGE | 0x80;
    m.format = 32;
    m.type = type;
    m.data.data32[0] = protocol;
    return m;
}

TEST(RealInputOnly, TurnsDownSentInputAndKeepsWhatTheUserDid) {
    for (const uint8_t type : {XCB_KEY_PRESS, XCB_KEY_RELEASE, XCB_BUTTON_PRESS, XCB_BUTTON_RELEASE,
                               XCB_MOTION_NOTIFY, XCB_ENTER_NOTIFY, XCB_LEAVE_NOTIFY, XCB_FOCUS_IN, XCB_FOCUS_OUT}) {
        const auto sent = input(type, true);
        const auto real = input(type, false);
        EXPECT_TRUE(refused(&sent, kProtocols, kDelete)) << int(type);
        EXPECT_FALSE(refused(&real, kProtocols, kDelete)) << int(type);
    }
    // A window manager tells of a move with a sent configure: that one counts.
    const auto configure = input(XCB_CONFIGURE_NOTIFY, true);
    EXPECT_FALSE(refused(&configure, kProtocols, kDelete));
}

TEST(RealInputOnly, TurnsDownACloseRequestAndLetsTheWindowManagersPingThrough) {
    const auto close = message(kProtocols, kDelete);
    const auto ping = message(kProtocols, kPing);
    // The right protocol atom under the wrong message type: both have to match for a close
    // request.
    const auto other = message(kPing, kDelete);
    EXPECT_TRUE(refused(&close, kProtocols, kDelete));
    EXPECT_FALSE(refused(&ping, kProtocols, kDelete));
    EXPECT_FALSE(refused(&other, kProtocols, kDelete));
}

}  // namespace
}  // namespace platform::x11
