#include "strategy/roulette/money.h"

#include <charconv>

namespace deep_harbor {
namespace {

// From here on every double is a whole number, already a multiple of 0.01.
constexpr double kWholeNumbersFrom = 0x1p53;

}  // namespace

double round_money_beyond_fast_path(double value) noexcept
{
    if (!std::isfinite(value) || std::fabs(value) >= kWholeNumbersFrom) {
        return value;
    }
    // Fixed-precision formatting is exact and rounds exact ties to even; reading the text
    // back gives the nearest double.
    char text[400];
    const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 2);
    double rounded = value;
    std::from_chars(text, written.ptr, rounded);
    return rounded;
}

}  // namespace deep_harbor
