#include "strategy/backtest/backtest.h"

#include "strategy/backtest/limit_group.h"
#include "strategy/backtest/simulated_session.h"
#include "strategy/backtest/wheels.h"
#include "strategy/estimators/spin_generator.h"

#include <algorithm>
#include <array>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <string>

namespace deep_harbor {
namespace {

// Marks a session slot that no session has filled: spins are never negative.
constexpr std::int64_t kNoSession = -1;

// Gathers the sessions as they finish, from every thread, into the results.
class Collector {
public:
    Collector(std::vector<PointResult>& results, std::size_t points, const BacktestRun& run,
              std::atomic<std::uint64_t>& sessions_done)
        : results_(results), run_(run), sessions_done_(sessions_done)
    {
        results_.assign(points, PointResult{});
        if (run_.keep_sessions && run_.record == nullptr) {
            SessionResult empty{};
            empty.spins = kNoSession;
            for (PointResult& result : results_) {
                result.sessions.assign(run_.sessions, empty);
            }
        }
    }

    // Session `index` of each of `points` on a random wheel, whose sessions arrive in any order.
    void add_at(const std::vector<std::size_t>& points, std::size_t index, const std::vector<SessionResult>& sessions)
    {
        tally(points, sessions);
        if (run_.keep_sessions) {
            for (std::size_t k = 0; k < points.size(); ++k) {
                results_[points[k]].sessions[index] = sessions[k];  // a slot of its own: no lock needed
            }
        }
    }

    // The next session of `point` on a recorded table, whose sessions arrive in order.
    void add_next(std::size_t point, const SessionResult& session)
    {
        tally(std::array{point}, std::array{session});
        if (run_.keep_sessions) {
            results_[point].sessions.push_back(session);  // only the thread of `point` appends to it
        }
    }

    // A point on a recorded table has played every session that its record holds.
    void finish(std::size_t point) { results_[point].complete = true; }

    // Once every thread has ended: the points of a random wheel that played all their sessions are
    // complete, and the slots of sessions that never finished go.
    void close()
    {
        for (PointResult& result : results_) {
            if (run_.record == nullptr) {
                result.complete = result.tally.played() == run_.sessions;
            }
            if (!result.complete) {
                auto& sessions = result.sessions;
                sessions.erase(std::remove_if(sessions.begin(), sessions.end(),
                                              [](const SessionResult& s) { return s.spins == kNoSession; }),
                               sessions.end());
            }
        }
    }

private:
    // Adds sessions[k] to the tally of points[k], for each k, under one lock.
    template <class Points, class Sessions>
    void tally(const Points& points, const Sessions& sessions)
    {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            for (std::size_t k = 0; k < points.size(); ++k) {
                results_[points[k]].tally.add(sessions[k]);
            }
        }
        sessions_done_.fetch_add(points.size(), std::memory_order_relaxed);
    }

    std::vector<PointResult>& results_;
    const BacktestRun& run_;
    std::atomic<std::uint64_t>& sessions_done_;
    std::mutex mutex_;
};

void check_points(const std::vector<BacktestPoint>& points, const BacktestRun& run)
{
    for (const BacktestPoint& point : points) {
        check_every_step_bets(point.money.base_unit, point.options.progression);
        if (run.record != nullptr && first_recorded_start(point.options, run.record->size()) == run.record->size()) {
            throw std::invalid_argument("a recorded table of " + std::to_string(run.record->size()) +
                                        " results leaves none to play after the " +
                                        std::to_string(point.options.seed_spins) +
                                        " seed results that its first session reads");
        }
    }
    const std::size_t most_sessions = std::numeric_limits<std::size_t>::max();
    if (run.record == nullptr && !points.empty() && run.sessions > most_sessions / points.size()) {
        throw std::invalid_argument(std::to_string(points.size()) + " settings of " + std::to_string(run.sessions) +
                                    " sessions each are more sessions than can be counted");
    }
}

// Points whose sessions play as one on a random wheel: of the same settings and seed but their goals
// and loss limits, at most kMostSessionsInALimitGroup of them. Session i of each of them plays the
// same stream (seed, i).
struct LimitGroupOfPoints {
    std::vector<std::size_t> points;
    std::vector<SessionSettings> money;  // of each point, in that order
};

bool same_but_limits(const BacktestPoint& a, const BacktestPoint& b)
{
    return a.seed == b.seed && a.options == b.options && a.money.base_unit == b.money.base_unit &&
           a.money.initial_balance == b.money.initial_balance &&
           a.money.slow_double_button == b.money.slow_double_button;
}

std::vector<LimitGroupOfPoints> limit_groups(const std::vector<BacktestPoint>& points)
{
    std::vector<LimitGroupOfPoints> groups;
    for (std::size_t point = 0; point < points.size(); ++point) {
        const auto group = std::find_if(groups.begin(), groups.end(), [&](const LimitGroupOfPoints& g) {
            return g.points.size() < kMostSessionsInALimitGroup &&
                   same_but_limits(points[g.points.front()], points[point]);
        });
        LimitGroupOfPoints& to = group != groups.end() ? *group : groups.emplace_back();
        to.points.push_back(point);
        to.money.push_back(points[point].money);
    }
    return groups;
}

void play_all(const std::vector<BacktestPoint>& points, const BacktestRun& run, const Poll& poll,
              Collector& collector)
{
    // After each session the job checks in with the spins that its table did not report, so that
    // the poll runs every few milliseconds however short the sessions are.
    if (run.record == nullptr) {
        // One job per session of a group, so that both cores stay busy to the end.
        const std::vector<LimitGroupOfPoints> groups = limit_groups(points);
        const BlockJob sessions = [&](std::size_t first_job, std::size_t end_job, Checkpoint& checkpoint) {
            for (std::size_t job = first_job; job < end_job; ++job) {
                const LimitGroupOfPoints& group = groups[job / run.sessions];
                const std::size_t session = job % run.sessions;
                const BacktestPoint& at = points[group.points.front()];
                RandomWheel wheel(at.seed, session, at.options.seed_spins);
                const auto results = play_simulated(group.money, at.options, run.table, wheel, checkpoint);
                if (!results) {
                    return;
                }
                collector.add_at(group.points, session, *results);
                const auto longest = std::max_element(
                    results->begin(), results->end(),
                    [](const SessionResult& a, const SessionResult& b) { return a.spins < b.spins; });
                if (!checkpoint.keep_going(spins_not_checked_in(longest->spins))) {
                    return;
                }
            }
        };
        run_in_parallel(groups.size() * run.sessions, run.threads, sessions, poll);
        return;
    }
    const std::vector<std::int8_t>& record = *run.record;
    const BlockJob records = [&](std::size_t first_point, std::size_t end_point, Checkpoint& checkpoint) {
        for (std::size_t point = first_point; point < end_point; ++point) {
            const BacktestPoint& at = points[point];
            std::size_t start = first_recorded_start(at.options, record.size());
            for (std::size_t session = 0; session < run.sessions && start < record.size(); ++session) {
                RecordedWheel wheel(record, start);
                auto result = play_simulated(at.money, at.options, run.table, wheel, checkpoint);
                if (!result) {
                    return;
                }
                result->first_result = start;
                collector.add_next(point, *result);
                start = wheel.position();
                if (!checkpoint.keep_going(spins_not_checked_in(result->spins))) {
                    return;
                }
            }
            collector.finish(point);
        }
    };
    run_in_parallel(points.size(), run.threads, records, poll);
}

}  // namespace

std::uint64_t derived_seed(std::uint64_t seed, std::uint64_t index)
{
    return SplitMix64(seed ^ SplitMix64(index).next()).next();
}

std::size_t first_recorded_start(const StrategyOptions& options, std::size_t record_size)
{
    const auto wanted = static_cast<std::uint64_t>(options.seed_spins);
    return static_cast<std::size_t>(std::min<std::uint64_t>(wanted, record_size));
}

void backtest_into(const std::vector<BacktestPoint>& points, const BacktestRun& run, const Poll& poll,
                   std::atomic<std::uint64_t>& sessions_done, std::vector<PointResult>& results)
{
    check_points(points, run);
    Collector collector(results, points.size(), run, sessions_done);
    try {
        play_all(points, run, poll, collector);
    } catch (...) {
        collector.close();
        throw;
    }
    collector.close();
}

std::vector<PointResult> backtest(const std::vector<BacktestPoint>& points, const BacktestRun& run, const Poll& poll,
                                  std::atomic<std::uint64_t>& sessions_done)
{
    std::vector<PointResult> results;
    backtest_into(points, run, poll, sessions_done, results);
    return results;
}

}  // namespace deep_harbor
