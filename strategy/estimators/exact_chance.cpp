#include "strategy/estimators/exact_chance.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <vector>

namespace deep_harbor {
namespace {

constexpr double kHit = 13.0 / 37;
constexpr double kMiss = 24.0 / 37;
// The grid pass keeps one chance per grid balance below the target (up to 8 MiB) and sums one term
// per streak length at each, twice for a bracket (some 20 ms at this many).
constexpr std::int64_t kMostGridBalances = std::int64_t{1} << 20;
constexpr std::int64_t kMostGridTerms = std::int64_t{1} << 23;
// The pass over the doubles: its balances grow about as the square of the grid indices over 20,
// so it is tried up to some 1500 of them only, and stops at these limits in any case.
constexpr std::int64_t kMostDoubleGridBalances = 1500;
constexpr std::size_t kMostDoubleBalances = std::size_t{1} << 17;
constexpr std::size_t kMostDoubleSteps = std::size_t{1} << 21;

// weight[L]: the chance of a streak of exactly L misses and then a hit, for every streak length
// a grid can have (its bets grow as the Fibonacci numbers, below 2^53 units).
const double* streak_weights()
{
    static const std::array<double, kMostStreakLengths> weights = [] {
        std::array<double, kMostStreakLengths> computed{};
        double weight = kHit;
        for (double& entry : computed) {
            entry = weight;
            weight *= kMiss;
        }
        return computed;
    }();
    return weights.data();
}

// The grid balances below the target: j * step for j < this.
std::int64_t balances_below_target(const MoneyGrid& grid)
{
    return (grid.goal + grid.step - 1) / grid.step;
}

// The pass over the grid with every tie decided one way: a bet that exactly fits is played (or
// not), a balance exactly at the target has reached it (or plays on). `chance` is room for it.
double grid_chance(const MoneyGrid& grid, bool ties_for_the_run, std::vector<double>& chance)
{
    const std::int64_t below = balances_below_target(grid);
    const double* const weights = streak_weights();
    const std::int64_t* const rise = grid.rise.data();
    // The bets that fit at a balance x: those with needed <= x, or needed < x against the run.
    const auto fitting = [&](std::int64_t x) {
        const auto end = ties_for_the_run ? std::upper_bound(grid.needed.begin(), grid.needed.end(), x)
                                          : std::lower_bound(grid.needed.begin(), grid.needed.end(), x);
        return static_cast<std::size_t>(end - grid.needed.begin());
    };
    // chance[below] is the grid balance at or just above the target, chance[below + 1] stands for
    // every balance beyond: both have reached the goal, except for an exact tie against the run.
    chance.assign(static_cast<std::size_t>(below) + 2, 1.0);
    const bool tie_at_target = below * grid.step == grid.goal;
    std::size_t bets = fitting(below * grid.step);
    if (tie_at_target && !ties_for_the_run) {
        double plays_on = 0;
        for (std::size_t L = 0; L < bets; ++L) {
            plays_on += weights[L];
        }
        chance[static_cast<std::size_t>(below)] = plays_on;
    }
    const std::int64_t beyond = below + 1;
    for (std::int64_t j = below - 1; j >= 0; --j) {
        const std::int64_t x = j * grid.step;
        while (bets > 0 && (ties_for_the_run ? grid.needed[bets - 1] > x : grid.needed[bets - 1] >= x)) {
            --bets;
        }
        double sum = 0;
        for (std::size_t L = 0; L < bets; ++L) {
            sum += weights[L] * chance[static_cast<std::size_t>(std::min(j + rise[L], beyond))];
        }
        chance[static_cast<std::size_t>(j)] = sum;
    }
    return chance[0];
}

// Merges `run`, increasing, into `distinct`, increasing and without repeats; `scratch` is spare room.
void merge_distinct(std::vector<double>& distinct, const std::vector<double>& run, std::vector<double>& scratch)
{
    scratch.clear();
    std::merge(distinct.begin(), distinct.end(), run.begin(), run.end(), std::back_inserter(scratch));
    scratch.erase(std::unique(scratch.begin(), scratch.end()), scratch.end());
    distinct.swap(scratch);
}

}  // namespace

// The pass over the doubles: first up from the initial balance, grid index by grid index, to
// find every distinct balance a streak can start with; then back down, each balance's chance
// from those of the balances its streaks lead to. Nothing when the balances or steps pass their
// limits.
//
// Rounding to the nearest double never reverses an order, so within one grid index the balances
// that can afford a streak of L misses are the highest ones, and their balances after it come in
// the same order: the steps of one streak length from one grid index form an increasing run,
// merged into the next grid index as such and met again in the same order on the way down.
std::optional<double> doubles_chance(const ProgressionTable& table, const MoneyGrid& grid)
{
    const double* const thresholds = table.thresholds();
    const double* const costs = table.costs();
    const double* const wins = table.wins();
    const double target = table.target();
    const std::size_t lengths = grid.rise.size();
    // Grid indices of the balances below the target, and one more: a double may fall short of a
    // target that its grid balance meets exactly.
    const auto indices = static_cast<std::size_t>(balances_below_target(grid) + 1);
    // Plays every streak that `balance` affords: `step(L, balance after it)`. False when a streak
    // goes beyond the grid's.
    const auto streaks_from = [&](double balance, auto&& step) {
        for (std::size_t L = 0; L < table.factor_count() && balance >= thresholds[L]; ++L) {
            if (L == lengths) {
                return false;
            }
            balance -= costs[L];
            step(L, balance + wins[L]);
        }
        return true;
    };

    std::vector<std::vector<double>> balances(indices);
    balances[0].push_back(table.initial_balance());
    std::vector<std::vector<double>> runs(lengths);
    std::vector<double> scratch;
    std::size_t total_balances = 0;
    std::size_t total_steps = 0;
    for (std::size_t j = 0; j < indices; ++j) {
        total_balances += balances[j].size();
        for (const double balance : balances[j]) {
            const bool within_grid = streaks_from(balance, [&](std::size_t L, double after) {
                ++total_steps;
                if (after < target && (runs[L].empty() || runs[L].back() != after)) {
                    runs[L].push_back(after);
                }
            });
            if (!within_grid || total_balances > kMostDoubleBalances || total_steps > kMostDoubleSteps) {
                return std::nullopt;
            }
        }
        for (std::size_t L = 0; L < lengths; ++L) {
            if (!runs[L].empty()) {
                const std::size_t up = j + static_cast<std::size_t>(grid.rise[L]);
                if (up >= indices) {
                    return std::nullopt;
                }
                merge_distinct(balances[up], runs[L], scratch);
                runs[L].clear();
            }
        }
    }

    const double* const weights = streak_weights();
    std::vector<std::vector<double>> chances(indices);
    std::vector<std::size_t> found(lengths);
    for (std::size_t j = indices; j-- > 0;) {
        std::fill(found.begin(), found.end(), 0);
        for (const double balance : balances[j]) {
            double chance = 0;
            streaks_from(balance, [&](std::size_t L, double after) {
                if (after >= target) {
                    chance += weights[L];
                    return;
                }
                const std::size_t up = j + static_cast<std::size_t>(grid.rise[L]);
                std::size_t& at = found[L];
                while (balances[up][at] < after) {
                    ++at;
                }
                chance += weights[L] * chances[up][at];
            });
            chances[j].push_back(chance);
        }
    }
    return chances[0][0];
}

GoalChance grid_bracket(const MoneyGrid& grid)
{
    std::vector<double> chance;
    const double lower = grid_chance(grid, false, chance);
    return GoalChance{lower, grid_chance(grid, true, chance)};
}

std::optional<GoalChance> exact_goal_chance(const MoneySettings& money, const ProgressionTable& table,
                                            ChanceEffort effort)
{
    const double initial = table.initial_balance();
    if (!(initial >= table.thresholds()[0] && initial < table.target())) {
        const double ended = initial >= table.target() ? 1.0 : 0.0;
        return GoalChance{ended, ended};
    }
    const std::optional<MoneyGrid> grid = money_grid(money, table);
    if (!grid || balances_below_target(*grid) > kMostGridBalances ||
        balances_below_target(*grid) * static_cast<std::int64_t>(grid->needed.size()) > kMostGridTerms) {
        return std::nullopt;
    }
    if (grid->exact_doubles) {
        std::vector<double> room;
        const double chance = grid_chance(*grid, true, room);
        return GoalChance{chance, chance};
    }
    std::optional<GoalChance> bracket;
    if (grid->rounding_below_a_unit) {
        bracket = grid_bracket(*grid);
        if (bracket->exact()) {
            return bracket;
        }
    }
    if (effort == ChanceEffort::kFollowDoubles && balances_below_target(*grid) <= kMostDoubleGridBalances) {
        if (const std::optional<double> chance = doubles_chance(table, *grid)) {
            return GoalChance{*chance, *chance};
        }
    }
    return bracket;
}

std::optional<GoalChance> exact_goal_chance(const MoneySettings& money)
{
    return exact_goal_chance(money, ProgressionTable(money));
}

}  // namespace deep_harbor
