// Prints the spins played by the module's estimate for each seed given, one line each, so
// that the benchmark driver counts the spins of Deep_Harbor_Percentage exactly.
// Usage: estimate_spins BASE,BALANCE,GOAL,LOSS SEED...
#include "bench/money_arguments.h"
#include "strategy/estimators/success_estimate.h"

#include <iostream>

int main(int argc, char** argv)
{
    using namespace deep_harbor;
    if (argc < 2) {
        std::cerr << "usage: estimate_spins BASE,BALANCE,GOAL,LOSS SEED...\n";
        return 2;
    }
    try {
        const MoneySettings money = bench::parse_money(argv[1]);
        for (int i = 2; i < argc; ++i) {
            const std::uint64_t seed = bench::parse_seed(argv[i]);
            std::cout << estimate_success(money, seed, kRunsPerEstimate, 1, [] {}).spins << '\n';
        }
    } catch (const std::exception& error) {
        std::cerr << "estimate_spins: " << error.what() << '\n';
        return 2;
    }
    return 0;
}
