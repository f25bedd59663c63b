// What a surface's writes changed since it was last taken: always the smallest
// rectangle holding it; on a surface that keeps rectangles also their list, each new
// rectangle joined to the one before when it continues it downward in the same
// columns, for as long as the list stays within its length.
#pragma once

#include "platform/draw/draw.h"

#include <cstdint>
#include <vector>

namespace platform::draw {

class ChangedArea {
public:
    // Adds the block of w × h pixels at (x, y), which lies inside the surface.
    void add(int64_t x, int64_t y, int64_t w, int64_t h);
    // Starts keeping the list (false where there is no room for it) or stops.
    bool keepRects(bool on);
    bool keepsRects() const { return keep_; }

    // The rectangle holding all of it (w = h = 0 when nothing changed); starts anew.
    DrawRect take();
    // The list into `out` (room for DRAW_MAX_CHANGED_RECTS), or the one holding
    // rectangle where the list is not kept or ran over; its length; starts anew.
    int32_t takeRects(DrawRect* out);

private:
    bool empty() const { return right_ <= left_; }
    void clear();

    int32_t left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;
    bool keep_ = false, overflow_ = false;
    std::vector<DrawRect> rects_;
};

}  // namespace platform::draw
