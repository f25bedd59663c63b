// Where the machine has AVX2, each half of a group of eight destination pixels is
// read from a window of one to four runs of four source pixels (every enlargement,
// and shrinks to a fifth or more). Each run is loaded for both halves at once, one
// into each lane of a vector, so that in-lane permutes and blends pick the pixels:
// here a lane-crossing permute costs about three in-lane ones. Columns farther apart
// are loaded one at a time into all lanes and blended, which beats a hardware gather.
// Where it has AVX-512 and each group of sixteen destination pixels comes from a
// window of at most eight registers of sixteen source pixels (enlargements and
// shrinks to an eighth, most of a stretch's pixels), a group is one permute of two
// registers per pair, blended. Windows start on multiples of sixteen columns where
// the group allows, and the groups on the destination's 64-byte lines: here a load
// or store across two lines costs nearly two, and a shrink's frame is bound by
// moving lines.
// Elsewhere, and for the pixels before and after the groups, one pixel at a time.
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

constexpr int64_t kLanes = 8, kHalf = 4, kSixteen = 16;

bool machineHasAvx2() {
#if DRAW_HAS_WIDE_PATH
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
#else
    return false;
#endif
}

bool machineHasAvx512() {
#if DRAW_HAS_WIDE_PATH
    static const bool has = __builtin_cpu_supports("avx512f");
    return has;
#else
    return false;
#endif
}

}  // namespace

RowSampler::RowSampler(std::vector<int32_t> columns, int64_t rowWidth, int64_t lead) : columns_(std::move(columns)) {
    const int64_t n = int64_t(columns_.size());
    lead = std::min(lead, n);
    const int64_t whole16 = (n - lead) / kSixteen * kSixteen;
    if (machineHasAvx512() && whole16 > 0) {
        int64_t span = 0;
        for (int64_t k = lead; k < lead + whole16; k += kSixteen)
            span = std::max<int64_t>(span, columns_[size_t(k + kSixteen - 1)] - columns_[size_t(k)] + 1);
        const int64_t registers = span <= 2 * kSixteen   ? 2
                                  : span <= 3 * kSixteen ? 3
                                  : span <= 4 * kSixteen ? 4
                                                         : 8;
        const int64_t window = registers * kSixteen;
        if (span <= window && window <= rowWidth) {
            registers16_ = int(registers);
            lead_ = lead;
            starts16_.reserve(size_t(whole16 / kSixteen));
            lanes16_.reserve(size_t(whole16));
            for (int64_t k = lead; k < lead + whole16; k += kSixteen) {
                // On a multiple of sixteen columns where the group still fits, so that
                // the loads fall on whole lines wherever the rows do; never past the
                // row's end, as the windows of eight.
                const int64_t first = columns_[size_t(k)], aligned = first / kSixteen * kSixteen;
                const bool fits = columns_[size_t(k + kSixteen - 1)] < aligned + window;
                const int32_t start = int32_t(std::min<int64_t>(fits ? aligned : first, rowWidth - window));
                starts16_.push_back(start);
                for (int64_t i = k; i < k + kSixteen; ++i) lanes16_.push_back(columns_[size_t(i)] - start);
            }
            return;
        }
    }
    const int64_t whole = int64_t(columns_.size()) / kLanes * kLanes;
    if (!machineHasAvx2() || whole == 0) return;
    int64_t span = 0;
    for (int64_t k = 0; k < whole; k += kHalf)
        span = std::max<int64_t>(span, columns_[size_t(k + kHalf - 1)] - columns_[size_t(k)] + 1);
    const int64_t quads = (span + kHalf - 1) / kHalf, window = quads * kHalf;
    if (quads >= kScattered || window > rowWidth) {
        quads_ = kScattered;
        return;
    }
    quads_ = int(quads);
    starts_.reserve(size_t(whole / kHalf));
    lanes_.reserve(size_t(whole));
    for (int64_t k = 0; k < whole; k += kHalf) {
        // A window that would run past the row's end starts further left, so that no
        // load reads beyond the row; its columns then sit further into it.
        const int32_t start = int32_t(std::min<int64_t>(columns_[size_t(k)], rowWidth - window));
        starts_.push_back(start);
        for (int64_t i = k; i < k + kHalf; ++i) lanes_.push_back(columns_[size_t(i)] - start);
    }
}

void RowSampler::sampleScalar(uint32_t* out, const uint32_t* in, int64_t from, int64_t to) const {
    const int32_t* map = columns_.data();
    for (int64_t k = from; k < to; ++k) out[k] = in[map[k]];
}

#if DRAW_HAS_WIDE_PATH
namespace {

// Run `q` of the low half's window in the low lane, of the high half's in the high
// lane, each lane's pixel picked by the low two bits of its offset.
__attribute__((target("avx2"))) inline __m256 pickRun(const uint32_t* low, const uint32_t* high, int q,
                                                       __m256i at) {
    const __m256i l = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(low + 4 * q)));
    const __m256i h = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(high + 4 * q)));
    return _mm256_permutevar_ps(_mm256_castsi256_ps(_mm256_blend_epi32(l, h, 0xF0)), at);
}

// Where an offset has bit `bit` set, the lane of `high`, else that of `low`.
template <int bit>
__attribute__((target("avx2"))) inline __m256 choose(__m256 low, __m256 high, __m256i at) {
    return _mm256_blendv_ps(low, high, _mm256_castsi256_ps(_mm256_slli_epi32(at, 31 - bit)));
}

// Eight pixels from the windows at `low` and `high`, `quads` runs of four each.
template <int quads>
__attribute__((target("avx2"))) inline __m256i pickQuads(const uint32_t* low, const uint32_t* high, __m256i at) {
    auto run = [=](int q) __attribute__((target("avx2"))) { return pickRun(low, high, q, at); };
    __m256 v;
    if constexpr (quads == 1) v = run(0);
    else if constexpr (quads == 2) v = choose<2>(run(0), run(1), at);
    else if constexpr (quads == 3) v = choose<3>(choose<2>(run(0), run(1), at), run(2), at);
    else v = choose<3>(choose<2>(run(0), run(1), at), choose<2>(run(2), run(3), at), at);
    return _mm256_castps_si256(v);
}

// Eight pixels of `in` at the columns `c`.
__attribute__((target("avx2"))) inline __m256i pickEach(const uint32_t* in, const int32_t* c) {
    auto at = [=](int i) __attribute__((target("avx2"))) { return _mm256_set1_epi32(int32_t(in[c[i]])); };
    const __m256i low = _mm256_blend_epi32(_mm256_blend_epi32(at(0), at(1), 0x02),
                                           _mm256_blend_epi32(at(2), at(3), 0x08), 0x0C);
    const __m256i high = _mm256_blend_epi32(_mm256_blend_epi32(at(4), at(5), 0x20),
                                            _mm256_blend_epi32(at(6), at(7), 0x80), 0xC0);
    return _mm256_blend_epi32(low, high, 0xF0);
}

// `rows` rows at once over `whole` destination pixels: the plan is read once for all.
template <int quads, int rows>
__attribute__((target("avx2"))) void sampleGroups(const int32_t* starts, const int32_t* lanes, int64_t whole,
                                                  uint32_t* const* out, const uint32_t* const* in) {
    // Local copies of the row pointers, which the stores cannot overwrite: they stay in registers.
    uint32_t* o[rows];
    const uint32_t* s[rows];
    std::copy(out, out + rows, o);
    std::copy(in, in + rows, s);
    for (int64_t k = 0; k < whole; k += kLanes, starts += 2) {
        const __m256i at = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lanes + k));
        const int32_t low = starts[0], high = starts[1];
        for (int r = 0; r < rows; ++r)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(o[r] + k), pickQuads<quads>(s[r] + low, s[r] + high, at));
    }
}

template <int rows>
__attribute__((target("avx2"))) void sampleScattered(const int32_t* columns, int64_t whole, uint32_t* const* out,
                                                     const uint32_t* const* in) {
    // Row pointers the stores cannot overwrite, as in sampleGroups.
    uint32_t* o[rows];
    const uint32_t* s[rows];
    std::copy(out, out + rows, o);
    std::copy(in, in + rows, s);
    for (int64_t k = 0; k < whole; k += kLanes) {
        // A copy the stores cannot overwrite, so the columns are read once for all rows.
        int32_t c[kLanes];
        std::copy(columns + k, columns + k + kLanes, c);
        for (int r = 0; r < rows; ++r)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(o[r] + k), pickEach(s[r], c));
    }
}

// Sixteen pixels from the window of `registers` × 16 pixels at `from`, each lane
// picking the pixel at its offset `at`: one two-register permute per pair of
// registers, then blends on the offset's higher bits.
template <int registers>
__attribute__((target("avx512f"))) inline __m512i pickWindow(const uint32_t* from, __m512i at) {
    auto pair = [=](int p) __attribute__((target("avx512f"))) {
        return _mm512_permutex2var_epi32(_mm512_loadu_si512(from + 32 * p), at, _mm512_loadu_si512(from + 32 * p + 16));
    };
    auto choose = [=](__m512i low, __m512i high, int bit) __attribute__((target("avx512f"))) {
        return _mm512_mask_blend_epi32(_mm512_test_epi32_mask(at, _mm512_set1_epi32(1 << bit)), low, high);
    };
    if constexpr (registers == 2) return pair(0);
    // The third register's lanes by a one-register permute over the pair's.
    else if constexpr (registers == 3)
        return _mm512_mask_permutexvar_epi32(pair(0), _mm512_test_epi32_mask(at, _mm512_set1_epi32(32)), at,
                                             _mm512_loadu_si512(from + 32));
    else if constexpr (registers == 4) return choose(pair(0), pair(1), 5);
    else return choose(choose(pair(0), pair(1), 5), choose(pair(2), pair(3), 5), 6);
}

// Groups of sixteen from destination pixel `lead` on.
template <int registers, int rows>
__attribute__((target("avx512f"))) void sampleSixteens(const int32_t* starts, const int32_t* lanes, int64_t lead,
                                                       int64_t whole, uint32_t* const* out, const uint32_t* const* in) {
    // Row pointers the stores cannot overwrite, as in sampleGroups.
    uint32_t* o[rows];
    const uint32_t* s[rows];
    for (int r = 0; r < rows; ++r) o[r] = out[r] + lead;
    std::copy(in, in + rows, s);
    for (int64_t k = 0; k < whole; k += kSixteen, ++starts) {
        const __m512i at = _mm512_loadu_si512(lanes + k);
        const int32_t start = *starts;
        for (int r = 0; r < rows; ++r) _mm512_storeu_si512(o[r] + k, pickWindow<registers>(s[r] + start, at));
    }
}

}  // namespace

template <int rows>
void RowSampler::sampleRows(uint32_t* const* out, const uint32_t* const* in) const {
    if (registers16_ != 0) {
        const int64_t whole16 = int64_t(lanes16_.size());
        const int32_t* starts = starts16_.data();
        const int32_t* lanes = lanes16_.data();
        // In the order of the rows' memory, the lead first.
        for (int r = 0; r < rows; ++r) sampleScalar(out[r], in[r], 0, lead_);
        switch (registers16_) {
            case 2: sampleSixteens<2, rows>(starts, lanes, lead_, whole16, out, in); break;
            case 3: sampleSixteens<3, rows>(starts, lanes, lead_, whole16, out, in); break;
            case 4: sampleSixteens<4, rows>(starts, lanes, lead_, whole16, out, in); break;
            default: sampleSixteens<8, rows>(starts, lanes, lead_, whole16, out, in); break;
        }
        for (int r = 0; r < rows; ++r) sampleScalar(out[r], in[r], lead_ + whole16, int64_t(columns_.size()));
        return;
    }
    const int64_t whole = quads_ == 0 ? 0 : int64_t(columns_.size()) / kLanes * kLanes;
    const int32_t* starts = starts_.data();
    const int32_t* lanes = lanes_.data();
    switch (quads_) {
        case 1: sampleGroups<1, rows>(starts, lanes, whole, out, in); break;
        case 2: sampleGroups<2, rows>(starts, lanes, whole, out, in); break;
        case 3: sampleGroups<3, rows>(starts, lanes, whole, out, in); break;
        case 4: sampleGroups<4, rows>(starts, lanes, whole, out, in); break;
        case kScattered: sampleScattered<rows>(columns_.data(), whole, out, in); break;
        default: break;
    }
    for (int r = 0; r < rows; ++r) sampleScalar(out[r], in[r], whole, int64_t(columns_.size()));
}

void RowSampler::sample(uint32_t* const* out, const uint32_t* const* in, int rows) const {
    switch (rows) {
        case 1: sampleRows<1>(out, in); break;
        case 2: sampleRows<2>(out, in); break;
        case 3: sampleRows<3>(out, in); break;
        case 4: sampleRows<4>(out, in); break;
        default: break;
    }
}
#else
void RowSampler::sample(uint32_t* const* out, const uint32_t* const* in, int rows) const {
    for (int r = 0; r < rows; ++r) sampleScalar(out[r], in[r], 0, int64_t(columns_.size()));
}
#endif

}  // namespace platform::draw
