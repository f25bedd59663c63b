// The parts of a surface its reader (the X server putting it on screen) may still
// be reading: per row the columns from the leftmost to the rightmost pixel of any
// rectangle on it, so that a write asks one row's span. The reader is done with
// them from the top row down.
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

    // The last row of the block of w × h pixels at (x, y) that touches a pending
    // part, or -1.
    int64_t lastTouched(int64_t x, int64_t y, int64_t w, int64_t h) const;
    // The reader is done with the rows above `row`.
    void doneAbove(int64_t row);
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
