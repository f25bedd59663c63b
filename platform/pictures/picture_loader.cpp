// The loader's one path: open the file (system errors become codes here), tell the
// format from the content, hand it to its decoder, and turn the decoder's failure
// kind into the code the caller's handler expects.
#include "picture_loader.h"

#include "picture_kind.h"
#include "platform/pictures/bmp/bmp_decoder.h"
#include "platform/pictures/metafile/wmf_renderer.h"
#include "platform/pictures/picture_limits.h"

#include <QBuffer>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::pictures {

namespace {

using errors::Failure;

Decoded decodeFrom(QIODevice& device, QRgb background, const PartRule& keep) {
    const QByteArray head = device.peek(16);
    switch (pictureKindOf(ByteView(head.constData(), static_cast<std::size_t>(head.size())))) {
        case PictureKind::Bmp:
            return decodeBmp(device, background, BmpRoute::Auto, keep);
        case PictureKind::Metafile: {
            if (device.size() > limits::kMaxMetafileBytes) return Decoded::fail(Failure::PictureTooLarge);
            const QByteArray all = device.readAll();
            return keepPart(
                renderMetafile(ByteView(all.constData(), static_cast<std::size_t>(all.size())), background), keep);
        }
        case PictureKind::Unknown:
            break;
    }
    return Decoded::fail(Failure::NotAPicture);
}

LoadResult resultOf(Decoded decoded) {
    if (decoded.failure) return {QImage(), errors::codeFor(*decoded.failure)};
    return {std::move(decoded.image), errors::Code::None};
}

}  // namespace

LoadResult LoadPicture(const QString& path, QRgb background) { return LoadPicture(path, background, {}); }

LoadResult LoadPicture(const QString& path, QRgb background, const KeepRule& keep) {
    const QByteArray native = QFile::encodeName(path);
    // Non-blocking, so that a FIFO or device given as a picture cannot hang the show.
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return {QImage(), errors::codeForErrno(errno, native.toStdString())};
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const int err = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        return {QImage(), errors::codeForErrno(err, native.toStdString())};
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return {QImage(), errors::codeFor(Failure::AccessDenied)};
    }
    return resultOf(decodeFrom(file, background, keep));
}

LoadResult DecodePicture(QByteArrayView bytes, QRgb background) {
    QByteArray data = QByteArray::fromRawData(bytes.data(), bytes.size());
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    return resultOf(decodeFrom(buffer, background, {}));
}

}  // namespace platform::pictures
