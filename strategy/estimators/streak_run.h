// One simulated run played a losing streak at a time instead of a spin at a time, with the same
// doubles as the spin-by-spin run (progression_run.h).
//
// A hit always sends the factor back to the first position, so a run is a chain of streaks: some
// misses, then a hit. The stake sequence of a streak fits the floor exactly when its last stake
// does, since the balance only falls and the thresholds only rise along it. And while the
// balances of a streak stay in one binade [2^e, 2^(e+1)) they are all multiples of its ulp, so
// each subtraction of a cost rounds the same way whatever the balance: the cost rounded to that
// ulp. A whole streak is then one subtraction of a precomputed drop, bit for bit the result of
// the subtractions one by one. Where that does not hold (the streak leaves the binade, a cost
// lies exactly half an ulp off, the balance is not a positive double of the binades worked out)
// the streak is played spin by spin.
#pragma once

#include "strategy/estimators/progression_run.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <utility>
#include <vector>

namespace deep_harbor {

class StreakTable {
public:
    // The drops of one binade: drop[k] is the exact sum of the first k costs, each rounded to the
    // binade's ulp, for k < length.
    struct Binade {
        double low;  // 2^e
        const double* drop;
        std::size_t length;
    };

    explicit StreakTable(const ProgressionTable& progression);

    const ProgressionTable& progression() const noexcept { return progression_; }

    // The binade of a balance, or nothing when the balance is outside the binades worked out.
    const Binade* binade_of(double balance) const noexcept
    {
        const std::uint64_t field = exponent_field(balance);
        return field >= first_exponent_field_ && field - first_exponent_field_ < binades_.size()
                   ? &binades_[field - first_exponent_field_]
                   : nullptr;
    }

private:
    // The sign and exponent bits: for a positive double, its binade's exponent plus 1023.
    static std::uint64_t exponent_field(double value) noexcept
    {
        std::uint64_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        return bits >> 52;
    }

    const ProgressionTable& progression_;
    std::uint64_t first_exponent_field_ = 0;
    std::vector<Binade> binades_;
    std::vector<double> drops_;
};

// `Streaks` gives, at each call misses_before_hit(at_most), the misses before the next hit, or
// `at_most` when there are at least that many.
template <class Streaks>
class StreakRun {
public:
    StreakRun(const StreakTable& table, Streaks streaks)
        : table_(table), streaks_(std::move(streaks)), balance_(table.progression().initial_balance())
    {
    }

    // Plays at most `streak_budget` more streaks; true once the run has ended. Throws
    // std::overflow_error where the spin-by-spin run would.
    bool play(std::uint64_t streak_budget);

    bool reached_goal() const noexcept { return balance_ >= table_.progression().target(); }
    double balance() const noexcept { return balance_; }
    std::uint64_t spins_played() const noexcept { return spins_played_; }
    std::uint64_t streaks_played() const noexcept { return streaks_played_; }

private:
    // One streak of `misses` misses and a hit (no hit when `misses` is the table's length), spin
    // by spin; false when the run ends in it.
    bool walk_streak(double& balance, std::size_t misses);

    const StreakTable& table_;
    Streaks streaks_;
    double balance_;
    std::uint64_t spins_played_ = 0;
    std::uint64_t streaks_played_ = 0;
};

template <class Streaks>
bool StreakRun<Streaks>::play(std::uint64_t streak_budget)
{
    const ProgressionTable& progression = table_.progression();
    const double* const thresholds = progression.thresholds();
    const double* const wins = progression.wins();
    const double target = progression.target();
    // Streaks longer than the table end the run (or outgrow the doubles) whatever their length.
    const std::size_t longest = progression.factor_count();
    const std::size_t win_count = progression.win_count();
    double balance = balance_;
    std::uint64_t played = 0;
    bool ended = false;
    for (;; ++played) {
        if (!(balance >= thresholds[0] && balance < target)) {
            ended = true;
            break;
        }
        if (played == streak_budget) {
            break;
        }
        const std::size_t misses = streaks_.misses_before_hit(longest);
        const StreakTable::Binade* const binade = table_.binade_of(balance);
        if (binade != nullptr && misses + 1 < binade->length && misses < win_count) {
            const double* const drop = binade->drop;
            const double after_streak = balance - drop[misses + 1];
            if (after_streak > binade->low) {
                if (balance - drop[misses] >= thresholds[misses]) {
                    balance = after_streak + wins[misses];
                    spins_played_ += misses + 1;
                    continue;
                }
                // The bet after `misses` misses does not fit: the run ends at the first that does not.
                std::size_t fits = 0;
                std::size_t does_not = misses;
                while (does_not - fits > 1) {
                    const std::size_t middle = fits + (does_not - fits) / 2;
                    (balance - drop[middle] >= thresholds[middle] ? fits : does_not) = middle;
                }
                balance -= drop[does_not];
                spins_played_ += does_not;
                ended = true;
                ++played;
                break;
            }
        }
        if (!walk_streak(balance, misses)) {
            ended = true;
            ++played;
            break;
        }
    }
    balance_ = balance;
    streaks_played_ += played;
    return ended;
}

template <class Streaks>
bool StreakRun<Streaks>::walk_streak(double& balance, std::size_t misses)
{
    const ProgressionTable& progression = table_.progression();
    const double* const thresholds = progression.thresholds();
    const double* const costs = progression.costs();
    // The balance only falls along a streak, so it stays below the target: only the floor counts.
    for (std::size_t index = 0;; ++index) {
        if (!(balance >= thresholds[index])) {
            return false;
        }
        balance -= costs[index];
        ++spins_played_;
        if (index == misses) {
            if (index >= progression.win_count()) {
                throw std::overflow_error(kIntegerTooLargeForFloat);
            }
            balance += progression.wins()[index];
            return true;
        }
        if (index + 1 == progression.factor_count()) {
            throw std::overflow_error(kIntegerTooLargeForFloat);
        }
    }
}

}  // namespace deep_harbor
