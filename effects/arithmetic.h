// The engine's integer and real arithmetic: 16-bit signed integers that wrap,
// division toward zero, and truncation of doubles.
#pragma once

#include <cmath>
#include <cstdint>

namespace effects {

using i16 = int16_t;

constexpr i16 wrap(int64_t v) { return static_cast<i16>(v); }
constexpr i16 div(i16 a, i16 b) { return wrap(a / b); }
constexpr i16 half(i16 v) { return div(v, 2); }

// trunc(r) as a 16-bit integer; values no 16-bit geometry produces (infinite, NaN,
// beyond 32 bits) give 0.
inline i16 trunc16(double r) {
    if (!std::isfinite(r) || std::fabs(r) >= 2147483648.0) return 0;
    return wrap(static_cast<int64_t>(r));
}

}  // namespace effects
