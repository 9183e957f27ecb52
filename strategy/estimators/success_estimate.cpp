#include "strategy/estimators/success_estimate.h"

#include "strategy/estimators/spin_generator.h"
#include "strategy/estimators/streak_generator.h"
#include "strategy/estimators/streak_run.h"
#include "strategy/roulette/money.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

namespace deep_harbor {
namespace {

// Streaks played between two check-ins of a long run: some ten microseconds of work.
constexpr std::uint64_t kStreaksPerSlice = 1024;
// The streams of the draws that stand for the runs, counting down from here: no run's own.
constexpr std::uint64_t kDrawStream = std::numeric_limits<std::uint64_t>::max();

// A run succeeds when its uniform 64-bit draw falls below this: with the chance given, up to
// 2^-64 (at 1, every draw does: see `certain`).
std::uint64_t success_bound(double chance)
{
    return chance > 0 && chance < 1 ? static_cast<std::uint64_t>(std::ldexp(chance, 64)) : 0;
}

// The runs in a mask, counted without the instruction that not every target has.
std::size_t count_of(std::uint64_t runs_mask)
{
    runs_mask -= (runs_mask >> 1) & 0x5555555555555555u;
    runs_mask = (runs_mask & 0x3333333333333333u) + ((runs_mask >> 2) & 0x3333333333333333u);
    runs_mask = (runs_mask + (runs_mask >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
    return static_cast<std::size_t>((runs_mask * 0x0101010101010101u) >> 56);
}

EstimateOutcome play_runs_on(const ProgressionTable& table, std::uint64_t seed, std::size_t runs, unsigned threads,
                             const Poll& poll)
{
    const StreakTable streaks(table);
    std::atomic<std::size_t> successes{0};
    std::atomic<std::uint64_t> spins{0};
    run_in_parallel(runs, threads, [&](std::size_t first_run, std::size_t end_run, Checkpoint& checkpoint) {
        std::size_t block_successes = 0;
        std::uint64_t block_spins = 0;
        std::uint64_t unreported = 0;
        for (std::size_t i = first_run; i < end_run; ++i) {
            StreakRun<StreakGenerator> run(streaks, StreakGenerator(seed, i));
            std::uint64_t reported = 0;
            while (!run.play(kStreaksPerSlice)) {
                if (!checkpoint.keep_going(kStreaksPerSlice)) {
                    return;
                }
                reported += kStreaksPerSlice;
            }
            block_successes += run.reached_goal() ? 1 : 0;
            block_spins += run.spins_played();
            unreported += run.streaks_played() - reported;
        }
        successes.fetch_add(block_successes, std::memory_order_relaxed);
        spins.fetch_add(block_spins, std::memory_order_relaxed);
        checkpoint.keep_going(unreported);
    }, poll);
    return {successes.load(), spins.load(), EstimatePath::kPlayedRuns};
}

}  // namespace

EstimateOutcome play_runs(const MoneySettings& money, std::uint64_t seed, std::size_t runs, unsigned threads,
                          const Poll& poll)
{
    return play_runs_on(ProgressionTable(money), seed, runs, threads, poll);
}

std::optional<std::size_t> drawn_successes(const GoalChance& chance, std::uint64_t seed, std::size_t runs)
{
    const bool certain_below = !(chance.lower < 1);
    const bool certain_above = !(chance.upper < 1);
    const std::uint64_t lower_bound = success_bound(chance.lower);
    const std::uint64_t upper_bound = success_bound(chance.upper);
    const bool bracket = !chance.exact();
    std::size_t below_lower = 0;
    std::size_t below_upper = 0;
    // 64 runs at a time, a bit of each: their draws are compared with a bound from the highest bit
    // down, one random word giving the next bit of every draw, until each run is settled. A run
    // whose draw has a 0 where the bound has a 1 is below it, a 1 where the bound has a 0 above.
    // Each group has a stream of its own, so that its draws never depend on how many words the
    // bounds made another group use: splitmix64 from a key of (seed, group), a cheap start for the
    // few words a group takes.
    for (std::size_t first = 0; first < runs; first += 64) {
        SplitMix64 bits(seed ^ SplitMix64(kDrawStream - first / 64).next());
        const std::size_t group = std::min<std::size_t>(64, runs - first);
        const std::uint64_t all = group == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << group) - 1;
        std::uint64_t open_lower = all;
        std::uint64_t open_upper = bracket ? all : 0;
        std::uint64_t lower_successes = 0;
        std::uint64_t upper_successes = 0;
        for (int bit = 63; bit >= 0 && (open_lower | open_upper) != 0; --bit) {
            const std::uint64_t word = bits.next();
            // Without branches: the bits of a bound are as unpredictable as the draws.
            const auto compare = [&](std::uint64_t bound, std::uint64_t& open, std::uint64_t& successes) {
                const std::uint64_t bound_bit = 0 - ((bound >> bit) & 1);
                successes |= open & ~word & bound_bit;
                open &= ~(word ^ bound_bit);
            };
            compare(lower_bound, open_lower, lower_successes);
            if (bracket) {
                compare(upper_bound, open_upper, upper_successes);
            }
        }
        // A run still open after the last bit drew the bound itself: not below it.
        below_lower += count_of(lower_successes);
        below_upper += count_of(upper_successes);
    }
    const std::size_t successes = certain_below ? runs : below_lower;
    // A draw between the two bounds succeeds with one chance and fails with the other.
    if (bracket && successes != (certain_above ? runs : below_upper)) {
        return std::nullopt;
    }
    return successes;
}

EstimateOutcome estimate_success(const MoneySettings& money, std::uint64_t seed, std::size_t runs, unsigned threads,
                                 const Poll& poll)
{
    const ProgressionTable table(money);
    const auto drawn = [&](std::size_t successes) {
        return EstimateOutcome{successes, 0, EstimatePath::kDrawnFromExactChance};
    };
    // The grid's answer first: it settles nearly every count in microseconds. Where its bracket
    // leaves a count open, the doubles' exact chance settles it with the same draws, so the count
    // is always the one the exact chance gives.
    const std::optional<GoalChance> chance = exact_goal_chance(money, table, ChanceEffort::kGridOnly);
    if (chance) {
        if (const std::optional<std::size_t> successes = drawn_successes(*chance, seed, runs)) {
            return drawn(*successes);
        }
    }
    if (!chance || !chance->exact()) {
        const std::optional<GoalChance> exact = exact_goal_chance(money, table, ChanceEffort::kFollowDoubles);
        if (exact && exact->exact()) {
            return drawn(*drawn_successes(*exact, seed, runs));
        }
    }
    return play_runs_on(table, seed, runs, threads, poll);
}

double success_percentage(std::size_t successes, std::size_t runs)
{
    constexpr double kPercent = 100;
    return round_money(static_cast<double>(successes) * kPercent / static_cast<double>(runs));
}

bool eligible_base_unit(const MoneySettings& money)
{
    return money.base_unit > 0 && money.base_unit <= money.goal && money.base_unit <= money.initial_balance &&
           money.base_unit <= money.max_loss;
}

}  // namespace deep_harbor
