// The simulated scheme's money as whole numbers of one unit, seen from the balances where a
// losing streak starts (factor position 0).
//
// A hit always sends the factor back to the first position, so a run is a chain of streaks of
// misses ended by a hit, and only the balances at the start of a streak matter. From a balance
// x above the initial one, a streak of L misses and a hit leads to x + rise[L] * step; the bet
// after k misses fits when x >= needed[k]. Every rise is positive, so these balances only rise
// and they all lie on the grid initial + j * step.
//
// The unit is a power of two when the run's doubles are all exact multiples of it (then the
// doubles compute exactly what the grid does), else a power of ten fine enough for every amount
// as written (the shortest decimal of each double, and the wins in cents). The doubles then
// stray from the grid by rounding errors far below a unit, so they agree with it on every
// comparison except exact ties, which they may decide either way.
#pragma once

#include "strategy/estimators/progression_run.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace deep_harbor {

// The most streak lengths a grid has: its bets grow as the Fibonacci numbers and stay below 2^53
// units, so some 80 at most.
inline constexpr std::size_t kMostStreakLengths = 96;

struct MoneyGrid {
    // The run's doubles compute every grid value exactly, ties included.
    bool exact_doubles;
    // Whether the doubles' rounding errors stay below a quarter unit along any run, so that only
    // exact ties can tell them from the grid (always so with exact doubles).
    bool rounding_below_a_unit;
    std::int64_t goal;  // the target, above the initial balance
    // The greatest common divisor of the gains: what a streak of L misses and a hit adds.
    std::int64_t step;
    // needed[k], increasing: the balance, above the initial one, that a streak needs for its bet
    // after k misses; as far as the first beyond the goal.
    std::vector<std::int64_t> needed;
    // rise[L]: the gain of a streak of L misses and a hit, in steps, for every L < needed.size().
    std::vector<std::int64_t> rise;
};

// The grid of the run that `table` plays for `money`, or nothing when there is none: amounts
// that are not whole numbers of a unit down to 10^-9, amounts beyond 2^53 units, a streak that
// ends with less money than it started with (a win rounded down to nothing).
std::optional<MoneyGrid> money_grid(const MoneySettings& money, const ProgressionTable& table);

}  // namespace deep_harbor
