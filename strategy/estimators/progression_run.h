// One simulated run of the Fibonacci betting scheme: every bet covers the numbers 1 to 13
// at 13 stakes, a hit returns 36 stakes, the stake factor climbs the Fibonacci numbers after
// each loss and restarts at the first one after each win. The run goes on while the next bet
// fits above the floor and the target is still ahead.
//
// The money arithmetic is the one of the scheme as written, in doubles and in its order:
// costs are never rounded, a win's return is rounded to cents. Everything that depends only
// on the factor's position is worked out once per set of money settings, so a spin costs one
// draw, a few comparisons and additions, and a run needs constant memory whatever its length.
#pragma once

#include "strategy/estimators/fibonacci_factors.h"

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <utility>
#include <vector>

namespace deep_harbor {

// Money in the table's currency: the stake per number at factor 1, the balance at the start,
// the profit to reach and the largest loss allowed.
struct MoneySettings {
    double base_unit;
    double initial_balance;
    double goal;
    double max_loss;
};

// The values of the run's loop that depend only on the factor's position, as far as a run can
// get: up to the first position whose bet needs the target or more, or to the end of the doubles.
class ProgressionTable {
public:
    explicit ProgressionTable(const MoneySettings& money);

    double initial_balance() const noexcept { return initial_balance_; }
    double target() const noexcept { return target_; }
    // The balance the next bet needs: the floor plus the bet.
    const double* thresholds() const noexcept { return thresholds_.data(); }
    const double* costs() const noexcept { return costs_.data(); }
    // A win's return, rounded to cents.
    const double* wins() const noexcept { return win_returns_.data(); }
    // Positions beyond these are out of every run's reach, or have a factor, or a 36-fold of it,
    // too large for a double.
    std::size_t factor_count() const noexcept { return thresholds_.size(); }
    std::size_t win_count() const noexcept { return win_returns_.size(); }

private:
    double initial_balance_;
    double target_;
    std::vector<double> thresholds_;
    std::vector<double> costs_;
    std::vector<double> win_returns_;
};

// A run that can be played in slices of spins, so that its caller can stop an endless-looking
// run between two slices. `Spins` gives the next pocket, 0 to 36, at each call.
template <class Spins>
class ProgressionRun {
public:
    static constexpr std::uint64_t kUnlimited = std::numeric_limits<std::uint64_t>::max();

    ProgressionRun(const ProgressionTable& table, Spins spins)
        : table_(table), spins_(std::move(spins)), balance_(table.initial_balance())
    {
    }

    // Plays at most `spin_budget` more spins; true once the run has ended. Throws
    // std::overflow_error, as the interpreter would, when a factor outgrows the doubles.
    bool play(std::uint64_t spin_budget);

    // Whether the ended run reached the target.
    bool reached_goal() const noexcept { return balance_ >= table_.target(); }
    double balance() const noexcept { return balance_; }
    std::uint64_t spins_played() const noexcept { return spins_played_; }

private:
    const ProgressionTable& table_;
    Spins spins_;
    double balance_;
    std::size_t factor_index_ = 0;
    std::uint64_t spins_played_ = 0;
};

template <class Spins>
bool ProgressionRun<Spins>::play(std::uint64_t spin_budget)
{
    constexpr int kFirstWinningPocket = 1;
    constexpr int kLastWinningPocket = 13;
    const double* const thresholds = table_.thresholds();
    const double* const costs = table_.costs();
    const double* const wins = table_.wins();
    const double target = table_.target();
    double balance = balance_;
    std::size_t index = factor_index_;
    std::uint64_t played = 0;
    bool ended = false;
    for (;;) {
        if (!(balance >= thresholds[index] && balance < target)) {
            ended = true;
            break;
        }
        if (played == spin_budget) {
            break;
        }
        ++played;
        const int pocket = spins_();
        balance -= costs[index];
        if (pocket >= kFirstWinningPocket && pocket <= kLastWinningPocket) {
            if (index >= table_.win_count()) {
                throw std::overflow_error(kIntegerTooLargeForFloat);
            }
            balance += wins[index];
            index = 0;
        } else if (++index == table_.factor_count()) {
            // The next loop test would need this factor as a double.
            throw std::overflow_error(kIntegerTooLargeForFloat);
        }
    }
    balance_ = balance;
    factor_index_ = index;
    spins_played_ += played;
    return ended;
}

}  // namespace deep_harbor
