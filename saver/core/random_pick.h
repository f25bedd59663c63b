// The random slide pick: at most five draws, a draw of the previous index replaced by
// the one below it; never the previous index twice in a row while there is a choice.
#pragma once

#include <functional>

namespace morlo::core {

// A uniform number in [0, 1), after a reseed from the time of day.
using UniformSource = std::function<double()>;
UniformSource timeSeededUniform();

int RandomPick(int n, int last);
int RandomPick(int n, int last, const UniformSource& next);

}  // namespace morlo::core
