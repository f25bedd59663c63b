/*
 * Decodes a JPEG from a device into an upright picture of the requested size. decodeJpeg ties a
 * chunked source and a jumping error handler to libjpeg, reads the header, takes the orientation
 * from the saved APP1 markers and plans the size for the picture as stored. Rows then go straight
 * into the picture, through BoxReducer when the target is smaller, or through a crop when only a
 * part is kept. Outside the crop, turning and any remaining scaling come last, once libjpeg's
 * state is freed. Errors raised by libjpeg and cancelling leave through the one setjmp point.
 */
#include "jpeg_decoder.h"

#include "platform/pictures/picture_limits.h"

#include <QTransform>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <optional>
#include <jpeglib.h>
#include <vector>

namespace platform::pictures {

namespace {

using errors::Failure;

constexpr std::size_t kReadChunk = 64 * 1024;

// libjpeg knows only base. It stands first so that the err pointer can be cast back to the whole
// struct; DeviceSource relies on the same order.
struct ErrorExit {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

// libjpeg requires that error_exit does not return, so this jumps back into decodeJpeg, which must
// still be running.
[[noreturn]] void onError(j_common_ptr info) {
    std::longjmp(reinterpret_cast<ErrorExit*>(info->err)->jump, 1);
}
void onMessage(j_common_ptr, int) {}

// The file read in chunks, so that only the decoder's buffers are held, not the file.
struct DeviceSource {
    jpeg_source_mgr base;
    QIODevice* device;
    std::vector<JOCTET> buffer;
    bool ended = false;  // past the end: the rest is given as an end marker
};

void initSource(j_decompress_ptr) {}

boolean fillInput(j_decompress_ptr info) {
    auto* src = reinterpret_cast<DeviceSource*>(info->src);
    const qint64 n = src->device->read(reinterpret_cast<char*>(src->buffer.data()),
                                       static_cast<qint64>(src->buffer.size()));
    if (n <= 0) {
        // Cut short: libjpeg shows what it has, the rest grey, as other viewers do.
        src->ended = true;
        src->buffer[0] = 0xFF;
        src->buffer[1] = JPEG_EOI;
        src->base.bytes_in_buffer = 2;
    } else {
        src->base.bytes_in_buffer = static_cast<std::size_t>(n);
    }
    src->base.next_input_byte = src->buffer.data();
    // TRUE says that data is there: this source never suspends, and at the end the made-up marker
    // is the data.
    return TRUE;
}

void skipInput(j_decompress_ptr info, long count) {
    auto* src = reinterpret_cast<DeviceSource*>(info->src);
    // Skips across refills: with 1000 bytes buffered and 70000 to skip, 69000 remain after the
    // first round, 3464 after a full chunk of 65536, and the third buffer is entered at 3464. At
    // the end of the device it stops, leaving the end marker unskipped for the decoder to find.
    while (count > 0) {
        if (static_cast<std::size_t>(count) <= src->base.bytes_in_buffer) {
            src->base.next_input_byte += count;
            src->base.bytes_in_buffer -= static_cast<std::size_t>(count);
            return;
        }
        count -= static_cast<long>(src->base.bytes_in_buffer);
        fillInput(info);
        if (src->ended) return;
    }
}

void termSource(j_decompress_ptr) {}

// The EXIF orientation (1 to 8) of an APP1 marker, 1 when it has none.
int orientationOf(const jpeg_saved_marker_ptr markers) {
    for (jpeg_saved_marker_ptr m = markers; m; m = m->next) {
        // Fourteen bytes are the 6 of the signature and the 8 of a TIFF header, so the byte order
        // and the offset at 4 can be read below.
        if (m->marker != JPEG_APP0 + 1 || m->data_length < 14 || std::memcmp(m->data, "Exif\0\0", 6) != 0) continue;
        const JOCTET* tiff = m->data + 6;
        const std::size_t size = m->data_length - 6;
        const bool big = tiff[0] == 'M';
        const auto u16 = [&](std::size_t at) -> unsigned {
            if (at + 2 > size) return 0;
            return big ? (tiff[at] << 8 | tiff[at + 1]) : (tiff[at + 1] << 8 | tiff[at]);
        };
        const auto u32 = [&](std::size_t at) -> std::size_t {
            // An offset that cannot be read becomes size, where u16 finds no room and reports 0
            // entries.
            if (at + 4 > size) return size;
            return big ? (std::size_t{tiff[at]} << 24 | tiff[at + 1] << 16 | tiff[at + 2] << 8 | tiff[at + 3])
                       : (std::size_t{tiff[at + 3]} << 24 | tiff[at + 2] << 16 | tiff[at + 1] << 8 | tiff[at]);
        };
        const std::size_t ifd = u32(4);
        const unsigned entries = u16(ifd);
        for (unsigned i = 0; i < entries; ++i) {
            // Entries of 12 bytes follow a 2-byte count, each with its value at byte 8: with the
            // directory at 8, entry 1 starts at 8 + 2 + 12 = 22 and its value at 30.
            const std::size_t entry = ifd + 2 + 12 * static_cast<std::size_t>(i);
            if (entry + 12 > size) break;
            if (u16(entry) == 0x0112) {
                const unsigned value = u16(entry + 8);
                return value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
            }
        }
    }
    return 1;
}

// The stored picture turned the way its orientation says it is seen.
QImage upright(const QImage& stored, int orientation) {
    // Mirroring comes before the clockwise turn, and for 5 and 7 the order matters. For 5, the top
    // left corner goes to the top right and the turn by 270 brings it back, with the first row now
    // running down the left side.
    QTransform turn;
    bool mirror = false;
    switch (orientation) {
        case 2: mirror = true; break;
        case 3: turn.rotate(180); break;
        case 4: mirror = true; turn.rotate(180); break;
        case 5: mirror = true; turn.rotate(270); break;
        case 6: turn.rotate(90); break;
        case 7: mirror = true; turn.rotate(90); break;
        case 8: turn.rotate(270); break;
        default: return stored;
    }
    const QImage mirrored = mirror ? stored.mirrored(true, false) : stored;
    return turn.isIdentity() ? mirrored : mirrored.transformed(turn);
}

// Rows of the decoded picture averaged into the smaller picture as they come: each
// output pixel is the mean of the input pixels its box covers.
class BoxReducer {
public:
    BoxReducer(int inWidth, int inHeight, QImage& out) : out_(out), inW_(inWidth), inH_(inHeight) {
        sums_.assign(static_cast<std::size_t>(out.width()) * 3, 0);
        counts_.assign(static_cast<std::size_t>(out.width()), 0);
        columnOf_.resize(static_cast<std::size_t>(inWidth));
        // Integer division gives boxes whose widths may differ by one: 5 columns into 2 map to 0,
        // 0, 0, 1, 1.
        for (int x = 0; x < inWidth; ++x)
            columnOf_[static_cast<std::size_t>(x)] =
                static_cast<int>(static_cast<std::int64_t>(x) * out.width() / inWidth);
    }

    // Rows must come from top to bottom: a new output row writes out the one before, and going
    // back would overwrite it. Nothing follows the last output row, so the caller has to end with
    // flush.
    void row(const JOCTET* bgrx, int y) {
        const int outRow = static_cast<int>(static_cast<std::int64_t>(y) * out_.height() / inH_);
        if (outRow != current_) flush();
        current_ = outRow;
        ++rows_;
        for (int x = 0; x < inW_; ++x) {
            const std::size_t c = static_cast<std::size_t>(columnOf_[static_cast<std::size_t>(x)]);
            sums_[3 * c] += bgrx[4 * x];
            sums_[3 * c + 1] += bgrx[4 * x + 1];
            sums_[3 * c + 2] += bgrx[4 * x + 2];
            // Each row of a box adds the same number of pixels per column, so they are counted
            // once and multiplied by the rows in flush.
            if (rows_ == 1) ++counts_[c];
        }
    }

    void flush() {
        if (current_ < 0 || rows_ == 0) return;
        auto* dst = reinterpret_cast<QRgb*>(out_.scanLine(current_));
        for (int c = 0; c < out_.width(); ++c) {
            // Adding half the count rounds to the nearest value: 10 and 11 give (21 + 1) / 2 = 11.
            // The divisor is at least 1, so a column without input does not divide by zero.
            const std::uint64_t n = std::uint64_t{counts_[static_cast<std::size_t>(c)]} * rows_;
            const auto mean = [&](int k) { return static_cast<int>((sums_[3 * c + k] + n / 2) / std::max<std::uint64_t>(1, n)); };
            dst[c] = qRgb(mean(2), mean(1), mean(0));
        }
        std::fill(sums_.begin(), sums_.end(), 0);
        std::fill(counts_.begin(), counts_.end(), 0);
        rows_ = 0;
    }

private:
    QImage& out_;
    int inW_, inH_;
    int current_ = -1;
    unsigned rows_ = 0;
    std::vector<std::uint64_t> sums_;
    std::vector<unsigned> counts_;
    std::vector<int> columnOf_;
};

}  // namespace

Decoded decodeJpeg(QIODevice& device, const DecodeRequest& request) {
    jpeg_decompress_struct info{};
    ErrorExit error{};
    DeviceSource source{};
    source.device = &device;
    source.buffer.resize(kReadChunk);
    info.err = jpeg_std_error(&error.base);
    error.base.error_exit = onError;
    error.base.emit_message = onMessage;
    // Everything that must be freed after a jump lives outside the jumping frame.
    std::vector<JOCTET> row;
    QImage out;
    QImage whole;
    std::optional<BoxReducer> reducer;
    // Set before jpeg_create_decompress, which can itself raise an error; destroying the struct
    // while it is still zeroed does nothing.
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        return Decoded::fail(Failure::DamagedPicture);
    }
    jpeg_create_decompress(&info);
    source.base.init_source = initSource;
    source.base.fill_input_buffer = fillInput;
    source.base.skip_input_data = skipInput;
    source.base.resync_to_restart = jpeg_resync_to_restart;
    source.base.term_source = termSource;
    info.src = &source.base;
    // Has to be asked for before the header is read, or libjpeg drops the APP1 data that
    // orientationOf needs.
    jpeg_save_markers(&info, JPEG_APP0 + 1, 0xFFFF);
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK || source.ended) {
        jpeg_destroy_decompress(&info);
        return Decoded::fail(Failure::DamagedPicture);
    }
    const int stored_w = static_cast<int>(info.image_width), stored_h = static_cast<int>(info.image_height);
    if (!fitsPixelBudget(stored_w, stored_h, limits::kMaxPixels)) {
        jpeg_destroy_decompress(&info);
        return Decoded::fail(Failure::PictureTooLarge);
    }
    const int orientation = orientationOf(info.marker_list);
    const bool sideways = orientation >= 5;
    const QSize uprightSize = sideways ? QSize(stored_h, stored_w) : QSize(stored_w, stored_h);
    const QSize delivered = request.sizeFor(uprightSize);
    // Scaling happens before turning, so a sideways target is swapped: 4000 x 3000 stored with
    // orientation 6 and shown at 750 x 1000 is decoded towards 1000 x 750.
    const QSize target = sideways ? delivered.transposed() : delivered;
    // The smallest DCT scale of eighths that still gives at least the target size.
    int eighths = 8;
    // For 4000 x 3000 shown at 1200 x 900, 4000 * 3 = 12000 still reaches 8 * 1200 = 9600 but 4000
    // * 2 = 8000 does not, so it stops at 3 and decodes 1500 x 1125.
    while (eighths > 1 && static_cast<std::int64_t>(stored_w) * (eighths - 1) >= 8LL * target.width() &&
           static_cast<std::int64_t>(stored_h) * (eighths - 1) >= 8LL * target.height())
        --eighths;
    info.scale_num = static_cast<unsigned>(eighths);
    info.scale_denom = 8;
    info.out_color_space = JCS_EXT_BGRX;
    info.dct_method = JDCT_ISLOW;
    jpeg_start_decompress(&info);
    const int w = static_cast<int>(info.output_width), h = static_cast<int>(info.output_height);
    row.resize(static_cast<std::size_t>(w) * 4);
    const bool reduce = target.width() < w || target.height() < h;
    // Shown at its own size and only in part (a large photo in the middle of the
    // screen): only the rows of that part are decoded, and of them only the columns
    // around it.
    if (!reduce && orientation == 1 && request.keep && delivered == QSize(w, h)) {
        const QRect part = request.keep(QSize(w, h)) & QRect(0, 0, w, h);
        if (part.isEmpty() || part == QRect(0, 0, w, h)) {
            // Nothing, or all of it: the plain way below.
        } else {
            auto left = static_cast<JDIMENSION>(part.left());
            auto width = static_cast<JDIMENSION>(part.width());
            // libjpeg moves left back to a block boundary and widens width to match, so the image
            // can only be made afterwards. With blocks 16 pixels wide, a left of 100 becomes 96,
            // and the copy below drops the first 4 columns.
            jpeg_crop_scanline(&info, &left, &width);
            out = QImage(static_cast<int>(width), part.height(), QImage::Format_RGB32);
            if (out.isNull()) std::longjmp(error.jump, 1);
            if (part.top() > 0) jpeg_skip_scanlines(&info, static_cast<JDIMENSION>(part.top()));
            for (int y = 0; y < part.height(); ++y) {
                if (request.cancelled()) std::longjmp(error.jump, 1);
                JSAMPROW rows[1] = {out.scanLine(y)};
                if (jpeg_read_scanlines(&info, rows, 1) != 1) break;
            }
            // Aborted rather than finished, since rows below the part may be unread and libjpeg
            // treats finishing early as an error.
            jpeg_abort_decompress(&info);
            jpeg_destroy_decompress(&info);
            whole = out.copy(part.left() - static_cast<int>(left), 0, part.width(), part.height());
            out = QImage();
            if (whole.isNull()) return Decoded::fail(Failure::PictureTooLarge);
            return {whole, std::nullopt};
        }
    }
    if (reduce) {
        if (!fitsPixelBudget(target.width(), target.height(), limits::kMaxPixels)) std::longjmp(error.jump, 1);
        out = QImage(target, QImage::Format_RGB32);
    } else {
        out = QImage(w, h, QImage::Format_RGB32);
    }
    if (out.isNull()) std::longjmp(error.jump, 1);
    if (reduce) reducer.emplace(w, h, out);
    while (info.output_scanline < info.output_height) {
        if (request.cancelled()) std::longjmp(error.jump, 1);
        const int y = static_cast<int>(info.output_scanline);
        JSAMPROW rows[1] = {reduce ? row.data() : out.scanLine(y)};
        if (jpeg_read_scanlines(&info, rows, 1) != 1) break;
        if (reduce) reducer->row(row.data(), y);
    }
    if (reduce) reducer->flush();
    reducer.reset();
    jpeg_abort_decompress(&info);
    jpeg_destroy_decompress(&info);
    row = {};
    whole = upright(out, orientation);
    out = QImage();
    // Enlarged, or a rounding off the asked size: the rest smoothly.
    return keepPart(scaleTo({whole, std::nullopt}, delivered), request.keep);
}

}  // namespace platform::pictures
