#include "strategy/estimators/progression_run.h"

#include "strategy/roulette/money.h"

namespace deep_harbor {

ProgressionTable::ProgressionTable(const MoneySettings& money)
    : initial_balance_(money.initial_balance), target_(money.initial_balance + money.goal)
{
    constexpr double kNumbersCovered = 13;
    const FibonacciFactors& factors = fibonacci_factors();
    thresholds_.reserve(factors.factor.size());
    costs_.reserve(factors.factor.size());
    // Each expression as the scheme writes it, evaluated left to right.
    const double floor_balance = money.initial_balance - money.max_loss;
    const double stake_of_a_bet = kNumbersCovered * money.base_unit;
    for (const double factor : factors.factor) {
        thresholds_.push_back(floor_balance + stake_of_a_bet * factor);
        costs_.push_back(factor * money.base_unit * kNumbersCovered);
    }
    win_returns_.reserve(factors.win_factor.size());
    for (const double win_factor : factors.win_factor) {
        win_returns_.push_back(round_money(win_factor * money.base_unit));
    }
}

}  // namespace deep_harbor
