/*
 * Asks the X server about windows with requests that wait for their replies, and works out
 * stacking from lists already fetched. A missing reply counts as no window, not viewable or an
 * empty stack, so a window may vanish between two calls. The two functions that change a window do
 * not wait for an answer.
 */
#include "x_windows.h"

namespace platform::x11 {

bool takesSurfacePixels(xcb_connection_t* c, xcb_visualid_t visual, uint8_t depth) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) return false;
    bool thirtyTwoBits = false;
    // Depth and storage size differ: a depth of 24 may be stored in 32 bits or packed in 24, and
    // only the former matches the surfaces' words.
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
        if (f.data->depth == depth) thirtyTwoBits = f.data->bits_per_pixel == 32;
    if (!thirtyTwoBits) return false;
    for (auto s = xcb_setup_roots_iterator(setup); s.rem; xcb_screen_next(&s))
        for (auto d = xcb_screen_allowed_depths_iterator(s.data); d.rem; xcb_depth_next(&d))
            for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
                if (v.data->visual_id == visual)
                    return v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR && v.data->red_mask == 0xFF0000 &&
                           v.data->green_mask == 0xFF00 && v.data->blue_mask == 0xFF;
    return false;
}

xcb_window_t topOf(xcb_connection_t* c, xcb_window_t window, xcb_window_t* root) {
    // Climbs one parent per round trip until the parent is the root. The root itself has no parent
    // and is returned as it is. `root` may already be set when a later step fails and gives none.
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

std::vector<xcb_window_t> stackOf(xcb_connection_t* c, xcb_window_t root) {
    const auto tree = ownReply(xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr));
    if (!tree) return {};
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    // The children lie inside the reply, so they are copied out before it is freed.
    return {children, children + xcb_query_tree_children_length(tree.get())};
}

bool inOrder(const std::vector<xcb_window_t>& stack, const Layers& ours,
             const std::function<bool(xcb_window_t)>& inSight) {
    // With base B and prompt P, the stack X B P passes, whatever X is; B X P fails if X is in
    // sight, and P B fails at P. Windows of `ours` absent from `stack` go unnoticed, and an empty
    // `ours` passes.
    bool base = false;
    bool over = false;
    for (const xcb_window_t w : stack) {
        const auto it = ours.find(w);
        if (it == ours.end()) {
            if (base && inSight(w)) return false;
        } else if (it->second == Layer::Base) {
            if (over) return false;
            base = true;
        } else {
            if (!base) return false;
            over = true;
        }
    }
    return true;
}

std::vector<xcb_window_t> raiseOrder(const std::vector<xcb_window_t>& stack, const Layers& ours) {
    std::vector<xcb_window_t> order;
    // Each raise goes to the very top, so the last one ends highest: P B2 X B1 gives B2 B1 P.
    for (const Layer layer : {Layer::Base, Layer::Over})
        for (const xcb_window_t w : stack)
            if (const auto it = ours.find(w); it != ours.end() && it->second == layer) order.push_back(w);
    return order;
}

void paintBlack(xcb_connection_t* c, xcb_window_t window) {
    const auto geometry = ownReply(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
    if (!geometry) return;
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(c)); it.rem; xcb_screen_next(&it)) {
        if (it.data->root != geometry->root) continue;
        // The black pixel value belongs to a screen, so the window's own root has to be found
        // first.
        const uint32_t black = it.data->black_pixel;
        xcb_change_window_attributes(c, window, XCB_CW_BACK_PIXEL, &black);
        // A new background shows only once an area is cleared; zero width and height reach to the
        // window's far edges.
        xcb_clear_area(c, 0, window, 0, 0, 0, 0);
        xcb_flush(c);
        return;
    }
}

void bypassWindowManager(xcb_connection_t* c, xcb_window_t window) {
    const uint32_t on = 1;
    // Not flushed here: the request waits in the connection's buffer, ahead of a later map request
    // on it.
    xcb_change_window_attributes(c, window, XCB_CW_OVERRIDE_REDIRECT, &on);
}

}  // namespace platform::x11
