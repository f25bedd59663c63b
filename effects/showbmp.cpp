// SHOWBMP: realise the source palette, run the effect's family on its table row,
// draw the final frame, release the off-screen surfaces, return 1.
//
// Source origin: (xSrc, ySrc) is added to every coordinate read from hdcSrc,
// including the final frame; the snapshot and the frame are read from (0, 0).
#include "effects/families.h"
#include "effects/vantor.h"

#include <new>
#include <variant>

using namespace effects;

extern "C" {

int16_t SHOWBMP(DrawSurface hdcDest, int16_t xDest, int16_t yDest, int16_t width, int16_t height,
                DrawSurface hdcSrc, int16_t xSrc, int16_t ySrc, int16_t effect, int16_t delay,
                int16_t grain) {
    draw_realize_palette(hdcSrc);
    const Effect* e = findEffect(effect);
    if (!e) return 1;
    const Call call{hdcDest, hdcSrc, xDest, yDest, width, height, xSrc, ySrc, grain, delay};
    Offscreen off;
    // Every family divides by the grain; without a usable one only the final frame is drawn.
    if (grain >= 1) {
        try {
            std::visit([&](const auto& row) { runFamily(call, row, off); }, e->geometry);
        } catch (const std::bad_alloc&) {
            // Out of memory for a frame's list of copies: the rest of the effect is skipped.
        }
    }
    draw_copy(hdcDest, xDest, yDest, width, height, hdcSrc, xSrc, ySrc);
    off.release();
    return 1;
}

int16_t showBMP(DrawSurface, int16_t, int16_t, int16_t, int16_t, DrawSurface, int16_t, int16_t,
                int16_t, int16_t, int16_t) __attribute__((alias("SHOWBMP")));

int16_t WEP(int16_t) { return 1; }

}  // extern "C"
