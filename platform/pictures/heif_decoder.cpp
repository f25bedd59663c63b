/*
 * Gets a picture decoded by a helper process over a socket and builds the result from the raw rows
 * it sends. decodeHeif fixes the deadline, starts the child and hands its descriptor to
 * exchangeHeif, which keeps a strict order: file length, file, natural size back, wanted size out,
 * delivered size back, rows, end of stream. The size to show is worked out on this side between
 * the two headers, so the helper scales to it but never chooses it.
 */
#include "heif_decoder.h"

#include "platform/pictures/heif/heif_child.h"
#include "platform/pictures/heif/heif_wire.h"
#include "platform/pictures/picture_limits.h"

namespace platform::pictures {

namespace {

using errors::Failure;

// Only TooLarge and OutOfMemory keep a failure of their own; every other value, Ok included, ends
// as a damaged picture.
Failure failureOf(heif::Status status) {
    switch (status) {
        case heif::Status::TooLarge: return Failure::PictureTooLarge;
        case heif::Status::OutOfMemory: return Failure::OutOfMemory;
        case heif::Status::Ok:
        case heif::Status::Damaged: break;
    }
    return Failure::DamagedPicture;
}

// The helper's next header; a failure it reports is passed on, anything not a header
// is a damaged picture.
std::optional<heif::Header> nextHeader(heif::Channel& channel, Failure& failure) {
    unsigned char bytes[heif::kHeaderBytes];
    // Set before the first read, so a lost connection or an unreadable header already has its
    // failure; only the status in a readable header replaces it.
    failure = Failure::DamagedPicture;
    if (!channel.receive(bytes, sizeof bytes)) return std::nullopt;
    const auto header = heif::readHeader(bytes);
    if (!header) return std::nullopt;
    if (header->status != heif::Status::Ok) {
        failure = failureOf(header->status);
        return std::nullopt;
    }
    return header;
}

}  // namespace

Decoded exchangeHeif(int fd, ByteView file, const DecodeRequest& request,
                     std::chrono::steady_clock::time_point deadline) {
    if (file.size() > heif::kMaxFileBytes) return Decoded::fail(Failure::PictureTooLarge);
    heif::Channel channel(fd, deadline, request.cancel);
    unsigned char length[8];
    heif::putU64(length, file.size());
    // A helper that refuses the file may answer before it has all of it: its answer
    // counts, the failed send does not.
    if (channel.send(length, sizeof length)) channel.send(file.data(), file.size());

    Failure failure = Failure::DamagedPicture;
    const auto natural = nextHeader(channel, failure);
    if (!natural) return Decoded::fail(failure);
    if (!fitsPixelBudget(natural->width, natural->height, limits::kMaxPixels))
        return Decoded::fail(Failure::PictureTooLarge);
    const QSize size =
        request.sizeFor(QSize(static_cast<int>(natural->width), static_cast<int>(natural->height)));
    Decoded picture = allocatePicture(size.width(), size.height(), limits::kMaxPixels);
    if (picture.failure) return picture;

    unsigned char wanted[heif::kSizeBytes];
    heif::putU32(wanted, static_cast<std::uint32_t>(size.width()));
    heif::putU32(wanted + 4, static_cast<std::uint32_t>(size.height()));
    if (!channel.send(wanted, sizeof wanted)) return Decoded::fail(Failure::DamagedPicture);
    const auto delivered = nextHeader(channel, failure);
    if (!delivered) return Decoded::fail(failure);
    // The rows are read by the size asked for, so with any other size the bytes would land in the
    // wrong pixels.
    if (delivered->width != static_cast<std::uint32_t>(size.width()) ||
        delivered->height != static_cast<std::uint32_t>(size.height()))
        return Decoded::fail(Failure::DamagedPicture);
    QImage& image = picture.image;
    const std::size_t rowBytes = static_cast<std::size_t>(size.width()) * 4;
    for (int y = 0; y < size.height(); ++y) {
        if (!channel.receive(image.scanLine(y), rowBytes)) return Decoded::fail(Failure::DamagedPicture);
        // Opaque whatever the helper sent: RGB32 pictures are taken to be so.
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) row[x] |= 0xFF000000u;
    }
    // Bytes after the last row break the agreed order, and even a completely filled picture is
    // then refused.
    if (!channel.atEnd()) return Decoded::fail(Failure::DamagedPicture);
    return keepPart(std::move(picture), request.keep);
}

Decoded decodeHeif(ByteView file, const DecodeRequest& request, const HeifHelper& helper) {
    // Taken before the child starts, so its launch counts against the limit too.
    const auto deadline = std::chrono::steady_clock::now() + helper.limit;
    auto child = heif::Child::start(helper.path, request.background & 0xFFFFFFu);
    if (!child) return Decoded::fail(Failure::LibraryMissing);
    return exchangeHeif(child->fd(), file, request, deadline);
}

Decoded decodeHeif(ByteView file, const DecodeRequest& request) {
    // Only the path is given; the limit stays at its default of 20000 ms.
    return decodeHeif(file, request, {heif::helperPath()});
}

}  // namespace platform::pictures
