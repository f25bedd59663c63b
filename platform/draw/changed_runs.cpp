// Eight pixels at a time are compared and, where any of them differs, stored whole
// (the equal ones get the value they had): a row that changes completely costs about
// what a plain copy does, since every line it writes is read first anyway, and a row
// that stays costs two reads and no write.
#include "platform/draw/changed_runs.h"

#include <cstring>

#if defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace platform::draw {
namespace {

class RunList {
public:
    explicit RunList(Run* runs) : runs_(runs) {}
    // Pixels [first, last) differ.
    void add(int64_t first, int64_t last) {
        if (count_ > 0 && first - runs_[count_ - 1].last < DRAW_CHANGED_GAP) runs_[count_ - 1].last = last;
        else runs_[count_++] = {first, last};
    }
    int64_t count() const { return count_; }

private:
    Run* runs_;
    int64_t count_ = 0;
};

}  // namespace

int64_t copyChanged(uint32_t* to, const uint32_t* from, int64_t n, Run* runs) {
    RunList list(runs);
    int64_t i = 0;
#if defined(__x86_64__)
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
    return list.count();
}

}  // namespace platform::draw
