#include "strategy/odds/balance_grid.h"

#include <cmath>
#include <numeric>
#include <stdexcept>
#include <string>

namespace deep_harbor {
namespace {

// Balances and amounts stay below this many cents, where a double holds every cent exactly and
// the session's sums and differences of two of them are exact before their rounding to cents.
constexpr double kLargestCents = 0x1p46;

}  // namespace

std::optional<BalanceGrid> BalanceGrid::of(const PlayedMoney& money, const std::vector<std::int64_t>& amounts_cents,
                                           std::string& why_not)
{
    const double lowest = money.initial() - money.max_loss();
    const double target = money.initial() + money.goal();
    std::int64_t step = 0;
    for (const std::int64_t amount : amounts_cents) {
        step = std::gcd(step, amount);
    }
    if (!(std::fabs(money.initial()) * 100 < kLargestCents && std::fabs(lowest) * 100 < kLargestCents &&
          std::fabs(target) * 100 < kLargestCents) ||
        step <= 0 || static_cast<double>(step) >= kLargestCents) {
        why_not = "the balances are too large to follow cent by cent";
        return std::nullopt;
    }
    BalanceGrid grid(to_cents(money.initial()), step);
    // The stop test compares in doubles: start from the nearest positions and step to the exact ones.
    auto position_near = [&](double balance) {
        return static_cast<std::int64_t>(std::floor((balance - money.initial()) * 100 / static_cast<double>(step)));
    };
    grid.lowest_ = position_near(lowest) + 2;
    while (grid.balance(grid.lowest_ - 1) >= lowest) {
        --grid.lowest_;
    }
    while (grid.balance(grid.lowest_) < lowest) {
        ++grid.lowest_;
    }
    // The table holds the player to the cash: no balance below nothing is reached.
    while (grid.lowest_ < 0 && grid.cents(grid.lowest_) < 0) {
        ++grid.lowest_;
    }
    grid.top_ = position_near(target) - 2;
    while (grid.balance(grid.top_) < target) {
        ++grid.top_;
    }
    while (grid.balance(grid.top_ - 1) >= target) {
        --grid.top_;
    }
    grid.top_ = std::max(grid.top_, grid.lowest_);
    return grid;
}

std::int64_t BalanceGrid::steps_of(std::int64_t cents) const
{
    if (cents % step_cents_ != 0) {
        throw std::logic_error(std::to_string(cents) + " cents are no whole number of grid steps of " +
                               std::to_string(step_cents_) + " cents");
    }
    return cents / step_cents_;
}

std::int64_t BalanceGrid::position_of(double balance) const
{
    return steps_of(to_cents(balance) - initial_cents_);
}

}  // namespace deep_harbor
