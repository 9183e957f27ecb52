// Money in the table's currency is held in doubles and rounded to cents where the
// strategy says so, exactly as the interpreter's round(value, 2) does.
#pragma once

#include <cmath>

namespace deep_harbor {

// round_money beyond its fast path: large values, infinities and NaN.
double round_money_beyond_fast_path(double value) noexcept;

// The multiple of 0.01 nearest to the exact binary value of `value`, an exact tie going to
// the even multiple, returned as the nearest double: 0.7 + 0.1 gives 0.8, 0.004 gives 0.0 and
// 2.675 (held as slightly less) gives 2.67. Infinities and NaN are returned unchanged.
// Inline, because a session rounds its balance on every spin.
inline double round_money(double value) noexcept
{
    constexpr double kCentsPerUnit = 100.0;
    // Below this, value * 100 keeps fraction bits and adding 2^52 rounds it to a whole number.
    constexpr double kFastPathLimit = 0x1p52;
    const double cents = value * kCentsPerUnit;
    if (!(std::fabs(cents) < kFastPathLimit)) {
        return round_money_beyond_fast_path(value);
    }
    // Dekker's exact product: value * 100 == cents + error exactly. 100 has few enough
    // significant bits that both partial products below are exact.
    constexpr double kSplitter = 134217729.0;  // 2^27 + 1
    const double spread = kSplitter * value;
    const double high = spread - (spread - value);
    const double low = value - high;
    const double error = (high * kCentsPerUnit - cents) + low * kCentsPerUnit;

    // The nearest whole number, ties to even, as nearbyint gives it in the default rounding mode
    // but without a call into the maths library: past 2^52 a double holds whole numbers only.
    const double shift = std::copysign(kFastPathLimit, cents);
    double nearest = std::copysign((cents + shift) - shift, cents);
    // `cents` can only land on a half when the exact product lies on a half or within one
    // rounding error of it; the sign of the error then decides.
    const double offset = cents - nearest;
    if (offset == 0.5 && error > 0.0) {
        nearest += 1.0;
    } else if (offset == -0.5 && error < 0.0) {
        nearest -= 1.0;
    }
    return nearest / kCentsPerUnit;
}

}  // namespace deep_harbor
