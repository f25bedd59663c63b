/*
 * Applies stacking events one by one to a bottom-to-top list of windows, so that order can be
 * judged from memory. The judging and the raise order come from the free functions in x_windows,
 * which get the bare ids. An update that returns false met a window the list lacks.
 */
#include "stack_model.h"

#include <algorithm>
#include <unordered_set>

namespace platform::x11 {

std::vector<StackModel::Child>::iterator StackModel::find(uint32_t window) {
    return std::find_if(children_.begin(), children_.end(), [window](const Child& c) { return c.window == window; });
}

void StackModel::created(uint32_t window) {
    // An id already listed is dropped first, so no window stands twice and a repeated one starts
    // on top, unmapped.
    destroyed(window);
    children_.push_back({window, false});
}

void StackModel::destroyed(uint32_t window) {
    if (const auto it = find(window); it != children_.end()) children_.erase(it);
}

bool StackModel::mapped(uint32_t window, bool on) {
    const auto it = find(window);
    if (it == children_.end()) return false;
    it->mapped = on;
    return true;
}

bool StackModel::restacked(uint32_t window, uint32_t above) {
    const auto it = find(window);
    if (it == children_.end()) return false;
    const Child moved = *it;
    children_.erase(it);
    if (above == 0) {
        children_.insert(children_.begin(), moved);
        return true;
    }
    // Looked up only after the erase, which shifts the entries and invalidates earlier iterators.
    const auto below = find(above);
    if (below == children_.end()) {
        // With the sibling unknown the window still stays listed, at the bottom, but the order is
        // now a guess, hence false.
        children_.insert(children_.begin(), moved);
        return false;
    }
    // From A B C, putting A on C leaves B C, then gives B C A.
    children_.insert(below + 1, moved);
    return true;
}

bool StackModel::circulated(uint32_t window, bool toTop) {
    const auto it = find(window);
    if (it == children_.end()) return false;
    const Child moved = *it;
    children_.erase(it);
    children_.insert(toTop ? children_.end() : children_.begin(), moved);
    return true;
}

std::vector<uint32_t> StackModel::windows() const {
    std::vector<uint32_t> out;
    out.reserve(children_.size());
    for (const Child& c : children_) out.push_back(c.window);
    return out;
}

bool StackModel::inOrder(const Layers& ours, const std::function<bool(uint32_t)>& drawn) const {
    std::unordered_set<uint32_t> mapped;
    for (const Child& c : children_)
        if (c.mapped) mapped.insert(c.window);
    return platform::x11::inOrder(windows(), ours, [&](uint32_t w) { return mapped.count(w) && drawn(w); });
}

std::vector<uint32_t> StackModel::raiseOrder(const Layers& ours) const {
    return platform::x11::raiseOrder(windows(), ours);
}

}  // namespace platform::x11
