#include "strategy/estimators/fibonacci_factors.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>

namespace deep_harbor {
namespace {

// A non-negative integer of any size, in 32-bit limbs, least significant first: enough for
// the Fibonacci numbers up to the double range (about 1030 bits).
class WholeNumber {
public:
    explicit WholeNumber(std::uint32_t value) : limbs_{value} {}

    WholeNumber plus(const WholeNumber& other) const
    {
        WholeNumber sum;
        std::uint64_t carry = 0;
        for (std::size_t i = 0; i < limbs_.size() || i < other.limbs_.size() || carry != 0; ++i) {
            carry += std::uint64_t{limb(i)} + other.limb(i);
            sum.limbs_.push_back(static_cast<std::uint32_t>(carry));
            carry >>= 32;
        }
        return sum;
    }

    WholeNumber times(std::uint32_t factor) const
    {
        WholeNumber product;
        std::uint64_t carry = 0;
        for (std::size_t i = 0; i < limbs_.size() || carry != 0; ++i) {
            carry += std::uint64_t{limb(i)} * factor;
            product.limbs_.push_back(static_cast<std::uint32_t>(carry));
            carry >>= 32;
        }
        return product;
    }

    // The nearest double, an exact tie going to the even mantissa, as the interpreter's
    // float(int) rounds; nothing when that rounds beyond the largest double.
    std::optional<double> to_double() const
    {
        constexpr std::size_t kMantissaBits = 53;
        const std::size_t length = bit_length();
        const std::size_t shift = length > kMantissaBits ? length - kMantissaBits : 0;
        std::uint64_t mantissa = 0;
        for (std::size_t i = length; i-- > shift;) {
            mantissa = (mantissa << 1) | bit(i);
        }
        if (shift > 0 && bit(shift - 1) != 0 && ((mantissa & 1) != 0 || any_bit_below(shift - 1))) {
            ++mantissa;  // a carry to 2^53 is still exact as a double
        }
        const double value = std::ldexp(static_cast<double>(mantissa), static_cast<int>(shift));
        if (std::isinf(value)) {
            return std::nullopt;
        }
        return value;
    }

private:
    WholeNumber() = default;

    std::uint32_t limb(std::size_t i) const { return i < limbs_.size() ? limbs_[i] : 0; }
    std::uint32_t bit(std::size_t i) const { return (limb(i / 32) >> (i % 32)) & 1u; }

    bool any_bit_below(std::size_t end) const
    {
        for (std::size_t i = 0; i < end; ++i) {
            if (bit(i) != 0) {
                return true;
            }
        }
        return false;
    }

    std::size_t bit_length() const
    {
        std::size_t length = limbs_.size() * 32;
        while (length > 0 && bit(length - 1) == 0) {
            --length;
        }
        return length;
    }

    std::vector<std::uint32_t> limbs_;
};

FibonacciFactors build_fibonacci_factors()
{
    constexpr std::uint32_t kWinMultiple = 36;
    FibonacciFactors factors;
    WholeNumber previous(0);
    WholeNumber current(1);
    for (;;) {
        const std::optional<double> factor = current.to_double();
        if (!factor) {
            return factors;
        }
        factors.factor.push_back(*factor);
        if (factors.win_factor.size() + 1 == factors.factor.size()) {
            if (const std::optional<double> win = current.times(kWinMultiple).to_double()) {
                factors.win_factor.push_back(*win);
            }
        }
        WholeNumber next = previous.plus(current);
        previous = std::move(current);
        current = std::move(next);
    }
}

}  // namespace

const FibonacciFactors& fibonacci_factors()
{
    static const FibonacciFactors factors = build_fibonacci_factors();
    return factors;
}

}  // namespace deep_harbor
