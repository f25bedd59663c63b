#include "x_windows.h"

namespace platform::forms {

xcb_window_t topOf(xcb_connection_t* c, xcb_window_t window, xcb_window_t* root) {
    for (;;) {
        const auto tree = ownReply(xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr));
        if (!tree) return XCB_NONE;
        *root = tree->root;
        if (tree->parent == tree->root || tree->parent == XCB_NONE) return window;
        window = tree->parent;
    }
}

bool viewable(xcb_connection_t* c, xcb_window_t window) {
    const auto a = ownReply(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
    return a && a->map_state == XCB_MAP_STATE_VIEWABLE && a->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT;
}

}  // namespace platform::forms
