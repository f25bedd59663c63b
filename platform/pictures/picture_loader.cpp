// The loader's one path: open the file (system errors become codes here), tell the
// format from the content, hand it to its decoder, and turn the decoder's failure
// kind into the code the caller's handler expects.
#include "picture_loader.h"

#include "heif_decoder.h"
#include "jpeg_decoder.h"
#include "picture_kind.h"
#include "platform/pictures/bmp/bmp_decoder.h"
#include "platform/pictures/metafile/wmf_renderer.h"
#include "platform/pictures/picture_limits.h"
#include "qt_decoder.h"

#include <QBuffer>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::pictures {

namespace {

using errors::Failure;

// Files read whole for their decoder (metafiles, HEIF) are refused past this size.
constexpr std::int64_t kMaxWholeFileBytes = 256LL * 1024 * 1024;

// The view only points into the array, so the array must outlive it; that is why callers hold the
// bytes in a named local while decoding.
ByteView viewOf(const QByteArray& bytes) {
    return ByteView(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// Picks the decoder by content. The size rule is applied before the keep rule, since the kept part
// is given in pixels of the delivered picture.
Decoded decodeFrom(QIODevice& device, Formats formats, const DecodeRequest& request) {
    // Peeking leaves the read position at the start, so the decoder still sees the whole file. The
    // longest test in pictureKindOf reaches byte 12, so 16 are enough.
    const QByteArray head = device.peek(16);
    const PictureKind kind = pictureKindOf(viewOf(head));
    switch (kind) {
        case PictureKind::Bmp: {
            // The decoder may cut rows early only when no scaling follows. With 4000x3000 brought
            // to 400x300, a kept part of 100x100 refers to the smaller picture and must wait for
            // it.
            Decoded natural = decodeBmp(device, request.background, BmpRoute::Auto,
                                        request.size ? PartRule{} : request.keep);
            // Without a size rule the decoder was already given the keep rule, so cutting again
            // here would apply it twice.
            if (!request.size || natural.failure) return natural;
            const QSize size = request.sizeFor(natural.image.size());
            return keepPart(scaleTo(std::move(natural), size), request.keep);
        }
        case PictureKind::Metafile: {
            if (device.size() > limits::kMaxMetafileBytes) return Decoded::fail(Failure::PictureTooLarge);
            const QByteArray all = device.readAll();
            Decoded natural = renderMetafile(viewOf(all), request.background);
            if (natural.failure) return natural;
            // Computed in its own statement because the next one moves the picture away.
            const QSize size = request.sizeFor(natural.image.size());
            return keepPart(scaleTo(std::move(natural), size), request.keep);
        }
        case PictureKind::Jpeg:
        case PictureKind::Heif:
        case PictureKind::Other:
            break;
    }
    // Bitmaps and metafiles have returned by now, so a classic request refuses a JPEG or HEIF even
    // though its kind was recognised.
    if (formats != Formats::All) return Decoded::fail(Failure::NotAPicture);
    if (kind == PictureKind::Jpeg) return decodeJpeg(device, request);
    if (kind == PictureKind::Heif) {
        if (device.size() > kMaxWholeFileBytes) return Decoded::fail(Failure::PictureTooLarge);
        const QByteArray all = device.readAll();
        return decodeHeif(viewOf(all), request);
    }
    return decodeWithQt(device, request);
}

DecodeRequest decodeRequestOf(const LoadRequest& request) {
    return {request.background, request.size, request.keep, request.cancel};
}

LoadResult resultOf(Decoded decoded) {
    if (decoded.failure) return {QImage(), errors::codeFor(*decoded.failure)};
    return {std::move(decoded.image), errors::Code::None};
}

LoadRequest classic(QRgb background, KeepRule keep = {}) {
    LoadRequest request;
    request.background = background;
    request.keep = std::move(keep);
    return request;
}

}  // namespace

LoadResult LoadPicture(const QString& path, QRgb background) { return LoadPicture(path, classic(background)); }

LoadResult LoadPicture(const QString& path, QRgb background, const KeepRule& keep) {
    return LoadPicture(path, classic(background, keep));
}

// The type check and the reading both use the one open descriptor, so they concern the same file
// even if the path is replaced in between.
LoadResult LoadPicture(const QString& path, const LoadRequest& request) {
    const QByteArray native = QFile::encodeName(path);
    // Non-blocking, so that a FIFO or device given as a picture cannot hang the show.
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return {QImage(), errors::codeForErrno(errno, native.toStdString())};
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        // A directory can be opened read-only without an error, so it is caught here and reported
        // as EISDIR; a FIFO or device becomes EINVAL.
        const int err = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        return {QImage(), errors::codeForErrno(err, native.toStdString())};
    }
    QFile file;
    // On success the QFile owns the descriptor and closes it when destroyed; on failure it is
    // still ours to close.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return {QImage(), errors::codeFor(Failure::AccessDenied)};
    }
    return resultOf(decodeFrom(file, request.formats, decodeRequestOf(request)));
}

LoadResult decodePicture(QByteArrayView bytes, const LoadRequest& request) {
    // Wraps the caller's bytes without copying them, so they must stay valid until the call
    // returns.
    QByteArray data = QByteArray::fromRawData(bytes.data(), bytes.size());
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    return resultOf(decodeFrom(buffer, request.formats, decodeRequestOf(request)));
}

LoadResult decodePicture(QByteArrayView bytes, QRgb background) { return decodePicture(bytes, classic(background)); }

}  // namespace platform::pictures
