// Sixteen pixels at a time (eight without AVX2) are compared and, where any of them
// differs, stored whole (the equal ones get the value they had): a row that changes
// completely costs little more than a plain copy, since every line it writes is read
// first anyway, and a row that stays costs two reads and no write.
#include "platform/draw/changed_runs.h"

#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace platform::draw {
namespace {

// The runs found so far; the open one is kept apart (in registers), so that
// extending it, what a changing row does at every step, touches no memory.
class RunList {
public:
    explicit RunList(Run* runs) : runs_(runs) {}
    // Pixels [first, last) differ; first is past every pixel added before.
    void add(int64_t first, int64_t last) {
        if (open_.last > 0 && first - open_.last < DRAW_CHANGED_GAP) {
            open_.last = last;
            return;
        }
        if (open_.last > 0) runs_[count_++] = open_;
        open_ = {first, last};
    }
    int64_t finish() {
        if (open_.last > 0) runs_[count_++] = open_;
        open_ = {};
        return count_;
    }

private:
    Run* runs_;
    Run open_;
    int64_t count_ = 0;
};

#if defined(__x86_64__)
bool machineHasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

__attribute__((target("avx2"))) int64_t copySixteens(uint32_t* to, const uint32_t* from, int64_t n, RunList& list) {
    int64_t i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m256i a0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i));
        const __m256i a1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i + 8));
        const __m256i b0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(to + i));
        const __m256i b1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(to + i + 8));
        const int equal = _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(a0, b0))) |
                          _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(a1, b1))) << 8;
        if (equal == 0xFFFF) continue;
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i), a0);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i + 8), a1);
        const unsigned differ = ~unsigned(equal) & 0xFFFFu;
        list.add(i + __builtin_ctz(differ), i + 32 - __builtin_clz(differ));
    }
    return i;
}
#endif

}  // namespace

int64_t copyChanged(uint32_t* to, const uint32_t* from, int64_t n, Run* runs) {
    RunList list(runs);
    int64_t i = 0;
#if defined(__x86_64__)
    if (machineHasAvx2()) i = copySixteens(to, from, n, list);
    for (; i + 8 <= n; i += 8) {
        const __m128i a0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        const __m128i a1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i + 4));
        const __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to + i));
        const __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to + i + 4));
        const int equal = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(a0, b0))) |
                          _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(a1, b1))) << 4;
        const unsigned differ = ~unsigned(equal) & 0xFFu;
        if (!differ) continue;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), a0);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i + 4), a1);
        list.add(i + __builtin_ctz(differ), i + 32 - __builtin_clz(differ));
    }
#endif
    for (; i < n; ++i) {
        if (to[i] == from[i]) continue;
        to[i] = from[i];
        list.add(i, i + 1);
    }
    return list.finish();
}

}  // namespace platform::draw
