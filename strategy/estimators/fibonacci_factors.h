// The stake factors of the simulated progression, 1, 1, 2, 3, 5, 8, ..., as the interpreter's
// float() gives them: each exact Fibonacci integer correctly rounded to a double. Summing
// doubles would drift once the factors pass 2^53.
#pragma once

#include <cstddef>
#include <vector>

namespace deep_harbor {

struct FibonacciFactors {
    // float(F) for every factor F that fits a double, from the first one on.
    std::vector<double> factor;
    // float(36 * F) for every factor whose 36-fold fits a double: a win's return before the
    // base unit. Shorter than `factor` by the few factors where only the 36-fold overflows.
    std::vector<double> win_factor;
};

// Built once, on first use, from any thread.
const FibonacciFactors& fibonacci_factors();

// The interpreter's message for an integer beyond the double range.
inline constexpr const char kIntegerTooLargeForFloat[] = "int too large to convert to float";

}  // namespace deep_harbor
