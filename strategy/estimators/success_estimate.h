// The estimated chance of reaching the goal: the share of many simulated runs that reach it.
// Run i draws its spins from the stream (seed, i), so an estimate is reproducible from its
// seed whatever the number of threads that play it.
#pragma once

#include "strategy/estimators/parallel_runs.h"
#include "strategy/estimators/progression_run.h"

#include <cstddef>
#include <cstdint>

namespace deep_harbor {

inline constexpr std::size_t kRunsPerEstimate = 1000;

struct EstimateOutcome {
    std::size_t successes;
    std::uint64_t spins;
};

// Plays `runs` runs over `threads` threads; `poll` runs on the calling thread every few
// milliseconds, and whatever it throws stops the estimate and is rethrown.
EstimateOutcome estimate_success(const MoneySettings& money, std::uint64_t seed, std::size_t runs, unsigned threads,
                                 const Poll& poll);

// successes * 100 / runs, rounded to cents.
double success_percentage(std::size_t successes, std::size_t runs);

// A base unit worth estimating: above 0 (a zero stake never ends a run) and at most the goal,
// the initial balance and the largest loss.
bool eligible_base_unit(const MoneySettings& money);

}  // namespace deep_harbor
