// The order of one root's children as the X server tells it through the root's
// substructure events, kept here so that "has anything come over the covers?" needs
// no question to the server: a window raised over them, even every few
// milliseconds, costs one event and a few raises that wait for no reply.
#pragma once

#include "platform/x11/x_windows.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace platform::x11 {

class StackModel {
public:
    struct Child {
        uint32_t window = 0;
        bool mapped = false;
        bool operator==(const Child&) const = default;
    };

    // Bottom to top, as a query of the tree gives them.
    void reset(std::vector<Child> bottomToTop) { children_ = std::move(bottomToTop); }
    const std::vector<Child>& children() const { return children_; }

    // New windows (and those reparented to the root) start on top, unmapped.
    void created(uint32_t window);
    void destroyed(uint32_t window);
    // False when the model does not know a window named (it missed an event): it is
    // to be reset from the server then.
    bool mapped(uint32_t window, bool mapped);
    // `above` is the sibling it now lies on, 0 for the bottom of the stack.
    bool restacked(uint32_t window, uint32_t above);
    bool circulated(uint32_t window, bool toTop);

    // The layers of `ours` in order (bases lowest, the rest over them), and nothing
    // mapped of another client's above the lowest base that `drawn` says is drawn
    // (an input-only window shows nothing).
    bool inOrder(const Layers& ours, const std::function<bool(uint32_t)>& drawn) const;
    // Ours as they are to be raised, one after the other: the bases, then the rest,
    // each layer in the order it has now.
    std::vector<uint32_t> raiseOrder(const Layers& ours) const;

private:
    std::vector<Child>::iterator find(uint32_t window);
    std::vector<uint32_t> windows() const;

    std::vector<Child> children_;
};

}  // namespace platform::x11
