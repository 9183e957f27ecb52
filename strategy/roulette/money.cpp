#include "strategy/roulette/money.h"

#include <charconv>
#include <cmath>

namespace deep_harbor {
namespace {

// Beyond this, value * 100 carries no fraction bits and the fast path below no longer holds.
constexpr double kFastPathLimit = 0x1p52;
// From here on every double is a whole number, already a multiple of 0.01.
constexpr double kWholeNumbersFrom = 0x1p53;

double round_money_by_decimal_text(double value) noexcept
{
    // Fixed-precision formatting is exact and rounds exact ties to even; reading the text
    // back gives the nearest double.
    char text[400];
    const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 2);
    double rounded = value;
    std::from_chars(text, written.ptr, rounded);
    return rounded;
}

}  // namespace

double round_money(double value) noexcept
{
    if (!std::isfinite(value) || std::fabs(value) >= kWholeNumbersFrom) {
        return value;
    }
    constexpr double kCentsPerUnit = 100.0;
    const double cents = value * kCentsPerUnit;
    if (std::fabs(cents) >= kFastPathLimit) {
        return round_money_by_decimal_text(value);
    }
    // Dekker's exact product: value * 100 == cents + error exactly. 100 has few enough
    // significant bits that both partial products below are exact.
    constexpr double kSplitter = 134217729.0;  // 2^27 + 1
    const double spread = kSplitter * value;
    const double high = spread - (spread - value);
    const double low = value - high;
    const double error = (high * kCentsPerUnit - cents) + low * kCentsPerUnit;

    double nearest = std::nearbyint(cents);  // ties to even in the default rounding mode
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
