#include "heif_decoder.h"

#include "flatten.h"
#include "platform/pictures/picture_limits.h"

#include <libheif/heif.h>

#include <cstring>
#include <memory>

namespace platform::pictures {

namespace {

using errors::Failure;

struct ContextFree {
    void operator()(heif_context* c) const { heif_context_free(c); }
};
struct HandleRelease {
    void operator()(const heif_image_handle* h) const { heif_image_handle_release(h); }
};
struct ImageRelease {
    void operator()(const heif_image* i) const { heif_image_release(i); }
};
struct OptionsFree {
    void operator()(heif_decoding_options* o) const { heif_decoding_options_free(o); }
};

}  // namespace

Decoded decodeHeif(ByteView file, const DecodeRequest& request) {
    std::unique_ptr<heif_context, ContextFree> context(heif_context_alloc());
    if (!context) return Decoded::fail(Failure::OutOfMemory);
    heif_context_set_maximum_image_size_limit(context.get(), limits::kMaxSide);
    if (heif_context_read_from_memory_without_copy(context.get(), file.data(), file.size(), nullptr).code !=
        heif_error_Ok)
        return Decoded::fail(Failure::DamagedPicture);
    heif_image_handle* rawHandle = nullptr;
    if (heif_context_get_primary_image_handle(context.get(), &rawHandle).code != heif_error_Ok)
        return Decoded::fail(Failure::DamagedPicture);
    std::unique_ptr<const heif_image_handle, HandleRelease> handle(rawHandle);
    const int width = heif_image_handle_get_width(handle.get());
    const int height = heif_image_handle_get_height(handle.get());
    if (!fitsPixelBudget(width, height, limits::kMaxPixels)) return Decoded::fail(Failure::PictureTooLarge);
    if (request.cancelled()) return Decoded::fail(Failure::DamagedPicture);

    std::unique_ptr<heif_decoding_options, OptionsFree> options(heif_decoding_options_alloc());
    if (!options) return Decoded::fail(Failure::OutOfMemory);
    const bool alpha = heif_image_handle_has_alpha_channel(handle.get()) != 0;
    heif_image* rawImage = nullptr;
    if (heif_decode_image(handle.get(), &rawImage, heif_colorspace_RGB,
                          alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, options.get())
            .code != heif_error_Ok)
        return Decoded::fail(Failure::DamagedPicture);
    std::unique_ptr<const heif_image, ImageRelease> image(rawImage);
    const int w = heif_image_get_width(image.get(), heif_channel_interleaved);
    const int h = heif_image_get_height(image.get(), heif_channel_interleaved);
    int stride = 0;
    const uint8_t* plane = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    if (!plane || !fitsPixelBudget(w, h, limits::kMaxPixels)) return Decoded::fail(Failure::DamagedPicture);

    const QImage view(plane, w, h, stride, alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    QImage opaque = flattenOver(view, request.background);
    if (opaque.isNull()) return Decoded::fail(Failure::PictureTooLarge);
    // The view borrows libheif's pixels: the copy above must own its own.
    if (opaque.constBits() == plane) opaque = opaque.copy();
    image.reset();
    if (request.cancelled()) return Decoded::fail(Failure::DamagedPicture);
    return keepPart(scaleTo({opaque, std::nullopt}, request.sizeFor(opaque.size())), request.keep);
}

}  // namespace platform::pictures
