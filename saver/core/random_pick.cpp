#include "random_pick.h"

#include <QTime>
#include <random>

namespace morlo::core {

UniformSource timeSeededUniform() {
    auto engine = std::make_shared<std::mt19937>(static_cast<unsigned>(QTime::currentTime().msecsSinceStartOfDay()));
    return [engine] { return std::uniform_real_distribution<double>(0.0, 1.0)(*engine); };
}

int RandomPick(int n, int last) { return RandomPick(n, last, timeSeededUniform()); }

int RandomPick(int n, int last, const UniformSource& next) {
    int tries = 0;
    int r = 0;
    do {
        ++tries;
        r = static_cast<int>(n * next());
        if (r == last) --r;
        if (r < 0) ++r;
    } while (r == last && tries < 5);
    // Five unlucky draws must not show the same picture again while there is a choice.
    if (r == last && n > 1) r = (last + 1) % n;
    return r;
}

}  // namespace morlo::core
