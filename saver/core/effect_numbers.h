// The two numberings of the transitions: the editor's list position, stored per
// slide, and the engine's effect number.
#pragma once

#include <cstdint>

namespace morlo::core {

// The engine's number for a list position; 0 for any position not in the list.
int16_t ListToEffect(int16_t listPosition);

}  // namespace morlo::core
