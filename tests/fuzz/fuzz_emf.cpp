// Any bytes as an enhanced metafile, played onto a 256 x 256 canvas; this reaches the
// EMF player directly, which a metafile reaches only when its pieces are all intact.
#include "platform/pictures/decoded.h"
#include "platform/pictures/metafile/emf_player.h"
#include "platform/pictures/picture_limits.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace platform::pictures;
    const ByteView emf(data, size);
    if (!EnhancedPlayer::playable(emf)) return 0;
    Decoded canvas = blankPicture(256, 256, qRgb(255, 255, 255), limits::kMaxPixels);
    EnhancedPlayer player(canvas.image, emf);
    player.play();
    return 0;
}
