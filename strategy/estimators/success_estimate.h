// The estimated chance of reaching the goal: the share of many simulated runs that reach it.
//
// Where the exact chance P is at hand (exact_chance.h), the runs need not be played: run i
// succeeds when its uniform draw from the seed's own streams falls below P, which gives the count
// of successes exactly the law of that many played runs, Binomial(runs, P). A bracket of P settles
// the count as long as no draw falls inside it; when one does, the doubles' exact P settles it with
// the same draws where that is cheap. Otherwise the runs are played, a losing streak at a time
// (streak_run.h), run i drawing from the stream (seed, i). Either way an estimate is reproducible
// from its seed whatever the number of threads that play it.
#pragma once

#include "strategy/estimators/exact_chance.h"
#include "strategy/estimators/parallel_runs.h"
#include "strategy/estimators/progression_run.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace deep_harbor {

inline constexpr std::size_t kRunsPerEstimate = 1000;

// How an estimate got its count.
enum class EstimatePath { kDrawnFromExactChance, kPlayedRuns };

struct EstimateOutcome {
    std::size_t successes;
    std::uint64_t spins;  // played; 0 when drawn
    EstimatePath path;
};

// Plays `runs` runs over at most `threads` threads; `poll` runs on the calling thread every few
// milliseconds, and whatever it throws stops the estimate and is rethrown.
EstimateOutcome play_runs(const MoneySettings& money, std::uint64_t seed, std::size_t runs, unsigned threads,
                          const Poll& poll);

// The count of successes among `runs` runs: drawn where the chance settles it, else played.
EstimateOutcome estimate_success(const MoneySettings& money, std::uint64_t seed, std::size_t runs, unsigned threads,
                                 const Poll& poll);

// The successes among `runs` runs that each succeed with the chance `chance`, drawn from `seed`;
// nothing when the chance is a bracket and a draw falls inside it.
std::optional<std::size_t> drawn_successes(const GoalChance& chance, std::uint64_t seed, std::size_t runs);

// successes * 100 / runs, rounded to cents.
double success_percentage(std::size_t successes, std::size_t runs);

// A base unit worth estimating: above 0 (a zero stake never ends a run) and at most the goal,
// the initial balance and the largest loss.
bool eligible_base_unit(const MoneySettings& money);

}  // namespace deep_harbor
