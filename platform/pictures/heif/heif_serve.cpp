/*
 * Takes one picture file from the input into memory, decodes its primary image with libheif and
 * sends back pixels scaled to the size the other side picks. The steps run strictly in order,
 * because the size is asked for only after the decoded one has been announced. Failures up to
 * then, and a refused size or lack of memory later, are answered through fail; a broken exchange
 * just ends with code 1. Sizes go through fits before they are used to decode or to scale.
 */
#include "heif_serve.h"

#include "heif_pixels.h"
#include "heif_wire.h"
#include "platform/pictures/picture_limits.h"

#include <libheif/heif.h>

#include <cerrno>
#include <memory>
#include <unistd.h>
#include <vector>

namespace platform::pictures::heif {

namespace {


// One read may return fewer bytes than asked for, so it loops; the end of input before the last
// byte is a failure, while a size of zero succeeds at once.
bool readAll(int fd, unsigned char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::read(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool writeAll(int fd, const unsigned char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool sendHeader(int out, const Header& header) {
    unsigned char bytes[kHeaderBytes];
    writeHeader(bytes, header);
    return writeAll(out, bytes, sizeof bytes);
}

// The size stays 0 by 0 because readHeader rejects a failure that carries one. Whether the header
// got through makes no difference to the exit code.
int fail(int out, Status status) {
    sendHeader(out, {status, 0, 0});
    return 1;
}

// The 64-bit parameters keep the product from overflowing, and the sides are checked before it is
// formed.
bool fits(std::int64_t width, std::int64_t height) {
    return width > 0 && height > 0 && width <= limits::kMaxSide && height <= limits::kMaxSide &&
           width * height <= limits::kMaxPixels;
}

// These deleters let every early return in serve release the libheif objects made so far.
struct ContextFree {
    void operator()(heif_context* c) const { heif_context_free(c); }
};
struct HandleRelease {
    void operator()(const heif_image_handle* h) const { heif_image_handle_release(h); }
};
struct ImageRelease {
    void operator()(const heif_image* i) const { heif_image_release(i); }
};

}  // namespace

int serve(int in, int out, const char* backgroundText) {
    const auto background = backgroundOf(backgroundText);
    if (!background) return fail(out, Status::Damaged);

    unsigned char length[8];
    if (!readAll(in, length, sizeof length)) return fail(out, Status::Damaged);
    const std::uint64_t size = getU64(length);
    // The length is only the sender's claim, so it is checked before memory is set aside for it.
    if (size > kMaxFileBytes) return fail(out, Status::TooLarge);
    // Declared before the context so that it is destroyed after it: libheif reads from this buffer
    // without a copy, and the buffer must stay unchanged while the context is in use.
    std::vector<unsigned char> file;
    try {
        file.resize(size);
    } catch (const std::bad_alloc&) {
        return fail(out, Status::OutOfMemory);
    }
    if (!readAll(in, file.data(), file.size())) return fail(out, Status::Damaged);

    std::unique_ptr<heif_context, ContextFree> context(heif_context_alloc());
    if (!context) return fail(out, Status::OutOfMemory);
    heif_context_set_maximum_image_size_limit(context.get(), limits::kMaxSide);
    if (heif_context_read_from_memory_without_copy(context.get(), file.data(), file.size(), nullptr).code !=
        heif_error_Ok)
        return fail(out, Status::Damaged);
    heif_image_handle* rawHandle = nullptr;
    if (heif_context_get_primary_image_handle(context.get(), &rawHandle).code != heif_error_Ok)
        return fail(out, Status::Damaged);
    std::unique_ptr<const heif_image_handle, HandleRelease> handle(rawHandle);
    // Checked from the handle, before heif_decode_image spends time and memory on the pixels.
    if (!fits(heif_image_handle_get_width(handle.get()), heif_image_handle_get_height(handle.get())))
        return fail(out, Status::TooLarge);

    // Transformations (irot, imir, clap) applied: the picture comes out upright.
    const bool alpha = heif_image_handle_has_alpha_channel(handle.get()) != 0;
    heif_image* rawImage = nullptr;
    if (heif_decode_image(handle.get(), &rawImage, heif_colorspace_RGB,
                          alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, nullptr)
            .code != heif_error_Ok)
        return fail(out, Status::Damaged);
    std::unique_ptr<const heif_image, ImageRelease> image(rawImage);
    Plane plane;
    plane.width = heif_image_get_width(image.get(), heif_channel_interleaved);
    plane.height = heif_image_get_height(image.get(), heif_channel_interleaved);
    plane.alpha = alpha;
    plane.data = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &plane.stride);
    // The decoded image is measured again, since opaquePixels trusts these numbers for its pointer
    // steps: an RGBA row 100 pixels wide needs a stride of at least 400 bytes.
    if (!plane.data || !fits(plane.width, plane.height) || plane.stride < plane.width * (alpha ? 4 : 3))
        return fail(out, Status::Damaged);
    if (!sendHeader(out, {Status::Ok, static_cast<std::uint32_t>(plane.width), static_cast<std::uint32_t>(plane.height)}))
        return 1;

    unsigned char wanted[kSizeBytes];
    // The decoded image is held while this waits for the other side to choose a size.
    if (!readAll(in, wanted, sizeof wanted)) return 1;
    const std::uint32_t width = getU32(wanted), height = getU32(wanted + 4);
    if (!fits(width, height)) return fail(out, Status::TooLarge);
    const std::vector<std::uint32_t> pixels =
        opaquePixels(plane, *background, static_cast<int>(width), static_cast<int>(height));
    if (pixels.empty()) return fail(out, Status::OutOfMemory);
    // The scaled copy is complete, so the decoded image is freed before the possibly long write;
    // plane.data must not be used from here on.
    image.reset();
    if (!sendHeader(out, {Status::Ok, width, height})) return 1;
    return writeAll(out, reinterpret_cast<const unsigned char*>(pixels.data()), pixels.size() * 4) ? 0 : 1;
}

}  // namespace platform::pictures::heif
