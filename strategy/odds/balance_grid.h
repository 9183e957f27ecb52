// The balances a session can reach: the initial balance plus whole steps of a grid, the step being
// the greatest common divisor of every amount the session adds or takes, in cents. A position is a
// grid index counted from the initial balance (0). The session plays on from exactly the positions
// from `lowest` up to `top` - 1: the others fail the stop test after a pass, or lie below nothing,
// which the table's refusals keep the balance from.
#pragma once

#include "strategy/odds/played_money.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace deep_harbor {

class BalanceGrid {
public:
    // The grid of the amounts `amounts_cents` (each above 0) for `money`; nothing, with `why_not`
    // set, when the balances are too large to follow in cents.
    static std::optional<BalanceGrid> of(const PlayedMoney& money, const std::vector<std::int64_t>& amounts_cents,
                                         std::string& why_not);

    std::int64_t step_cents() const noexcept { return step_cents_; }
    std::int64_t lowest() const noexcept { return lowest_; }
    std::int64_t top() const noexcept { return top_; }
    // The positions a session plays on from; 0 when it ends at once.
    std::int64_t playing_positions() const noexcept { return top_ - lowest_; }
    bool plays_on_from(std::int64_t position) const noexcept { return position >= lowest_ && position < top_; }

    std::int64_t cents(std::int64_t position) const noexcept { return initial_cents_ + position * step_cents_; }
    double balance(std::int64_t position) const noexcept { return from_whole_cents(cents(position)); }
    // The position of a balance the session computed; std::logic_error when it is off the grid,
    // which the grid's step rules out.
    std::int64_t position_of(double balance) const;
    // Whole steps of the grid in `cents`; std::logic_error when it is not a multiple of the step.
    std::int64_t steps_of(std::int64_t cents) const;

private:
    BalanceGrid(std::int64_t initial_cents, std::int64_t step_cents) noexcept
        : initial_cents_(initial_cents), step_cents_(step_cents)
    {
    }

    std::int64_t initial_cents_;
    std::int64_t step_cents_;
    std::int64_t lowest_ = 0;
    std::int64_t top_ = 0;
};

}  // namespace deep_harbor
