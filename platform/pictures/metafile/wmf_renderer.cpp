// Size first (refusing what cannot be held before allocating), then the canvas, then
// playback of the embedded EMF or of the WMF records; whatever playback manages to
// draw is the picture.
#include "wmf_renderer.h"

#include "emf_embedded.h"
#include "emf_player.h"
#include "platform/pictures/picture_limits.h"
#include "wmf_header.h"
#include "wmf_player.h"

namespace platform::pictures {

Decoded renderMetafile(ByteView file, QRgb background) {
    const auto frame = readMetafileFrame(file, limits::kMaxPixels);
    if (const auto* failure = std::get_if<errors::Failure>(&frame)) return Decoded::fail(*failure);
    const MetafileFrame& f = std::get<MetafileFrame>(frame);
    Decoded canvas = blankPicture(f.size.width(), f.size.height(), background, limits::kMaxPixels);
    if (canvas.failure) return canvas;
    const auto enhanced = embeddedEnhancedMetafile(file, f.firstRecord);
    const ByteView emf =
        enhanced ? ByteView(enhanced->constData(), static_cast<std::size_t>(enhanced->size())) : ByteView();
    if (enhanced && EnhancedPlayer::playable(emf)) {
        EnhancedPlayer player(canvas.image, emf);
        player.play();
    } else {
        MetafilePlayer player(canvas.image, f);
        player.play(file);
    }
    return canvas;
}

}  // namespace platform::pictures
