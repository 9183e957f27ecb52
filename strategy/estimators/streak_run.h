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

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <utility>
#include <vector>

namespace deep_harbor {

class StreakTable {
public:
    // A streak of L misses and a hit from a balance b of the binade.
    struct StreakStep {
        // The least balance of the binade from which the streak stays in the binade and its bet after
        // L misses fits; infinity when there is none.
        double fits_from;
        double drop;  // drop[L + 1]: b - drop is the balance before the win
        double win;
    };

    // One binade [2^e, 2^(e+1)). For k < length: drop[k], the exact sum of the first k costs, each
    // rounded to the binade's ulp, and need[k], the least balance whose bet after k misses fits
    // (b - drop[k] >= threshold[k] exactly when b >= need[k]). For L < length - 1: steps[L].
    struct Binade {
        double low;  // 2^e
        std::size_t length;
        const double* drop;
        const double* need;
        const StreakStep* steps;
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
    std::vector<double> needs_;
    std::vector<StreakStep> steps_;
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
    bool walk_streak(double& balance, std::uint64_t& spins, std::size_t misses) const;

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
    const double first_threshold = progression.thresholds()[0];
    const double target = progression.target();
    // Streaks longer than the table end the run (or outgrow the doubles) whatever their length.
    const std::size_t longest = progression.factor_count();
    double balance = balance_;
    std::uint64_t spins = spins_played_;
    std::uint64_t played = 0;
    bool ended = false;
    // The binade of the last streak's balance, kept while the balance stays in it: the steps of a
    // streak then depend on its length alone, not on the balance just computed.
    const StreakTable::Binade* binade = nullptr;
    double binade_end = -std::numeric_limits<double>::infinity();
    for (;; ++played) {
        if (!(balance >= first_threshold && balance < target)) {
            ended = true;
            break;
        }
        if (played == streak_budget) {
            break;
        }
        const std::size_t misses = streaks_.misses_before_hit(longest);
        if (!(balance < binade_end && balance >= binade->low)) {
            binade = table_.binade_of(balance);
            binade_end = binade != nullptr ? 2 * binade->low : -std::numeric_limits<double>::infinity();
        }
        if (binade != nullptr) {
            if (misses + 1 < binade->length) {
                const StreakTable::StreakStep& step = binade->steps[misses];
                if (balance >= step.fits_from) {
                    balance = (balance - step.drop) + step.win;
                    spins += misses + 1;
                    continue;
                }
            }
            if (misses < binade->length && balance - binade->drop[misses] > binade->low &&
                !(balance >= binade->need[misses])) {
                // The bet after `misses` misses does not fit: the run ends at the first that does not.
                const double* const need = binade->need;
                const auto failed = static_cast<std::size_t>(std::upper_bound(need, need + misses, balance) - need);
                balance -= binade->drop[failed];
                spins += failed;
                ended = true;
                ++played;
                break;
            }
        }
        if (!walk_streak(balance, spins, misses)) {
            ended = true;
            ++played;
            break;
        }
    }
    balance_ = balance;
    spins_played_ = spins;
    streaks_played_ += played;
    return ended;
}

template <class Streaks>
bool StreakRun<Streaks>::walk_streak(double& balance, std::uint64_t& spins, std::size_t misses) const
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
        ++spins;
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
