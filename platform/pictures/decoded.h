// What each decoder hands back to the loader: an opaque picture, or the kind of
// failure that stopped it.
#pragma once

#include "platform/errors/errors.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QSize>
#include <atomic>
#include <functional>
#include <optional>

namespace platform::pictures {

struct Decoded {
    QImage image;  // Format_RGB32 when there is no failure
    std::optional<errors::Failure> failure;

    static Decoded fail(errors::Failure f) { return {QImage(), f}; }
};

// The rectangle of a picture to keep, in its own pixels, given its natural size; the
// rest is never drawn and need not be held. It is cut to the picture.
using PartRule = std::function<QRect(QSize natural)>;

// The size to deliver a picture at, given its natural (upright) size; a size that is
// not valid, or no rule, keeps the natural size.
using SizeRule = std::function<QSize(QSize natural)>;

// What a decoder is asked for beyond the file: the background under transparency, the
// size to deliver (decoded at a reduced size where the format allows it), the part of
// that to keep, and a flag that, once set, tells it to stop (its result is then unused).
struct DecodeRequest {
    QRgb background = qRgb(0, 0, 0);
    SizeRule size;
    PartRule keep;
    const std::atomic<bool>* cancel = nullptr;

    bool cancelled() const { return cancel && cancel->load(std::memory_order_relaxed); }
    // The size to deliver a picture of this natural size at.
    QSize sizeFor(QSize natural) const;
};

// Whether a picture of this size may be allocated at all.
bool fitsPixelBudget(std::int64_t width, std::int64_t height, std::int64_t budget);

// A picture of that size, its pixels not yet set, or a failure when the size is out
// of bounds or the memory is not there.
Decoded allocatePicture(int width, int height, std::int64_t budget);

// The same, filled with `background`.
Decoded blankPicture(int width, int height, QRgb background, std::int64_t budget);

// A decoded picture brought to `size` smoothly (a reduction by more than half averages
// the pixels it covers); the picture itself when it has that size already.
Decoded scaleTo(Decoded picture, QSize size);

// The part of a decoded picture that `keep` names, the rest released; the picture
// itself without a rule or when the part is all of it.
Decoded keepPart(Decoded whole, const PartRule& keep);

}  // namespace platform::pictures
