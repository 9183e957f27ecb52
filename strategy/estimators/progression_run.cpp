#include "strategy/estimators/progression_run.h"

#include "strategy/roulette/money.h"

#include <algorithm>

namespace deep_harbor {

ProgressionTable::ProgressionTable(const MoneySettings& money)
    : initial_balance_(money.initial_balance), target_(money.initial_balance + money.goal)
{
    constexpr double kNumbersCovered = 13;
    const FibonacciFactors& factors = fibonacci_factors();
    // Each expression as the scheme writes it, evaluated left to right.
    const double floor_balance = money.initial_balance - money.max_loss;
    const double stake_of_a_bet = kNumbersCovered * money.base_unit;
    constexpr std::size_t kUsualLength = 32;
    thresholds_.reserve(kUsualLength);
    costs_.reserve(kUsualLength);
    for (const double factor : factors.factor) {
        const double threshold = floor_balance + stake_of_a_bet * factor;
        thresholds_.push_back(threshold);
        costs_.push_back(factor * money.base_unit * kNumbersCovered);
        // Every loop test sees a balance below the target, so no run gets past a position whose bet
        // needs the target or more: the positions after it are never looked at.
        if (threshold >= target_) {
            break;
        }
    }
    const std::size_t wins = std::min(thresholds_.size(), factors.win_factor.size());
    win_returns_.reserve(wins);
    for (std::size_t i = 0; i < wins; ++i) {
        win_returns_.push_back(round_money(factors.win_factor[i] * money.base_unit));
    }
}

}  // namespace deep_harbor
