#include "slide_order.h"

namespace morlo::show {

namespace {
int stepWrapping(int index, int count) { return index < count - 1 ? index + 1 : 0; }
}  // namespace

void StepSlide(const QString& showType, SlideIndexes& ix, const ListCounts& counts,
               const Picker& pick) {
    if (showType == QLatin1String("Seq")) {
        ix.ImageIndex = stepWrapping(ix.ImageIndex, counts.images);
        ix.SoundIndex = stepWrapping(ix.SoundIndex, counts.sounds);
    } else if (showType == QLatin1String("Ran")) {
        ix.PrevIndex = ix.ImageIndex;
        ix.ImageIndex = pick(counts.images, ix.PrevIndex);
        ix.PrevIndex = ix.SoundIndex;
        ix.SoundIndex = pick(counts.sounds, ix.PrevIndex);
    } else if (showType == QLatin1String("Lst")) {
        ix.ImageIndex = stepWrapping(ix.ImageIndex, counts.validCount);
        ix.SoundIndex = stepWrapping(ix.SoundIndex, counts.validCount);
    }
}

}  // namespace morlo::show
