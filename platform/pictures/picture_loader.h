// Loading a picture file: ".BMP" and ".WMF" at their natural size, and with the
// formats set to All every other format the installed image plugins read and
// HEIC/AVIF, turned upright and brought to the size the caller asks for. The picture
// is opaque RGB32: transparency is laid over the caller's background, and a metafile
// is drawn over it. A failure is a run-time error code instead of a picture.
// Metafile text needs fonts, so a QGuiApplication must exist (offscreen will do).
// Loading touches no shared state: it may run on any thread.
#pragma once

#include "platform/errors/errors.h"
#include "platform/pictures/picture_formats.h"

#include <QByteArrayView>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <atomic>
#include <functional>

namespace platform::pictures {

struct LoadResult {
    QImage image;  // Format_RGB32; null when error is not None
    platform::errors::Code error = platform::errors::Code::None;
};

// The rectangle of a picture that its caller will ever draw, in the picture's own
// pixels, given its natural size (a window showing the middle of a large picture).
using KeepRule = std::function<QRect(QSize natural)>;

struct LoadRequest {
    Formats formats = Formats::Classic;
    QRgb background = qRgb(0, 0, 0);
    // The size to deliver a picture of this natural, upright size at (decoded at a
    // reduced size where the format allows); the natural size without a rule.
    std::function<QSize(QSize natural)> size;
    // The part of the delivered picture to keep (cut to it; an empty part gives an
    // empty image); uncompressed BMP rows outside it are never read.
    KeepRule keep;
    // Once set, the load stops where it can and its result is not to be used.
    const std::atomic<bool>* cancel = nullptr;
};

// FileNotFound (53) or PathNotFound (76) when the file or a directory on its path is
// missing, InvalidPicture (481) when the content is no picture of the formats asked
// for, InvalidFileFormat (321) for a damaged or cut-off picture, OutOfMemory (7) for
// one too large to hold; other file-system failures as their errno codes.
LoadResult LoadPicture(const QString& path, const LoadRequest& request);

// Classic formats, natural size.
LoadResult LoadPicture(const QString& path, QRgb background = qRgb(0, 0, 0));
LoadResult LoadPicture(const QString& path, QRgb background, const KeepRule& keep);

// The same for a file's bytes already in memory.
LoadResult decodePicture(QByteArrayView bytes, const LoadRequest& request);
LoadResult decodePicture(QByteArrayView bytes, QRgb background = qRgb(0, 0, 0));

}  // namespace platform::pictures
