// The exact chance that a simulated run reaches the goal, worked out instead of sampled.
//
// Only the balances where a losing streak starts matter (money_grid.h), and they only rise, so
// one pass over them from the top down gives the chance of each from the chances above it:
// P(x) = sum over L < m(x) of (24/37)^L * 13/37 * P(x + gain[L]), where m(x) is the first streak
// length whose next bet no longer fits.
//
// The runs compute in doubles, where the same amount reached by different paths can differ in
// its last bits. Two passes follow that:
// - over the doubles themselves, every distinct balance a run can start a streak with: exact,
//   but the states grow about as the square of goal / base unit, so it serves small settings;
// - over the grid, once with every exact tie decided for the run and once against it: linear in
//   the grid's size, and a bracket of the exact chance, of width 0 when the doubles are exact or
//   no run meets a tie.
#pragma once

#include "strategy/estimators/money_grid.h"
#include "strategy/estimators/progression_run.h"

#include <optional>

namespace deep_harbor {

// The chance that a run reaches the goal: `lower` when it is exact, else somewhere in
// [lower, upper].
struct GoalChance {
    double lower;
    double upper;

    bool exact() const noexcept { return lower == upper; }
};

// The pass over the grid: every exact tie decided against the run, then for it.
GoalChance grid_bracket(const MoneyGrid& grid);

// The pass over the doubles that the runs of `table` compute; nothing when it would take more
// than a few tens of milliseconds.
std::optional<double> doubles_chance(const ProgressionTable& table, const MoneyGrid& grid);

// How far exact_goal_chance goes for an exact answer.
enum class ChanceEffort {
    kGridOnly,       // microseconds to a few milliseconds
    kFollowDoubles,  // also the pass over the doubles, where the grid gives a bracket and it is cheap
};

// The chance for `money`, whose table is `table`: from the grid alone when the doubles compute it
// exactly or its bracket has width 0, else (with kFollowDoubles) from the doubles where the grid has
// at most 1500 balances below the target, else the bracket. Nothing when no answer is at hand at a
// bounded cost (a few tens of milliseconds at most): money that is not on a grid (money_grid.h), a
// grid too fine for the goal.
std::optional<GoalChance> exact_goal_chance(const MoneySettings& money, const ProgressionTable& table,
                                            ChanceEffort effort = ChanceEffort::kFollowDoubles);
std::optional<GoalChance> exact_goal_chance(const MoneySettings& money);

}  // namespace deep_harbor
