/*
 * Gathers drawn blocks into one holding rectangle and, while keeping is on, a bounded list. Each
 * add grows the rectangle before it touches the list, so the rectangle stays complete when the
 * list overflows. Both ways of taking the result also clear it, so a change is handed out once, to
 * whichever is called first.
 */
#include "platform/draw/changed_area.h"

#include <algorithm>
#include <new>

namespace platform::draw {

void ChangedArea::add(int64_t x, int64_t y, int64_t w, int64_t h) {
    if (w <= 0 || h <= 0) return;
    if (empty()) {
        left_ = int32_t(x), top_ = int32_t(y), right_ = int32_t(x + w), bottom_ = int32_t(y + h);
    } else {
        left_ = int32_t(std::min<int64_t>(left_, x));
        top_ = int32_t(std::min<int64_t>(top_, y));
        right_ = int32_t(std::max<int64_t>(right_, x + w));
        bottom_ = int32_t(std::max<int64_t>(bottom_, y + h));
    }
    if (!keep_ || overflow_) return;
    if (!rects_.empty()) {
        DrawRect& last = rects_.back();
        // A block of 10 × 2 at (4, 0) followed by one of 10 × 3 at (4, 2) becomes one of 10 × 5.
        if (last.x == x && last.w == w && last.y + last.h == y) {
            last.h += int32_t(h);
            return;
        }
    }
    // The room was reserved when keeping began: the list never grows while drawing.
    if (rects_.size() == DRAW_MAX_CHANGED_RECTS) {
        overflow_ = true;
        return;
    }
    rects_.push_back({int32_t(x), int32_t(y), int32_t(w), int32_t(h)});
}

bool ChangedArea::keepRects(bool on) {
    // Stays off until the reserve succeeds, so after a failure the holding rectangle alone carries
    // on.
    keep_ = false;
    rects_.clear();
    if (on) {
        try {
            rects_.reserve(DRAW_MAX_CHANGED_RECTS);
        } catch (const std::bad_alloc&) {
            return false;
        }
    } else {
        rects_.shrink_to_fit();
    }
    keep_ = on;
    // What changed before is not in the list: the list starts as the holding rectangle.
    overflow_ = !empty();
    return true;
}

void ChangedArea::clear() {
    // Zero width is what empty() tests. The old top_ and bottom_ may remain, because the next add
    // sets all four edges. Clearing the list keeps its reserved room.
    right_ = left_ = 0;
    rects_.clear();
    overflow_ = false;
}

DrawRect ChangedArea::take() {
    const DrawRect r = empty() ? DrawRect{0, 0, 0, 0} : DrawRect{left_, top_, right_ - left_, bottom_ - top_};
    clear();
    return r;
}

int32_t ChangedArea::takeRects(DrawRect* out) {
    int32_t n = 0;
    if (!empty()) {
        if (keep_ && !overflow_) {
            n = int32_t(rects_.size());
            std::copy(rects_.begin(), rects_.end(), out);
        } else {
            out[0] = {left_, top_, right_ - left_, bottom_ - top_};
            n = 1;
        }
    }
    clear();
    return n;
}

}  // namespace platform::draw
