// The estimators' C++ core, per call of 1000 runs on the same money settings: the runs played a
// spin at a time (the reference walk, as every estimate played them before streaks), the runs
// played a streak at a time, the estimate's played path on one and two threads, the whole
// estimate (drawn from the exact chance where that settles it), and the exact chance alone.
// Usage: progression_bench --money=BASE,BALANCE,GOAL,LOSS [--seed=N] [benchmark flags]
#include "bench/money_arguments.h"
#include "strategy/estimators/exact_chance.h"
#include "strategy/estimators/spin_generator.h"
#include "strategy/estimators/streak_generator.h"
#include "strategy/estimators/streak_run.h"
#include "strategy/estimators/success_estimate.h"

#include <benchmark/benchmark.h>

#include <iostream>
#include <string>
#include <vector>

namespace deep_harbor::bench {
namespace {

struct Played {
    std::size_t successes = 0;
    std::uint64_t spins = 0;
};

// The runs of one estimate on the calling thread, with nothing but the runs in the loop.
template <class Run, class Table, class Draws>
Played play_alone(const Table& table, std::uint64_t seed, std::size_t runs)
{
    Played played;
    for (std::size_t i = 0; i < runs; ++i) {
        Run run(table, Draws(seed, i));
        run.play(std::numeric_limits<std::uint64_t>::max());
        played.successes += run.reached_goal() ? 1 : 0;
        played.spins += run.spins_played();
    }
    return played;
}

void report_spins(benchmark::State& state, std::uint64_t spins)
{
    state.counters["spins_per_second"] = benchmark::Counter(static_cast<double>(spins), benchmark::Counter::kIsRate);
}

// Registers a benchmark whose every iteration is one call with a fresh seed; `call(seed)` gives
// the spins it played.
template <class Call>
void register_calls(const std::string& name, std::uint64_t seed, Call call)
{
    benchmark::RegisterBenchmark(name.c_str(), [seed, call](benchmark::State& state) {
        std::uint64_t spins = 0;
        std::uint64_t next_seed = seed;
        for (auto _ : state) {
            spins += call(next_seed++);
        }
        report_spins(state, spins);
    })->Unit(benchmark::kMicrosecond)->UseRealTime();
}

void register_benchmarks(const MoneySettings& money, std::uint64_t seed)
{
    register_calls("spin_by_spin_runs", seed, [money](std::uint64_t call_seed) {
        const ProgressionTable table(money);
        const Played played = play_alone<ProgressionRun<SpinGenerator>, ProgressionTable, SpinGenerator>(
            table, call_seed, kRunsPerEstimate);
        benchmark::DoNotOptimize(played.successes);
        return played.spins;
    });
    register_calls("streak_runs", seed, [money](std::uint64_t call_seed) {
        const ProgressionTable table(money);
        const StreakTable streaks(table);
        const Played played = play_alone<StreakRun<StreakGenerator>, StreakTable, StreakGenerator>(
            streaks, call_seed, kRunsPerEstimate);
        benchmark::DoNotOptimize(played.successes);
        return played.spins;
    });
    for (const unsigned threads : {1u, 2u}) {
        register_calls("played_estimate/threads:" + std::to_string(threads), seed, [money, threads](std::uint64_t call_seed) {
            const EstimateOutcome outcome = play_runs(money, call_seed, kRunsPerEstimate, threads, [] {});
            benchmark::DoNotOptimize(outcome.successes);
            return outcome.spins;
        });
    }
    register_calls("estimate/threads:1", seed, [money](std::uint64_t call_seed) {
        const EstimateOutcome outcome = estimate_success(money, call_seed, kRunsPerEstimate, 1, [] {});
        benchmark::DoNotOptimize(outcome.successes);
        return outcome.spins;
    });
    register_calls("exact_chance", seed, [money](std::uint64_t) {
        const std::optional<GoalChance> chance = exact_goal_chance(money);
        benchmark::DoNotOptimize(chance);
        return std::uint64_t{0};
    });
}

// How the estimate gets its count for these settings, said before the figures.
void describe(const MoneySettings& money, std::uint64_t seed)
{
    const std::optional<GoalChance> chance = exact_goal_chance(money);
    if (!chance) {
        std::cerr << "exact chance: none at hand, every estimate plays its runs\n";
        return;
    }
    constexpr std::uint64_t kSeeds = 1000;
    std::uint64_t drawn = 0;
    for (std::uint64_t s = seed; s < seed + kSeeds; ++s) {
        drawn += drawn_successes(*chance, s, kRunsPerEstimate) ? 1 : 0;
    }
    std::cerr.precision(17);
    std::cerr << "exact chance: [" << chance->lower << ", " << chance->upper << "]"
              << (chance->exact() ? " (exact)" : " (bracket)") << "; estimates drawn from it: " << drawn << " of "
              << kSeeds << " seeds\n";
}

}  // namespace
}  // namespace deep_harbor::bench

int main(int argc, char** argv)
{
    using namespace deep_harbor;
    MoneySettings money{0.01, 1000, 200, 500};
    std::uint64_t seed = 1;
    std::vector<char*> passed_on;
    try {
        for (int i = 0; i < argc; ++i) {
            const std::string argument = argv[i];
            if (argument.rfind("--money=", 0) == 0) {
                money = bench::parse_money(argument.substr(8));
            } else if (argument.rfind("--seed=", 0) == 0) {
                seed = bench::parse_seed(argument.substr(7));
            } else {
                passed_on.push_back(argv[i]);
            }
        }
    } catch (const std::exception& error) {
        std::cerr << "progression_bench: " << error.what() << '\n';
        return 2;
    }
    int remaining = static_cast<int>(passed_on.size());
    benchmark::Initialize(&remaining, passed_on.data());
    if (benchmark::ReportUnrecognizedArguments(remaining, passed_on.data())) {
        return 2;
    }
    bench::describe(money, seed);
    bench::register_benchmarks(money, seed);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
