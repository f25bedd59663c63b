// Block copy, nearest-neighbour stretch, black fill and read-back: the pixel work
// behind every frame of a transition. Arguments are checked and clipped once at the
// entry; the row loops below run on clipped, valid ranges only.
#include "platform/draw/changed_runs.h"
#include "platform/draw/row_sampler.h"
#include "platform/draw/surface.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace platform::draw {
namespace {

struct Span {
    int64_t first = 0, last = 0;  // offsets into the block, last exclusive
    bool empty() const { return first >= last; }
};

// Offsets i in [0, size) with origin+i inside [0, limit).
Span clipped(int64_t origin, int64_t size, int64_t limit) {
    return {std::max<int64_t>(0, -origin), std::min<int64_t>(size, limit - origin)};
}

Span intersect(Span a, Span b) { return {std::max(a.first, b.first), std::min(a.last, b.last)}; }

// A copy after clipping: `n` pixels in each of `rows` rows, starting at destination
// column `firstColumn` of row `firstRow`.
struct ClippedCopy {
    uint32_t* dst = nullptr;
    const uint32_t* src = nullptr;
    int64_t dstStride = 0, srcStride = 0;
    int64_t n = 0, rows = 0, firstRow = 0, firstColumn = 0;

    int64_t pixels() const { return n * rows; }
};

ClippedCopy clipCopy(Surface& d, int32_t dx, int32_t dy, int32_t w, int32_t h, const Surface& s,
                     int32_t sx, int32_t sy) {
    const Span cols = intersect(clipped(dx, w, d.width), clipped(sx, w, s.width));
    const Span rows = intersect(clipped(dy, h, d.height), clipped(sy, h, s.height));
    if (cols.empty() || rows.empty()) return {};
    return {d.row(dy + rows.first) + dx + cols.first,
            s.pixels.get() + (sy + rows.first) * s.width + sx + cols.first,
            d.width,
            s.width,
            cols.last - cols.first,
            rows.last - rows.first,
            dy + rows.first,
            dx + cols.first};
}

// Between different surfaces, `rows` runs of n pixels. Runs shorter than 16 pixels
// are two fixed-size moves that may overlap in the middle: the blinds, interlaces
// and column pushes copy millions of runs of a few pixels.
template <typename Chunk>
void copyShortRuns(uint32_t* to, const uint32_t* from, int64_t toStride, int64_t fromStride, int64_t n,
                   int64_t rows) {
    constexpr int64_t k = sizeof(Chunk) / sizeof(uint32_t);
    for (int64_t r = 0; r < rows; ++r, to += toStride, from += fromStride) {
        Chunk head, tail;
        std::memcpy(&head, from, sizeof head);
        std::memcpy(&tail, from + n - k, sizeof tail);
        std::memcpy(to, &head, sizeof head);
        std::memcpy(to + n - k, &tail, sizeof tail);
    }
}

struct Bytes16 {
    uint64_t v[2];
};
struct Bytes32 {
    uint64_t v[4];
};

void copyRuns(uint32_t* to, const uint32_t* from, int64_t toStride, int64_t fromStride, int64_t n,
              int64_t rows) {
    if (n >= 16) {
        // The next row starts far from where this one ends; fetch its start early.
        for (int64_t r = 0; r < rows; ++r, to += toStride, from += fromStride) {
            if (r + 1 < rows) {
                for (int64_t k = 0; k < std::min<int64_t>(n, 64); k += 16) {
                    __builtin_prefetch(from + fromStride + k);
                    __builtin_prefetch(to + toStride + k, 1);
                }
            }
            std::memcpy(to, from, size_t(n) * sizeof(uint32_t));
        }
    } else if (n >= 8) {
        copyShortRuns<Bytes32>(to, from, toStride, fromStride, n, rows);
    } else if (n >= 4) {
        copyShortRuns<Bytes16>(to, from, toStride, fromStride, n, rows);
    } else if (n >= 2) {
        copyShortRuns<uint64_t>(to, from, toStride, fromStride, n, rows);
    } else if (n == 1) {
        for (int64_t r = 0; r < rows; ++r, to += toStride, from += fromStride) *to = *from;
    }
}

// Row j of the copy changes a value in the part of the row the reader may still be
// reading: wait for it. Writing a pixel's own value again there does no harm.
void waitWhereRowChangesPending(Surface& d, const ClippedCopy& c, int64_t j) {
    int64_t first = 0, last = 0;
    d.pending.row(c.firstRow + j, first, last);
    first = std::max(first, c.firstColumn) - c.firstColumn;
    last = std::min(last, c.firstColumn + c.n) - c.firstColumn;
    if (first < last && std::memcmp(c.dst + j * c.dstStride + first, c.src + j * c.srcStride + first,
                                    size_t(last - first) * sizeof(uint32_t)) != 0)
        d.waitForRows(c.firstRow + j);
}

// Rows j … of a copy between different surfaces, plainly; while the reader may
// still read some of them, row by row, each once the reader is done with it.
void copyRowsAfterReader(Surface& d, const ClippedCopy& c, int64_t j) {
    for (; j < c.rows && d.pending.any(); ++j) {
        d.beforeWrite(c.firstColumn, c.firstRow + j, c.n, 1);
        copyRuns(c.dst + j * c.dstStride, c.src + j * c.srcStride, c.dstStride, c.srcStride, c.n, 1);
    }
    if (j < c.rows)
        copyRuns(c.dst + j * c.dstStride, c.src + j * c.srcStride, c.dstStride, c.srcStride, c.n, c.rows - j);
}

// Between different surfaces, onto one that keeps its changed rectangles: rows with
// the same runs of changed pixels are one rectangle per run. A block whose rows keep
// changing whole (a slide's strip, a pushed frame) is copied plainly from the
// kWholeRows-th such row on, all of the rest counted as changed: comparing it would
// only cost time.
void copyKeepingRects(Surface& d, const ClippedCopy& c) {
    constexpr int64_t kWholeRows = 16;
    const size_t room = size_t(mostRuns(c.n));
    std::vector<Run> open(room), now(room);
    size_t opened = 0;
    int64_t top = 0;
    auto close = [&](int64_t bottom) {
        for (size_t k = 0; k < opened; ++k)
            d.changed(c.firstColumn + open[k].first, c.firstRow + top, open[k].last - open[k].first, bottom - top);
    };
    const Run whole{0, c.n};
    for (int64_t j = 0; j < c.rows; ++j) {
        if (opened == 1 && open[0] == whole && j - top >= kWholeRows) {
            copyRowsAfterReader(d, c, j);
            break;
        }
        if (d.pending.any()) waitWhereRowChangesPending(d, c, j);
        const size_t count = size_t(copyChanged(c.dst + j * c.dstStride, c.src + j * c.srcStride, c.n, now.data()));
        if (count == opened && std::equal(now.begin(), now.begin() + ptrdiff_t(count), open.begin())) continue;
        close(j);
        std::swap(open, now);
        opened = count;
        top = j;
    }
    close(c.rows);
}

int64_t copyBlock(Surface& d, int32_t dx, int32_t dy, int32_t w, int32_t h, Surface& s,
                  int32_t sx, int32_t sy) {
    const ClippedCopy c = clipCopy(d, dx, dy, w, h, s, sx, sy);
    if (c.rows == 0) return 0;
    if (d.area.keepsRects() && &d != &s) {
        try {
            copyKeepingRects(d, c);
            return c.pixels();
        } catch (const std::bad_alloc&) {
            // No room for the runs: a plain copy, all of the block changed.
        }
    }
    d.changed(c.firstColumn, c.firstRow, c.n, c.rows);
    if (&d != &s && d.pending.any()) {
        copyRowsAfterReader(d, c, 0);
        return c.pixels();
    }
    d.beforeWrite(c.firstColumn, c.firstRow, c.n, c.rows);
    // Whole rows of equally wide surfaces are one contiguous run of memory.
    if (c.n == d.width && c.n == s.width) {
        std::memmove(c.dst, c.src, size_t(c.pixels()) * sizeof(uint32_t));
    } else if (&d != &s) {
        copyRuns(c.dst, c.src, c.dstStride, c.srcStride, c.n, c.rows);
    } else {
        // On one surface, a block moving down must be copied from its bottom row up.
        const size_t bytes = size_t(c.n) * sizeof(uint32_t);
        auto row = [&](int64_t j) { std::memmove(c.dst + j * c.dstStride, c.src + j * c.srcStride, bytes); };
        if (dy > sy) {
            for (int64_t j = c.rows - 1; j >= 0; --j) row(j);
        } else {
            for (int64_t j = 0; j < c.rows; ++j) row(j);
        }
    }
    return c.pixels();
}

// Many copies onto one surface from other surfaces, run band by band of rows so
// that copies of narrow columns walk memory in row order. Eight rows of three
// full-HD surfaces stay within the first-level cache; sixteen do not.
void copyBatch(Surface& d, const DrawCopy* copies, int32_t count, std::vector<int64_t>& written) {
    constexpr int64_t kBand = 8;
    std::vector<ClippedCopy> clips;
    clips.reserve(size_t(count));
    int64_t top = d.height, bottom = 0;
    for (int32_t i = 0; i < count; ++i) {
        const DrawCopy& k = copies[i];
        ClippedCopy c;
        if (k.src && k.w > 0 && k.h > 0)
            c = clipCopy(d, k.dx, k.dy, k.w, k.h, *surfaceOf(k.src), k.sx, k.sy);
        written[size_t(i)] = c.pixels();
        if (c.rows == 0) continue;
        d.beforeWrite(c.firstColumn, c.firstRow, c.n, c.rows);
        d.changed(c.firstColumn, c.firstRow, c.n, c.rows);
        clips.push_back(c);
        top = std::min(top, c.firstRow);
        bottom = std::max(bottom, c.firstRow + c.rows);
    }
    for (int64_t y0 = top; y0 < bottom; y0 += kBand) {
        const int64_t y1 = std::min(y0 + kBand, bottom);
        for (const ClippedCopy& c : clips) {
            const int64_t from = std::max(y0, c.firstRow), to = std::min(y1, c.firstRow + c.rows);
            if (from >= to) continue;
            const int64_t j = from - c.firstRow;
            copyRuns(c.dst + j * c.dstStride, c.src + j * c.srcStride, c.dstStride, c.srcStride, c.n,
                     to - from);
        }
    }
}

// Source index sampled by destination offset i, relative to the block origins.
int64_t sample(int64_t i, int64_t srcSize, int64_t dstSize) {
    return ((2 * i + 1) * srcSize) / (2 * dstSize);
}

// First offset in [first, last) at which the nondecreasing `pred` turns true.
template <typename Pred>
int64_t firstWhere(int64_t first, int64_t last, Pred pred) {
    while (first < last) {
        const int64_t mid = first + (last - first) / 2;
        if (pred(mid)) last = mid;
        else first = mid + 1;
    }
    return first;
}

// Destination offsets that are visible and sample inside the source; the samples
// grow with the offset, so those offsets form one run.
Span sampledSpan(int64_t dOrigin, int64_t dSize, int64_t dLimit, int64_t sOrigin, int64_t sSize,
                 int64_t sLimit) {
    const Span visible = clipped(dOrigin, dSize, dLimit);
    if (visible.empty()) return visible;
    auto at = [&](int64_t i) { return sOrigin + sample(i, sSize, dSize); };
    return {firstWhere(visible.first, visible.last, [&](int64_t i) { return at(i) >= 0; }),
            firstWhere(visible.first, visible.last, [&](int64_t i) { return at(i) >= sLimit; })};
}

int64_t stretchBlock(Surface& d, int32_t dx, int32_t dy, int32_t dw, int32_t dh, const Surface& s,
                     int32_t sx, int32_t sy, int32_t sw, int32_t sh) {
    const Span cols = sampledSpan(dx, dw, d.width, sx, sw, s.width);
    const Span rows = sampledSpan(dy, dh, d.height, sy, sh, s.height);
    if (cols.empty() || rows.empty()) return 0;
    const int64_t n = cols.last - cols.first;
    const bool sameWidth = sw == dw;
    std::vector<int32_t> columnMap;
    if (!sameWidth) {
        // sample() stepped along the row: the numerator grows by 2 sw per column.
        columnMap.resize(size_t(n));
        const int64_t denominator = 2 * int64_t(dw), step = 2 * int64_t(sw);
        const int64_t start = (2 * cols.first + 1) * sw;
        int64_t column = sx + start / denominator, remainder = start % denominator;
        for (int64_t k = 0; k < n; ++k) {
            columnMap[size_t(k)] = int32_t(column);
            column += step / denominator;
            remainder += step % denominator;
            if (remainder >= denominator) {
                remainder -= denominator;
                ++column;
            }
        }
    }
    auto rowAt = [&](int64_t j) { return d.row(dy + j) + dx + cols.first; };
    // Pixels up to the first row's next 64-byte line.
    const int64_t lead = int64_t(-reinterpret_cast<uintptr_t>(rowAt(rows.first)) % 64 / sizeof(uint32_t));
    const RowSampler sampler(sameWidth ? std::vector<int32_t>() : std::move(columnMap), s.width, lead);
    d.changed(dx + cols.first, dy + rows.first, n, rows.last - rows.first);
    int64_t previousSource = -1;
    uint32_t* previousRow = nullptr;
    auto sourceAt = [&](int64_t j) { return sy + sample(j, sh, dh); };
    for (int64_t j = rows.first; j < rows.last;) {
        // Rows the reader may still read are written once it is done with them.
        if (d.pending.any()) d.beforeWrite(dx + cols.first, dy + j, n, std::min<int64_t>(RowSampler::kMostRows, rows.last - j));
        const int64_t sourceRow = sourceAt(j);
        uint32_t* out = rowAt(j);
        const uint32_t* in = s.pixels.get() + sourceRow * s.width;
        int64_t done = 1;
        if (sourceRow == previousSource) {
            std::memcpy(out, previousRow, size_t(n) * sizeof(uint32_t));
        } else if (sameWidth) {
            std::memcpy(out, in + sx + cols.first, size_t(n) * sizeof(uint32_t));
        } else {
            // The next rows that each sample a row of their own go through the plan together.
            uint32_t* outs[RowSampler::kMostRows] = {out};
            const uint32_t* ins[RowSampler::kMostRows] = {in};
            for (; done < RowSampler::kMostRows && j + done < rows.last && sourceAt(j + done) != sourceAt(j + done - 1);
                 ++done) {
                outs[done] = rowAt(j + done);
                ins[done] = s.pixels.get() + sourceAt(j + done) * s.width;
            }
            sampler.sample(outs, ins, int(done));
        }
        previousSource = sourceAt(j + done - 1);
        previousRow = rowAt(j + done - 1);
        j += done;
    }
    return n * (rows.last - rows.first);
}

}  // namespace
}  // namespace platform::draw

using namespace platform::draw;

extern "C" {

void draw_copy(DrawSurface dst, int32_t dx, int32_t dy, int32_t w, int32_t h, DrawSurface src,
               int32_t sx, int32_t sy) {
    int64_t written = 0;
    if (dst && src && w > 0 && h > 0)
        written = copyBlock(*surfaceOf(dst), dx, dy, w, h, *surfaceOf(src), sx, sy);
    notify({DRAW_OP_COPY, dst, dx, dy, w, h, src, sx, sy, 0, 0, written});
}

void draw_copy_batch(DrawSurface dst, const DrawCopy* copies, int32_t count) {
    if (!copies || count <= 0) return;
    const bool independent =
        dst && std::none_of(copies, copies + count, [dst](const DrawCopy& k) { return k.src == dst; });
    if (independent) {
        try {
            std::vector<int64_t> written(size_t(count), 0);
            copyBatch(*surfaceOf(dst), copies, count, written);
            for (int32_t i = 0; i < count; ++i) {
                const DrawCopy& k = copies[i];
                notify({DRAW_OP_COPY, dst, k.dx, k.dy, k.w, k.h, k.src, k.sx, k.sy, 0, 0, written[size_t(i)]});
            }
            return;
        } catch (const std::bad_alloc&) {
            // No room for the bookkeeping: the same copies one by one.
        }
    }
    for (int32_t i = 0; i < count; ++i) {
        const DrawCopy& k = copies[i];
        draw_copy(dst, k.dx, k.dy, k.w, k.h, k.src, k.sx, k.sy);
    }
}

void draw_stretch(DrawSurface dst, int32_t dx, int32_t dy, int32_t dw, int32_t dh, DrawSurface src,
                  int32_t sx, int32_t sy, int32_t sw, int32_t sh) {
    int64_t written = 0;
    if (dst && src && dw > 0 && dh > 0 && sw > 0 && sh > 0) {
        Surface& d = *surfaceOf(dst);
        try {
            if (dst == src) {
                // Sample from a still copy so that rows written early are not read again.
                Surface still{d.width, d.height, allocateBlack(d.width, d.height)};
                if (still.pixels) {
                    std::memcpy(still.pixels.get(), d.pixels.get(),
                                size_t(d.width) * d.height * sizeof(uint32_t));
                    written = stretchBlock(d, dx, dy, dw, dh, still, sx, sy, sw, sh);
                }
            } else {
                written = stretchBlock(d, dx, dy, dw, dh, *surfaceOf(src), sx, sy, sw, sh);
            }
        } catch (const std::bad_alloc&) {
            // No room for the column map: nothing is drawn, as with a surface that could not be made.
        }
    }
    notify({DRAW_OP_STRETCH, dst, dx, dy, dw, dh, src, sx, sy, sw, sh, written});
}

void draw_fill_black(DrawSurface dst, int32_t x, int32_t y, int32_t w, int32_t h) {
    int64_t written = 0;
    if (dst && w > 0 && h > 0) {
        Surface& d = *surfaceOf(dst);
        const Span cols = clipped(x, w, d.width), rows = clipped(y, h, d.height);
        if (!cols.empty() && !rows.empty()) {
            d.beforeWrite(x + cols.first, y + rows.first, cols.last - cols.first, rows.last - rows.first);
            for (int64_t j = rows.first; j < rows.last; ++j)
                std::fill(d.row(y + j) + x + cols.first, d.row(y + j) + x + cols.last, 0xFF000000u);
            written = (cols.last - cols.first) * (rows.last - rows.first);
            d.changed(x + cols.first, y + rows.first, cols.last - cols.first, rows.last - rows.first);
        }
    }
    notify({DRAW_OP_FILL_BLACK, dst, x, y, w, h, 0, 0, 0, 0, 0, written});
}

void draw_read(DrawSurface s, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t* out) {
    if (!out || w <= 0 || h <= 0) return;
    Surface* p = s ? surfaceOf(s) : nullptr;
    for (int64_t j = 0; j < h; ++j) {
        uint32_t* line = out + j * int64_t(w);
        std::fill_n(line, w, 0u);
        if (!p) continue;
        const int64_t row = int64_t(y) + j;
        if (row < 0 || row >= p->height) continue;
        const Span cols = clipped(x, w, p->width);
        if (!cols.empty())
            std::memcpy(line + cols.first, p->row(row) + x + cols.first,
                        size_t(cols.last - cols.first) * sizeof(uint32_t));
    }
}

}  // extern "C"
