/*
 * Forwards to effects::listToEffect, so callers here need not include the effect list.
 */
#include "effect_numbers.h"

#include "effects/effect_list.h"

namespace morlo::core {

int16_t ListToEffect(int16_t listPosition) { return effects::listToEffect(listPosition); }

}  // namespace morlo::core
