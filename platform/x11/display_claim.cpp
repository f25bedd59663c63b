/*
 * Construction settles whether this process has the claim, and only a winner installs the event
 * filter that answers a later loss. atom_ stays XCB_NONE in a process that lost, so its destructor
 * leaves the winner's selection alone.
 */
#include "display_claim.h"

#include "platform/x11/x_connection.h"
#include "platform/x11/x_windows.h"

#include <QCoreApplication>
#include <cstring>

namespace platform::x11 {

namespace {
constexpr char kSelection[] = "_MORLO_GUARD";
}

DisplayClaim::DisplayClaim() {
    xcb_connection_t* c = xConnection();
    if (!c) return;
    const auto atom = ownReply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(kSelection)), kSelection), nullptr));
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (!atom || !screen) return;
    xcb_grab_server(c);
    const auto before = ownReply(xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom->atom), nullptr));
    if (before && before->owner == XCB_NONE) xcb_set_selection_owner(c, screen->root, atom->atom, XCB_CURRENT_TIME);
    // Setting an owner brings no reply, so the owner is read back before the server is released.
    const auto after = ownReply(xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom->atom), nullptr));
    xcb_ungrab_server(c);
    xcb_flush(c);
    // The root as owner afterwards proves nothing alone: a second process finds the root there
    // already, so `before` must also have been none. A failed query counts as not held.
    held_ = after && before && before->owner == XCB_NONE && after->owner == screen->root;
    if (!held_) return;
    atom_ = atom->atom;
    root_ = screen->root;
    QCoreApplication::instance()->installNativeEventFilter(this);
}

DisplayClaim::~DisplayClaim() {
    xcb_connection_t* c = xConnection();
    if (!c || atom_ == XCB_NONE) return;
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(this);
    xcb_set_selection_owner(c, XCB_NONE, atom_, XCB_CURRENT_TIME);
    xcb_flush(c);
}

bool DisplayClaim::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The mask drops the top bit, which marks events sent by another client.
    if ((event->response_type & 0x7f) != XCB_SELECTION_CLEAR) return false;
    const auto* clear = static_cast<const xcb_selection_clear_event_t*>(message);
    if (clear->selection != atom_) return false;
    xcb_connection_t* c = xConnection();
    xcb_set_selection_owner(c, root_, atom_, XCB_CURRENT_TIME);
    xcb_flush(c);
    // True ends the event here, so Qt does not handle it.
    return true;
}

}  // namespace platform::x11
