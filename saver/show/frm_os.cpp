#include "frm_os.h"

#include "platform/pictures/picture_loader.h"
#include "saver/core/slide_rules.h"

#include <QFileInfo>
#include <algorithm>
#include <cstring>
#include <utility>
#include <malloc.h>

namespace morlo::show {

platform::pictures::LoadRequest slideRequest(const morlo::core::PictureOptions& pictures, QSize frame) {
    // Of a picture larger than the composition only the middle that a centred copy
    // onto it reaches is kept; the rest would be cut off anyway.
    platform::pictures::LoadRequest request;
    request.formats = morlo::core::pictureFormats(pictures);
    request.keep = [frame](QSize natural) {
        const QPoint at = morlo::core::centreOffset(frame, natural);
        return QRect(QPoint(std::max(0, -at.x()), std::max(0, -at.y())), natural.boundedTo(frame));
    };
    if (pictures.Scale != morlo::core::ScaleRule::Natural)
        request.size = [frame, rule = pictures.Scale](QSize natural) {
            return morlo::core::pictureRect(natural, frame, rule).size();
        };
    return request;
}

frmOS::frmOS(int width, int height)
    : Picture1(width, height, QStringLiteral("Studio"), 18), Picture2(draw_create(0, 0)) {}

frmOS::~frmOS() { draw_destroy(Picture2); }

platform::pictures::LoadResult frmOS::load(const QString& path, const platform::pictures::LoadRequest& request) {
    // A directory is what a slide without a file name points at.
    if (QFileInfo(path).isDir()) return {QImage(), platform::errors::Code::FileNotFound};
    return platform::pictures::LoadPicture(path, request);
}

platform::errors::Code frmOS::hold(platform::pictures::LoadResult loaded) {
    const auto fill = [&] {
        if (loaded.error != platform::errors::Code::None) {
            restoreHolder();
            return loaded.error;
        }
        released_.reset();
        const QImage& img = loaded.image;
        draw_resize(Picture2, img.width(), img.height());
        // No room for the holder: it is left empty rather than written past its end.
        if (draw_width(Picture2) != img.width() || draw_height(Picture2) != img.height())
            return platform::errors::Code::OutOfMemory;
        uint32_t* dst = draw_pixels(Picture2);
        for (int y = 0; y < img.height(); ++y)
            std::memcpy(dst + static_cast<size_t>(y) * img.width(), img.constScanLine(y),
                        static_cast<size_t>(img.width()) * 4);
        return platform::errors::Code::None;
    };
    const platform::errors::Code code = fill();
    loaded.image = QImage();
#ifdef __GLIBC__
    // The decoded picture (and the holder's old pixels) are free now, but large blocks
    // freed once stay in the heap: without this, every slide of a large picture left
    // another screenful resident.
    malloc_trim(0);
#endif
    return code;
}

platform::errors::Code frmOS::holdComposed(platform::pictures::LoadResult loaded) {
    const QImage& img = loaded.image;
    const QSize frame(Picture1.width(), Picture1.height());
    const QRect at(morlo::core::centreOffset(frame, img.size()), img.size());
    // What the composition does not show whole goes through the holder.
    if (loaded.error != platform::errors::Code::None || at.isEmpty() || !QRect(QPoint(0, 0), frame).contains(at)) {
        const platform::errors::Code code = hold(std::move(loaded));
        Picture1.clear();
        return code;
    }
    emptyHolder();
    Picture1.clear();
    uint32_t* dst = draw_pixels(Picture1.handle());
    for (int y = 0; y < img.height(); ++y)
        std::memcpy(dst + static_cast<size_t>(at.y() + y) * frame.width() + at.x(), img.constScanLine(y),
                    static_cast<size_t>(img.width()) * 4);
    released_ = at;
    loaded.image = QImage();
#ifdef __GLIBC__
    malloc_trim(0);
#endif
    return platform::errors::Code::None;
}

void frmOS::emptyHolder() {
    released_.reset();
    draw_resize(Picture2, 0, 0);
}

void frmOS::releaseHolder() {
    const QSize held(draw_width(Picture2), draw_height(Picture2));
    const QSize frame(Picture1.width(), Picture1.height());
    const QRect at(morlo::core::centreOffset(frame, held), held);
    // A holder the composition does not show whole is kept.
    if (at.isEmpty() || !QRect(QPoint(0, 0), frame).contains(at)) return;
    released_ = at;
    draw_resize(Picture2, 0, 0);
#ifdef __GLIBC__
    // A holder of a few megabytes may lie in the heap, which keeps what is freed.
    malloc_trim(0);
#endif
}

void frmOS::restoreHolder() {
    if (!released_) return;
    const QRect at = *std::exchange(released_, std::nullopt);
    if (!QRect(0, 0, Picture1.width(), Picture1.height()).contains(at)) return;
    draw_resize(Picture2, at.width(), at.height());
    // No room: the holder stays empty, as a load that found none leaves it.
    if (draw_width(Picture2) != at.width() || draw_height(Picture2) != at.height()) return;
    draw_copy(Picture2, 0, 0, at.width(), at.height(), Picture1.handle(), at.x(), at.y());
}

platform::errors::Code frmOS::LoadPicture(const QString& path) { return hold(load(path, request())); }

}  // namespace morlo::show
