#include "strategy/estimators/success_estimate.h"

#include "strategy/roulette/money.h"
#include "strategy/estimators/spin_generator.h"

#include <atomic>

namespace deep_harbor {
namespace {

// Spins played between two check-ins of a run: some twenty microseconds of work.
constexpr std::uint64_t kSpinsPerSlice = 4096;

}  // namespace

EstimateOutcome estimate_success(const MoneySettings& money, std::uint64_t seed, std::size_t runs, unsigned threads,
                                 const Poll& poll)
{
    const ProgressionTable table(money);
    std::atomic<std::size_t> successes{0};
    std::atomic<std::uint64_t> spins{0};
    run_in_parallel(runs, threads, [&](std::size_t run_index, Checkpoint& checkpoint) {
        ProgressionRun<SpinGenerator> run(table, SpinGenerator(seed, run_index));
        while (!run.play(kSpinsPerSlice)) {
            if (!checkpoint.keep_going()) {
                return;
            }
        }
        successes.fetch_add(run.reached_goal() ? 1 : 0, std::memory_order_relaxed);
        spins.fetch_add(run.spins_played(), std::memory_order_relaxed);
    }, poll);
    return {successes.load(), spins.load()};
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
