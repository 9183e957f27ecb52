// A session's money as the session itself computes it, in its own doubles: the limits and the
// stop tests, the per-number unit at each level the increment raises it to, and each progression
// step's amount per number, stake and return. The odds follow these doubles exactly, so that an
// amount such as 2.675 (held as slightly less) gives 2.67 per number, as it does at the table.
#pragma once

#include "strategy/backtest/session_result.h"
#include "strategy/estimators/progression_run.h"
#include "strategy/options/strategy_options.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace deep_harbor {

// An amount already rounded to cents as a whole number of cents, and back to the very double that
// rounding to cents gives.
inline std::int64_t whole_cents(double amount);
inline double from_whole_cents(std::int64_t cents);

// A stake as the table takes it: `chips` chips of `chip_cents` each, one at a time, refusing the
// first that the player's cash cannot pay for.
struct ChipStake {
    std::int64_t chips;
    std::int64_t chip_cents;

    std::int64_t cents() const noexcept { return chips * chip_cents; }
    // The chips paid for from `cash_cents`: all of them, or those before the refused one.
    std::int64_t paid_from(std::int64_t cash_cents) const noexcept
    {
        return chip_cents <= 0 ? chips : std::min(chips, std::max<std::int64_t>(cash_cents, 0) / chip_cents);
    }
};

// One progression step at one unit level. Every field is a whole number of cents.
struct StepMoney {
    double per_number;  // on each pocket of the slice
    double stake;       // the whole slice
    double returned;    // what a hit pays back, the stake included

    // One chip of the amount per number on each pocket of the slice.
    ChipStake chips() const noexcept;
};

class PlayedMoney {
public:
    // `chips`: the table's chip values; the smallest above 0 is the minimum chip by which the
    // increment raises the unit (none: the base unit).
    PlayedMoney(const MoneySettings& money, const std::optional<std::vector<double>>& chips);

    double base_unit() const noexcept { return base_unit_; }
    double min_chip() const noexcept { return min_chip_; }
    double initial() const noexcept { return initial_; }
    double goal() const noexcept { return goal_; }
    double max_loss() const noexcept { return max_loss_; }

    // Before a real bet of `stake`: the bet would take the balance below the loss limit, or the
    // goal is already reached.
    bool stops_before_bet(double balance, double stake) const noexcept
    {
        return balance - stake < initial_ - max_loss_ || balance >= initial_ + goal_;
    }
    // After a pass: below the loss limit, or at or above the goal.
    bool stops_after_pass(double balance) const noexcept
    {
        return balance < initial_ - max_loss_ || balance >= initial_ + goal_;
    }
    // How a session that stops at `balance` ends.
    Ending ending(double balance) const noexcept;

    // The unit one minimum chip above `unit`, as the increment raises it after a failed progression.
    double raised_unit(double unit) const noexcept;

    // A keep-alive bet: one minimum chip on red, or one on each of the six double streets, its
    // stake rounded to cents; and what it pays back when it wins, the stake included.
    double keep_alive_stake(DummyType type) const noexcept;
    double keep_alive_return(DummyType type) const noexcept;
    // The keep-alive bet's chips as the table takes them.
    ChipStake keep_alive_chips(DummyType type) const noexcept;

    // The progression's steps with the per-number unit `unit`.
    static std::vector<StepMoney> steps(double unit, const std::vector<std::int64_t>& progression);

private:
    double base_unit_;
    double min_chip_;
    double initial_;
    double goal_;
    double max_loss_;
};

// --- definitions ------------------------------------------------------------------------------

inline std::int64_t whole_cents(double amount)
{
    const double cents = amount * 100.0;
    return static_cast<std::int64_t>(cents < 0 ? cents - 0.5 : cents + 0.5);
}

inline double from_whole_cents(std::int64_t cents)
{
    return static_cast<double>(cents) / 100.0;
}

}  // namespace deep_harbor
