// Where the machine has AVX2, each group of eight destination pixels is read from a
// window of the source row with one, two or four vector loads and permutes (every
// enlargement, and shrinks to a quarter or more), or gathered where its columns lie
// farther apart. Elsewhere, and for the last pixels of a row, one pixel at a time.
#include "platform/draw/row_sampler.h"

#include <algorithm>

#if defined(__x86_64__)
#include <immintrin.h>
#define DRAW_HAS_WIDE_PATH 1
#else
#define DRAW_HAS_WIDE_PATH 0
#endif

namespace platform::draw {
namespace {

constexpr int64_t kLanes = 8;

bool machineHasAvx2() {
#if DRAW_HAS_WIDE_PATH
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
#else
    return false;
#endif
}

}  // namespace

RowSampler::RowSampler(std::vector<int32_t> columns, int64_t rowWidth) : columns_(std::move(columns)) {
    const int64_t groups = int64_t(columns_.size()) / kLanes;
    if (!machineHasAvx2() || groups == 0) return;
    int64_t span = 0;
    for (int64_t g = 0; g < groups; ++g)
        span = std::max<int64_t>(span, columns_[size_t(g * kLanes + kLanes - 1)] - columns_[size_t(g * kLanes)] + 1);
    int64_t window = 0;
    if (span <= 8 && rowWidth >= 8) reach_ = Reach::Eight, window = 8;
    else if (span <= 16 && rowWidth >= 16) reach_ = Reach::Sixteen, window = 16;
    else if (span <= 32 && rowWidth >= 32) reach_ = Reach::ThirtyTwo, window = 32;
    else reach_ = Reach::Scattered;
    first_.reserve(size_t(groups));
    lanes_.reserve(size_t(groups * kLanes));
    for (int64_t g = 0; g < groups; ++g) {
        const int32_t* c = columns_.data() + g * kLanes;
        // A window that would run past the row's end starts further left, so that no
        // load reads beyond the row; its columns then sit further into it.
        const int32_t first = window ? int32_t(std::min<int64_t>(c[0], rowWidth - window)) : c[0];
        first_.push_back(first);
        for (int64_t k = 0; k < kLanes; ++k) lanes_.push_back(c[k] - first);
    }
}

void RowSampler::sampleScalar(uint32_t* out, const uint32_t* in, int64_t from) const {
    const int32_t* map = columns_.data();
    const int64_t n = int64_t(columns_.size());
    for (int64_t k = from; k < n; ++k) out[k] = in[map[k]];
}

#if DRAW_HAS_WIDE_PATH
namespace {

// Eight pixels of `window` picked by the low three bits of each offset.
__attribute__((target("avx2"))) inline __m256i pick8(const uint32_t* window, __m256i at) {
    return _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(window)), at);
}

// Where an offset has bit `bit` set, the lane of `high`, else that of `low`.
template <int bit>
__attribute__((target("avx2"))) inline __m256i choose(__m256i low, __m256i high, __m256i at) {
    const __m256 takeHigh = _mm256_castsi256_ps(_mm256_slli_epi32(at, 31 - bit));
    return _mm256_castps_si256(_mm256_blendv_ps(_mm256_castsi256_ps(low), _mm256_castsi256_ps(high), takeHigh));
}

}  // namespace

// Eight pixels of a window as the reach reads them.
template <RowSampler::Reach reach>
__attribute__((target("avx2"))) inline __m256i pickFrom(const uint32_t* w, __m256i at) {
    if constexpr (reach == RowSampler::Reach::Eight) {
        return pick8(w, at);
    } else if constexpr (reach == RowSampler::Reach::Sixteen) {
        return choose<3>(pick8(w, at), pick8(w + 8, at), at);
    } else if constexpr (reach == RowSampler::Reach::ThirtyTwo) {
        return choose<4>(choose<3>(pick8(w, at), pick8(w + 8, at), at),
                         choose<3>(pick8(w + 16, at), pick8(w + 24, at), at), at);
    } else {
        return _mm256_i32gather_epi32(reinterpret_cast<const int*>(w), at, 4);
    }
}

// Rows `rows` at once: the offsets are read once for all of them.
template <RowSampler::Reach reach, int rows>
__attribute__((target("avx2"))) void sampleGroups(const std::vector<int32_t>& firsts, const int32_t* lanes,
                                                  uint32_t* const* out, const uint32_t* const* in) {
    int64_t k = 0;
    for (const int32_t first : firsts) {
        const __m256i at = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lanes + k));
        for (int r = 0; r < rows; ++r)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out[r] + k), pickFrom<reach>(in[r] + first, at));
        k += kLanes;
    }
}

template <int rows>
void RowSampler::sampleRows(uint32_t* const* out, const uint32_t* const* in) const {
    switch (reach_) {
        case Reach::None: break;
        case Reach::Eight: sampleGroups<Reach::Eight, rows>(first_, lanes_.data(), out, in); break;
        case Reach::Sixteen: sampleGroups<Reach::Sixteen, rows>(first_, lanes_.data(), out, in); break;
        case Reach::ThirtyTwo: sampleGroups<Reach::ThirtyTwo, rows>(first_, lanes_.data(), out, in); break;
        case Reach::Scattered: sampleGroups<Reach::Scattered, rows>(first_, lanes_.data(), out, in); break;
    }
    for (int r = 0; r < rows; ++r) sampleScalar(out[r], in[r], int64_t(first_.size()) * kLanes);
}

void RowSampler::sample(uint32_t* out, const uint32_t* in) const { sampleRows<1>(&out, &in); }

void RowSampler::sampleTwo(uint32_t* out0, const uint32_t* in0, uint32_t* out1, const uint32_t* in1) const {
    uint32_t* const out[] = {out0, out1};
    const uint32_t* const in[] = {in0, in1};
    sampleRows<2>(out, in);
}
#else
void RowSampler::sample(uint32_t* out, const uint32_t* in) const { sampleScalar(out, in, 0); }

void RowSampler::sampleTwo(uint32_t* out0, const uint32_t* in0, uint32_t* out1, const uint32_t* in1) const {
    sampleScalar(out0, in0, 0);
    sampleScalar(out1, in1, 0);
}
#endif

}  // namespace platform::draw
