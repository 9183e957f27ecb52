// Prints the mean number of spins in a run of the scheme, over many runs, so that the benchmark
// driver knows how many spins a call of 1000 runs plays and can price the plain Python version
// by its rate of spins. Usage: run_spins BASE,BALANCE,GOAL,LOSS RUNS
#include "bench/money_arguments.h"
#include "strategy/estimators/success_estimate.h"

#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    using namespace deep_harbor;
    if (argc != 3) {
        std::cerr << "usage: run_spins BASE,BALANCE,GOAL,LOSS RUNS\n";
        return 2;
    }
    try {
        const MoneySettings money = bench::parse_money(argv[1]);
        const std::size_t runs = bench::parse_seed(argv[2]);
        const EstimateOutcome outcome = play_runs(money, 1, runs, 2, [] {});
        std::cout.precision(17);
        std::cout << static_cast<double>(outcome.spins) / static_cast<double>(runs) << '\n';
    } catch (const std::exception& error) {
        std::cerr << "run_spins: " << error.what() << '\n';
        return 2;
    }
    return 0;
}
