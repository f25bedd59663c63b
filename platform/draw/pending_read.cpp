/*
 * Keeps one span of columns per surface row that a reader may still be reading, for writes to be
 * tested against. mark builds the spans, lastTouched and row look them up, and doneAbove empties
 * them from the top down. Rows outside top_ to bottom_ hold empty spans, so clear wipes only that
 * range.
 */
#include "platform/draw/pending_read.h"

#include <algorithm>
#include <new>

namespace platform::draw {

bool PendingRead::mark(const DrawRect* rects, int32_t count, int32_t height) {
    clear();
    try {
        // At an unchanged height the rows are reused without allocating, since clear has just
        // emptied them.
        if (rows_.size() != size_t(std::max(height, 0))) rows_.assign(size_t(std::max(height, 0)), Span{});
    } catch (const std::bad_alloc&) {
        return false;
    }
    top_ = height;
    bottom_ = 0;
    for (int32_t i = 0; i < count; ++i) {
        const DrawRect& r = rects[i];
        const int32_t y0 = std::max(r.y, 0), y1 = std::min(r.y + r.h, height);
        if (r.w <= 0 || y0 >= y1) continue;
        for (int32_t y = y0; y < y1; ++y) {
            Span& s = rows_[size_t(y)];
            // The gap between rectangles counts as pending too: [0, 10) and [50, 60) on one row
            // become [0, 60).
            if (s.last <= s.first) s = {r.x, r.x + r.w};
            else s = {std::min(s.first, r.x), std::max(s.last, r.x + r.w)};
        }
        top_ = std::min(top_, y0);
        bottom_ = std::max(bottom_, y1);
        any_ = true;
    }
    return true;
}

void PendingRead::clear() {
    if (any_)
        for (int32_t y = top_; y < bottom_; ++y) rows_[size_t(y)] = Span{};
    any_ = false;
}

int64_t PendingRead::lastTouched(int64_t x, int64_t y, int64_t w, int64_t h) const {
    if (!any_) return -1;
    const int64_t y0 = std::max<int64_t>(y, top_), y1 = std::min<int64_t>(y + h, bottom_);
    // Bottom up, so the first hit is the last touched row.
    for (int64_t j = y1 - 1; j >= y0; --j) {
        const Span& s = rows_[size_t(j)];
        if (s.first < x + w && x < s.last) return j;
    }
    return -1;
}

void PendingRead::doneAbove(int64_t row) {
    if (!any_) return;
    // Returning here also keeps the loop below within rows_ however large row is.
    if (row >= bottom_) {
        clear();
        return;
    }
    for (int64_t y = top_; y < row; ++y) rows_[size_t(y)] = Span{};
    top_ = int32_t(std::max<int64_t>(top_, row));
}

void PendingRead::row(int64_t y, int64_t& first, int64_t& last) const {
    first = last = 0;
    if (!any_ || y < top_ || y >= bottom_) return;
    first = rows_[size_t(y)].first;
    last = rows_[size_t(y)].last;
}

}  // namespace platform::draw
