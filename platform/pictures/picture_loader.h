// Loading a ".BMP" or ".WMF" file into a picture at its natural size. The picture is
// opaque RGB32: transparency is laid over the caller's background, and a metafile is
// drawn over it. A failure is a run-time error code instead of a picture. Metafile
// text needs fonts, so a QGuiApplication must exist (offscreen will do).
#pragma once

#include "platform/errors/errors.h"

#include <QByteArrayView>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>

namespace platform::pictures {

struct LoadResult {
    QImage image;  // Format_RGB32; null when error is not None
    platform::errors::Code error = platform::errors::Code::None;
};

// FileNotFound (53) or PathNotFound (76) when the file or a directory on its path is
// missing, InvalidPicture (481) when the content is no picture we know,
// InvalidFileFormat (321) for a damaged or cut-off picture, OutOfMemory (7) for one
// too large to hold; other file-system failures as their errno codes.
LoadResult LoadPicture(const QString& path, QRgb background = qRgb(0, 0, 0));

// The rectangle of a picture that its caller will ever draw, in the picture's own
// pixels, given its natural size (a window showing the middle of a large picture).
using KeepRule = std::function<QRect(QSize natural)>;

// The same, with only the part that `keep` names in the image (cut to the picture;
// an empty part gives an empty image). Uncompressed BMP rows outside it are never
// read, and of other pictures only the part is kept.
LoadResult LoadPicture(const QString& path, QRgb background, const KeepRule& keep);

// The same for a file's bytes already in memory.
LoadResult DecodePicture(QByteArrayView bytes, QRgb background = qRgb(0, 0, 0));

}  // namespace platform::pictures
