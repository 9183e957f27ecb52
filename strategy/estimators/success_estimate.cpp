#include "strategy/estimators/success_estimate.h"

#include "strategy/estimators/spin_generator.h"
#include "strategy/estimators/streak_generator.h"
#include "strategy/estimators/streak_run.h"
#include "strategy/roulette/money.h"

#include <atomic>
#include <cmath>
#include <limits>

namespace deep_harbor {
namespace {

// Streaks played between two check-ins of a long run: some ten microseconds of work.
constexpr std::uint64_t kStreaksPerSlice = 1024;
// The stream of the draws that stand for the runs: no run's own.
constexpr std::uint64_t kDrawStream = std::numeric_limits<std::uint64_t>::max();

// A 64-bit draw below this succeeds with the chance given (up to 2^-64); every draw does at 1.
struct SuccessBound {
    explicit SuccessBound(double chance)
        : always(!(chance < 1)), below(chance > 0 && !always ? static_cast<std::uint64_t>(std::ldexp(chance, 64)) : 0)
    {
    }

    bool succeeds(std::uint64_t draw) const noexcept { return always || draw < below; }

    bool always;
    std::uint64_t below;
};

}  // namespace

EstimateOutcome play_runs(const MoneySettings& money, std::uint64_t seed, std::size_t runs, unsigned threads,
                          const Poll& poll)
{
    const ProgressionTable table(money);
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

std::optional<std::size_t> drawn_successes(const GoalChance& chance, std::uint64_t seed, std::size_t runs)
{
    const SuccessBound lower(chance.lower);
    const SuccessBound upper(chance.upper);
    Xoshiro256PlusPlus draws = seeded_engine(seed, kDrawStream);
    std::size_t successes = 0;
    std::size_t undecided = 0;
    for (std::size_t i = 0; i < runs; ++i) {
        const std::uint64_t draw = draws.next();
        const bool low = lower.succeeds(draw);
        successes += low ? 1 : 0;
        undecided += low != upper.succeeds(draw) ? 1 : 0;
    }
    if (undecided > 0) {
        return std::nullopt;
    }
    return successes;
}

EstimateOutcome estimate_success(const MoneySettings& money, std::uint64_t seed, std::size_t runs, unsigned threads,
                                 const Poll& poll)
{
    if (const std::optional<GoalChance> chance = exact_goal_chance(money)) {
        if (const std::optional<std::size_t> successes = drawn_successes(*chance, seed, runs)) {
            return {*successes, 0, EstimatePath::kDrawnFromExactChance};
        }
    }
    return play_runs(money, seed, runs, threads, poll);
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
