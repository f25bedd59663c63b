// The parts of a surface its reader (the X server putting it on screen) may still
// be reading: per row the columns from the leftmost to the rightmost pixel of any
// rectangle on it, so that a write asks one row's span.
#pragma once

#include "platform/draw/draw.h"

#include <cstdint>
#include <vector>

namespace platform::draw {

class PendingRead {
public:
    // The rectangles, clipped to a surface of `height` rows; false (and nothing kept)
    // where there is no room for the rows.
    bool mark(const DrawRect* rects, int32_t count, int32_t height);
    void clear();
    bool any() const { return any_; }

    // Whether the block of w × h pixels at (x, y) touches a pending part.
    bool touches(int64_t x, int64_t y, int64_t w, int64_t h) const;
    // The pending columns [first, last) of row y, empty where none.
    void row(int64_t y, int64_t& first, int64_t& last) const;

private:
    struct Span {
        int32_t first = 0, last = 0;
    };
    std::vector<Span> rows_;
    int32_t top_ = 0, bottom_ = 0;  // the rows that have a span
    bool any_ = false;
};

}  // namespace platform::draw
