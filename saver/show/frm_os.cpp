#include "frm_os.h"

#include "platform/pictures/picture_loader.h"

#include <QFileInfo>
#include <cstring>

namespace morlo::show {

frmOS::frmOS(int width, int height)
    : Picture1(width, height, QStringLiteral("Studio"), 18), Picture2(draw_create(0, 0)) {}

frmOS::~frmOS() { draw_destroy(Picture2); }

platform::errors::Code frmOS::LoadPicture(const QString& path) {
    // A directory is what a slide without a file name points at.
    if (QFileInfo(path).isDir()) return platform::errors::Code::FileNotFound;
    const auto loaded = platform::pictures::LoadPicture(path, qRgb(0, 0, 0));
    if (loaded.error != platform::errors::Code::None) return loaded.error;
    const QImage img = loaded.image.convertToFormat(QImage::Format_RGB32);
    draw_resize(Picture2, img.width(), img.height());
    uint32_t* dst = draw_pixels(Picture2);
    for (int y = 0; y < img.height(); ++y)
        std::memcpy(dst + static_cast<size_t>(y) * img.width(), img.constScanLine(y), static_cast<size_t>(img.width()) * 4);
    return platform::errors::Code::None;
}

}  // namespace morlo::show
