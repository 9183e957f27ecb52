// Backtests: many sessions of the strategy, played by the live session driver on simulated tables,
// over several threads. On a random wheel, session i of a setting plays the stream (seed, i), so the
// answer depends on the seed alone, not on the thread count; settings that differ only in their
// goals and loss limits, of one seed, play session i as one (simulated_session.h), each ending
// where it would alone. On a recorded table the sessions of a setting are laid one after another
// along the record.
#pragma once

#include "strategy/backtest/backtest_tally.h"
#include "strategy/backtest/session_result.h"
#include "strategy/backtest/simulated_table.h"
#include "strategy/estimators/parallel_runs.h"
#include "strategy/options/strategy_options.h"
#include "strategy/session/session_settings.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace deep_harbor {

// Table time per spin when nothing says otherwise: between a live table's minute and an automatic
// table's 30 to 45 seconds.
inline constexpr double kDefaultSpinCycleSeconds = 40.0;
// Spins after which a session counts as unfinished: some 46 days of table time at 40 s a spin.
inline constexpr std::int64_t kDefaultSpinCap = 100000;

// One setting to backtest: the money settings, the options and the seed of its random wheel.
struct BacktestPoint {
    SessionSettings money;
    StrategyOptions options;
    std::uint64_t seed;
};

struct BacktestRun {
    std::size_t sessions;  // per setting; on a recorded table, at most this many
    // A recorded table's results, -1 for unreadable; null for a random wheel.
    const std::vector<std::int8_t>* record = nullptr;
    SimulatedTableSettings table;
    unsigned threads = 1;
    bool keep_sessions = false;  // keep every session's result, in session order
};

struct PointResult {
    BacktestTally tally;
    std::vector<SessionResult> sessions;  // when the run keeps them, in session order
    bool complete = false;                // every session of the point has been played
};

// A seed of its own for part `index` of a run (a batch of an estimate, say), derived from the run's one seed.
std::uint64_t derived_seed(std::uint64_t seed, std::uint64_t index);

// Plays the run's sessions of every point. `sessions_done` counts the sessions played so far, for a
// progress display that `poll` (run on the calling thread every few milliseconds) may show;
// whatever `poll` throws stops the backtest within a fraction of a second and is rethrown. Refuses
// (std::invalid_argument) a point whose progression could never bet, and a record too short for
// any session of a point.
std::vector<PointResult> backtest(const std::vector<BacktestPoint>& points, const BacktestRun& run, const Poll& poll,
                                  std::atomic<std::uint64_t>& sessions_done);

// As backtest(), into `results` (one per point): when the backtest is stopped, they hold what
// finished before the stop is rethrown, every point with the sessions it finished (`sessions` in
// session order, without those that never finished) and `complete` when it finished them all.
void backtest_into(const std::vector<BacktestPoint>& points, const BacktestRun& run, const Poll& poll,
                   std::atomic<std::uint64_t>& sessions_done, std::vector<PointResult>& results);

// On a recorded table: the first session starts after the first `seed_spins` results, so that it
// reads real seed results too; every later one starts with the result after the last one that its
// predecessor watched, and reads its seed results from the results before its start. A session
// that runs out of results is the last, unfinished.
std::size_t first_recorded_start(const StrategyOptions& options, std::size_t record_size);

}  // namespace deep_harbor
