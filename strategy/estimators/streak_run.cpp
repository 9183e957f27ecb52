#include "strategy/estimators/streak_run.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace deep_harbor {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
// Binades worked out at most: a run whose balances span more plays the others spin by spin.
constexpr std::size_t kMostBinades = 64;

// The least multiple of the ulp 2^(exponent - 52) at or above `value`, exactly, for values inside
// (-2^(exponent+1), 2^(exponent+1)); beyond, the infinity on that side (NaN counts as above).
double ulp_ceiling(double value, int exponent)
{
    const double binade_end = std::ldexp(1.0, exponent + 1);
    if (!(value < binade_end)) {
        return kInfinity;
    }
    if (value <= -binade_end) {
        return -kInfinity;
    }
    return std::ldexp(std::ceil(std::ldexp(value, 52 - exponent)), exponent - 52);
}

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
    const double* const thresholds = progression.thresholds();
    std::vector<std::size_t> starts;
    std::vector<std::size_t> step_starts;
    for (std::size_t i = 0; i < count; ++i) {
        const int exponent = static_cast<int>(first_exponent_field_ + i) - 1023;
        const double low = std::ldexp(1.0, exponent);
        const double ulp = std::ldexp(1.0, exponent - 52);
        starts.push_back(drops_.size());
        // Balances b and drops are multiples of the ulp, so b - drop >= threshold exactly when
        // b >= drop + the threshold rounded up to a multiple of the ulp.
        const auto need_of = [&](std::size_t k, double drop) {
            const double need = drop + ulp_ceiling(thresholds[k], exponent);
            return need < 2 * low ? need : kInfinity;
        };
        double drop = 0;
        drops_.push_back(drop);
        needs_.push_back(need_of(0, drop));
        for (std::size_t k = 0; k + 1 < progression.factor_count(); ++k) {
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
            needs_.push_back(need_of(k + 1, drop));
        }
        const std::size_t length = drops_.size() - starts.back();
        step_starts.push_back(steps_.size());
        for (std::size_t L = 0; L + 1 < length; ++L) {
            const double drop_after = drops_[starts.back() + L + 1];
            const double fits_from = L < progression.win_count()
                                         ? std::max(needs_[starts.back() + L], low + drop_after + ulp)
                                         : kInfinity;
            steps_.push_back({fits_from, drop_after, L < progression.win_count() ? progression.wins()[L] : 0});
        }
        binades_.push_back({low, length, nullptr, nullptr, nullptr});
    }
    for (std::size_t i = 0; i < binades_.size(); ++i) {
        binades_[i].drop = drops_.data() + starts[i];
        binades_[i].need = needs_.data() + starts[i];
        binades_[i].steps = steps_.data() + step_starts[i];
    }
}

}  // namespace deep_harbor
