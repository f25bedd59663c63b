// One routine per family: each draws the intermediate frames of one table row.
// The final frame and the release of the off-screen surfaces are the caller's.
#pragma once

#include "effects/call.h"
#include "effects/effect_list.h"

namespace effects {

void runFamily(const Call& c, const FinalOnly& row, Offscreen& off);
void runFamily(const Call& c, const Strip& row, Offscreen& off);
void runFamily(const Call& c, const GrainStep& row, Offscreen& off);
void runFamily(const Call& c, const Composed& row, Offscreen& off);
void runFamily(const Call& c, const Line& row, Offscreen& off);

}  // namespace effects
