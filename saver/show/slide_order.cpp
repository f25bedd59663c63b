/*
 * Moves the picture and sound indexes on by one slide, in a way chosen by the kind of show.
 */
#include "slide_order.h"

namespace morlo::show {

namespace {
// With 3 entries, 0, 1 and 2 lead to 1, 2 and 0; the starting -1 leads to 0, as does an empty
// list.
int stepWrapping(int index, int count) { return index < count - 1 ? index + 1 : 0; }
}  // namespace

using morlo::core::ShowKind;

void stepSlide(ShowKind kind, SlideIndexes& ix, const ListCounts& counts, const Picker& pick) {
    if (kind == ShowKind::Sequential) {
        ix.ImageIndex = stepWrapping(ix.ImageIndex, counts.images);
        ix.SoundIndex = stepWrapping(ix.SoundIndex, counts.sounds);
    } else if (kind == ShowKind::Random) {
        ix.PrevIndex = ix.ImageIndex;
        ix.ImageIndex = pick(counts.images, ix.PrevIndex);
        // PrevIndex serves both lists in turn and ends up holding the old sound index.
        ix.PrevIndex = ix.SoundIndex;
        ix.SoundIndex = pick(counts.sounds, ix.PrevIndex);
    } else if (kind == ShowKind::Playlist) {
        ix.ImageIndex = stepWrapping(ix.ImageIndex, counts.validCount);
        ix.SoundIndex = stepWrapping(ix.SoundIndex, counts.validCount);
    }
}

}  // namespace morlo::show
