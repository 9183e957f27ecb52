#include "strategy/estimators/streak_run.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace deep_harbor {
namespace {

// Binades worked out at most: a run whose balances span more plays the others spin by spin.
constexpr std::size_t kMostBinades = 64;

}  // namespace

StreakTable::StreakTable(const ProgressionTable& progression) : progression_(progression)
{
    // A streak starts at the balance where the last one left off; those balances rise from the
    // initial balance and stay below the target.
    const double lowest = progression.initial_balance();
    const double highest = std::nextafter(progression.target(), 0.0);
    if (!(lowest >= std::numeric_limits<double>::min() && highest >= lowest &&
          highest <= std::numeric_limits<double>::max())) {
        return;
    }
    first_exponent_field_ = exponent_field(lowest);
    const std::size_t count = std::min<std::size_t>(exponent_field(highest) - first_exponent_field_ + 1, kMostBinades);
    const double* const costs = progression.costs();
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < count; ++i) {
        const int exponent = static_cast<int>(first_exponent_field_ + i) - 1023;
        const double low = std::ldexp(1.0, exponent);
        starts.push_back(drops_.size());
        double drop = 0;
        drops_.push_back(drop);
        for (std::size_t k = 0; k < progression.factor_count(); ++k) {
            if (!(costs[k] >= 0 && costs[k] < low)) {
                break;
            }
            const double in_ulps = std::ldexp(costs[k], 52 - exponent);  // exact: a power-of-two scaling
            if (in_ulps - std::floor(in_ulps) == 0.5) {
                break;  // the rounding would depend on the balance's last bit
            }
            drop += std::ldexp(std::nearbyint(in_ulps), exponent - 52);  // exact: multiples of the ulp below 2^e
            if (drop >= low) {
                break;
            }
            drops_.push_back(drop);
        }
        binades_.push_back({low, nullptr, drops_.size() - starts.back()});
    }
    for (std::size_t i = 0; i < binades_.size(); ++i) {
        binades_[i].drop = drops_.data() + starts[i];
    }
}

}  // namespace deep_harbor
