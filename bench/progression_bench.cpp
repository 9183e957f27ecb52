// The scheme's speed in C++ alone: the bare loop (one draw, a few comparisons and additions
// per spin, nothing else), the limit on this machine, beside the estimate that the module
// runs. Usage: progression_bench --money=BASE,BALANCE,GOAL,LOSS [--seed=N] [benchmark flags]
#include "bench/money_arguments.h"
#include "strategy/estimators/spin_generator.h"
#include "strategy/estimators/success_estimate.h"

#include <benchmark/benchmark.h>

#include <iostream>
#include <string>
#include <vector>

namespace deep_harbor::bench {
namespace {

struct BareOutcome {
    std::size_t successes = 0;
    std::uint64_t spins = 0;
};

// The runs of one estimate, with nothing but the scheme itself in the loop.
BareOutcome bare_loop(const ProgressionTable& table, std::uint64_t seed, std::size_t runs)
{
    const double* const thresholds = table.thresholds();
    const double* const costs = table.costs();
    const double* const wins = table.wins();
    const double target = table.target();
    BareOutcome outcome;
    for (std::size_t run = 0; run < runs; ++run) {
        SpinGenerator spins(seed, run);
        double balance = table.initial_balance();
        std::size_t index = 0;
        while (balance >= thresholds[index] && balance < target) {
            const int pocket = spins();
            ++outcome.spins;
            balance -= costs[index];
            if (pocket >= 1 && pocket <= 13) {
                balance += wins[index];
                index = 0;
            } else {
                ++index;
            }
        }
        outcome.successes += balance >= target ? 1 : 0;
    }
    return outcome;
}

void report_spins(benchmark::State& state, std::uint64_t spins)
{
    state.counters["spins_per_second"] = benchmark::Counter(static_cast<double>(spins), benchmark::Counter::kIsRate);
}

void register_benchmarks(const MoneySettings& money, std::uint64_t seed)
{
    benchmark::RegisterBenchmark("bare_loop", [money, seed](benchmark::State& state) {
        const ProgressionTable table(money);
        std::uint64_t spins = 0;
        std::uint64_t next_seed = seed;
        for (auto _ : state) {
            const BareOutcome outcome = bare_loop(table, next_seed++, kRunsPerEstimate);
            benchmark::DoNotOptimize(outcome.successes);
            spins += outcome.spins;
        }
        report_spins(state, spins);
    })->Unit(benchmark::kMillisecond)->UseRealTime();

    for (const unsigned threads : {1u, 2u}) {
        benchmark::RegisterBenchmark(("core_estimate/threads:" + std::to_string(threads)).c_str(),
                                     [money, seed, threads](benchmark::State& state) {
            std::uint64_t spins = 0;
            std::uint64_t next_seed = seed;
            for (auto _ : state) {
                const EstimateOutcome outcome =
                    estimate_success(money, next_seed++, kRunsPerEstimate, threads, [] {});
                benchmark::DoNotOptimize(outcome.successes);
                spins += outcome.spins;
            }
            report_spins(state, spins);
        })->Unit(benchmark::kMillisecond)->UseRealTime();
    }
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
    bench::register_benchmarks(money, seed);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
