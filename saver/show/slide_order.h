// Stepping to the next picture and wave file at each slide tick, by show type.
#pragma once

#include "saver/core/random_pick.h"
#include "saver/core/slide_rules.h"

#include <functional>

namespace morlo::show {

struct SlideIndexes {
    int ImageIndex = -1;
    int SoundIndex = -1;
    int PrevIndex = 0;
};

struct ListCounts {
    int images = 0;      // entries of the picture list (File1)
    int sounds = 0;      // entries of the wave list (File2)
    int validCount = 0;  // playlist entries (ValidCount)
};

// Sequential and Playlist step and wrap, Random picks, any other kind steps nothing.
using Picker = std::function<int(int n, int last)>;
void stepSlide(morlo::core::ShowKind kind, SlideIndexes& ix, const ListCounts& counts,
               const Picker& pick = [](int n, int last) { return morlo::core::RandomPick(n, last); });

}  // namespace morlo::show
