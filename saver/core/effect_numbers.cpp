#include "effect_numbers.h"

#include "effects/effect_list.h"

namespace morlo::core {

int16_t ListToEffect(int16_t listPosition) {
    for (const auto& e : effects::kEffects)
        if (e.listPosition != effects::kNotListed && e.listPosition == listPosition) return e.number;
    return 0;
}

}  // namespace morlo::core
