// A session's money as the session itself computes it, in its own doubles and with its own functions:
// the limits and the stop tests, the per-number unit at each level the increment raises it to, each
// progression step's amount per number, stake and return, and the keep-alive bet. The odds follow these doubles exactly, so that an
// amount such as 2.675 (held as slightly less) gives 2.67 per number, as it does at the table.
#pragma once

#include "strategy/backtest/session_result.h"
#include "strategy/betting/dummy_bets.h"
#include "strategy/estimators/progression_run.h"
#include "strategy/options/strategy_options.h"
#include "strategy/roulette/cents.h"
#include "strategy/session/session_limits.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace deep_harbor {

// A whole number of cents back to the very double that rounding to cents gives (to_cents, cents.h,
// goes the other way).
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
    double initial() const noexcept { return limits_.initial_balance; }
    double goal() const noexcept { return limits_.goal; }
    double max_loss() const noexcept { return limits_.max_loss; }

    // The session's stop tests: before a real bet of `stake`, and after a pass.
    bool stops_before_bet(double balance, double stake) const { return limits_.stop_before_bet(balance, stake); }
    bool stops_after_pass(double balance) const { return limits_.stop_after_pass(balance); }
    // How a session that stops at `balance` ends.
    Ending ending(double balance) const { return ending_of(session_outcome(limits_, balance)); }

    // The unit one minimum chip above `unit`, as the increment raises it after a failed progression.
    double raised_unit(double unit) const;

    // A keep-alive bet: its stake and what it pays back when it wins, the stake included, as the
    // session counts them; and its chips as the table takes them.
    DummyAmounts<double> keep_alive(DummyType type) const { return dummy_amounts(type, min_chip_); }
    ChipStake keep_alive_chips(DummyType type) const noexcept;

    // The progression's steps with the per-number unit `unit`.
    static std::vector<StepMoney> steps(double unit, const std::vector<std::int64_t>& progression);

private:
    double base_unit_;
    double min_chip_;
    SessionLimits<double> limits_;  // the rounded initial balance, goal and loss limit
};

// --- definitions ------------------------------------------------------------------------------

inline double from_whole_cents(std::int64_t cents)
{
    return static_cast<double>(cents) / 100.0;
}

}  // namespace deep_harbor
