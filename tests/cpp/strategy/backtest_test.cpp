// The simulated table and the backtests played on it: the live driver on an ideal table, sessions
// laid along a record, the spin cap, thread counts, and a stop from the caller.
#include "strategy/backtest/backtest.h"
#include "strategy/backtest/wheels.h"
#include "strategy/session/session_driver.h"
#include "random_options.h"
#include "scripted_table.h"
#include "session_options.h"
#include "simulated_table_fixtures.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <stdexcept>

namespace deep_harbor {
namespace {

using testing::KeepGoing;
using testing::kTable;
using testing::options_with;
using testing::pick;

// One session on a table over the record from `start`.
SessionResult play_recorded(const BacktestPoint& point, const std::vector<std::int8_t>& record,
                            const SimulatedTableSettings& table = kTable)
{
    BacktestRun run{1, &record, table, 1, true};
    std::atomic<std::uint64_t> done{0};
    return backtest({point}, run, [] {}, done).at(0).sessions.at(0);
}

// A random but valid set of options, money and record, as a seed picks them.
struct RandomSession {
    BacktestPoint point;
    std::vector<std::int8_t> record;
};

RandomSession random_session(unsigned seed)
{
    std::mt19937 random(seed);
    const StrategyOptions options = testing::random_options(random);
    const SessionSettings money{pick(random, 1, 5) / 10.0, 100, 1.0 * pick(random, 2, 10), 1.0 * pick(random, 10, 40),
                                false};
    RandomSession session{{money, options, 0}, {}};
    for (int spin = 0; spin < 20000; ++spin) {
        session.record.push_back(static_cast<std::int8_t>(pick(random, -1, 36)));
    }
    return session;
}

TEST(SimulatedTable, PlaysTheLiveDriverAsTheScriptedTableDoes)
{
    for (unsigned seed = 0; seed < 40; ++seed) {
        const RandomSession s = random_session(seed);
        const std::size_t start = first_recorded_start(s.point.options, s.record.size());
        testing::ScriptedTable scripted;
        scripted.history.assign(s.record.begin(), s.record.begin() + static_cast<std::ptrdiff_t>(start));
        scripted.spins.assign(s.record.begin() + static_cast<std::ptrdiff_t>(start), s.record.end());
        scripted.chips = kTable.chips;
        const SessionSummary live = run_session(s.point.money, s.point.options, scripted.ports());

        const SessionResult simulated = play_recorded(s.point, s.record);
        ASSERT_NE(simulated.ending, Ending::unfinished) << "seed " << seed;
        EXPECT_EQ(simulated.ending, ending_of(live.outcome)) << "seed " << seed;
        EXPECT_EQ(simulated.final_cents, testing::to_cents(live.balance)) << "seed " << seed;
        EXPECT_EQ(simulated.spins, static_cast<std::int64_t>(scripted.history.size() - start)) << "seed " << seed;
        EXPECT_EQ(simulated.real_bets, static_cast<std::int64_t>(scripted.calls_named("click_on_the_wheel").size()))
            << "seed " << seed;
        // Every amount put on the table is staked, and the profit is what the table paid back less it.
        EXPECT_EQ(simulated.real_staked_cents, scripted.real_staked_cents) << "seed " << seed;
        EXPECT_EQ(simulated.keep_alive_staked_cents, scripted.keep_alive_staked_cents) << "seed " << seed;
        EXPECT_EQ(simulated.final_cents - 10000,
                  scripted.paid_cents - simulated.real_staked_cents - simulated.keep_alive_staked_cents)
            << "seed " << seed;
    }
}

// The balance that the driver reports is the one that the table's own ledger of chips gives, in
// cents and in doubles alike.
template <class Money>
void expect_balance_is_ledger()
{
    for (unsigned seed = 100; seed < 160; ++seed) {
        const RandomSession s = random_session(seed);
        RecordedWheel wheel(s.record, first_recorded_start(s.point.options, s.record.size()));
        KeepGoing checkpoint;
        SimulatedTable<RecordedWheel, Money> table(wheel, kTable, money_from<Money>(100.0), checkpoint);
        const SessionSummary summary = play_session<Money>(s.point.money, s.point.options, table.ports());
        EXPECT_EQ(testing::to_cents(summary.balance), 10000 + table.ledger_cents()) << "seed " << seed;
        ASSERT_TRUE(table.report()) << "seed " << seed;
        EXPECT_EQ(table.report()->balance, summary.balance) << "seed " << seed;
        EXPECT_EQ(table.now(), 40.0 * static_cast<double>(table.spins())) << "seed " << seed;
    }
}

TEST(SimulatedTable, TheSessionsBalanceIsTheTablesLedger)
{
    expect_balance_is_ledger<double>();
    expect_balance_is_ledger<Cents>();
}

struct Measured {
    const char* name;
    StrategyOptions options;
    SessionSettings money;
    std::vector<std::int8_t> record;
    SessionResult expected;
};

StrategyOptions keep_alive_every_window(DummyType type = DummyType::red)
{
    StrategyOptions options = options_with(StartMode::immediate, 20, {1});
    options.dummy_every = 1;
    options.dummy_type = type;
    return options;
}

class MeasuredSessionTest : public ::testing::TestWithParam<Measured> {};

TEST_P(MeasuredSessionTest, ReportsWhatTheTableSaw)
{
    const Measured& c = GetParam();
    const SessionResult got = play_recorded({c.money, c.options, 0}, c.record);
    const SessionResult& want = c.expected;
    EXPECT_EQ(got.ending, want.ending);
    EXPECT_EQ(got.spins, want.spins);
    EXPECT_EQ(got.final_cents, want.final_cents);
    EXPECT_EQ(got.deepest_drawdown_cents, want.deepest_drawdown_cents);
    EXPECT_EQ(got.largest_stake_cents, want.largest_stake_cents);
    EXPECT_EQ(got.real_bets, want.real_bets);
    EXPECT_EQ(got.real_staked_cents, want.real_staked_cents);
    EXPECT_EQ(got.keep_alive_bets, want.keep_alive_bets);
    EXPECT_EQ(got.keep_alive_staked_cents, want.keep_alive_staked_cents);
    EXPECT_EQ(got.keep_alive_cost_cents, want.keep_alive_cost_cents);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MeasuredSessionTest,
    ::testing::Values(
        // 9 (start-up) starts A at n = 1; A loses 1.9 on 9, then wins 7.2 for 3.8 on 0: 101.5.
        Measured{"SliceBets", options_with(StartMode::immediate, 1, {1, 2}), {0.1, 100, 1, 20, false}, {9, 9, 0},
                 {Ending::won, 3, 10150, 190, 380, 2, 570, 0, 0, 0, 0}},
        // One chip of 0.1 on red in each window: black twice, then red five times. The balance dips
        // to 99.7 only while the third chip is on the table; between spins its lowest is 99.8.
        Measured{"KeepAliveBets", keep_alive_every_window(), {0.1, 100, 0.3, 20, false},
                 {36, 2, 2, 1, 1, 1, 1, 1}, {Ending::won, 8, 10030, 20, 10, 0, 0, 7, 70, -30, 0}},
        // The record ends before the goal: unfinished, with the balance where it stopped, the second
        // bet still on the table.
        Measured{"RecordEnds", options_with(StartMode::immediate, 1, {1, 2}), {0.1, 100, 1, 20, false}, {9, 9},
                 {Ending::unfinished, 2, 9810 - 380, 190, 380, 2, 570, 0, 0, 0, 0}},
        // The player's cash, 0.2, pays for two red chips that lose; the loss limit (all of it) is
        // reached, not crossed, and the third chip is refused.
        Measured{"KeepAliveRefused", keep_alive_every_window(), {0.1, 0.2, 5, 0.2, false}, {36, 2, 2, 2},
                 {Ending::refused, 3, 0, 20, 10, 0, 0, 2, 20, 20, 0}},
        // Cash for three of the six street chips: the fourth is refused, three are lost on the table.
        Measured{"StreetsRefusedPartway", keep_alive_every_window(DummyType::six_double_streets),
                 {0.1, 0.3, 5, 0.3, false}, {36, 0}, {Ending::refused, 1, 0, 0, 30, 0, 0, 1, 30, 30, 0}},
        // A loss limit beyond the cash lets a slice bet of 1.9 through the stop test: the cash of 1
        // pays for ten of its nineteen chips.
        Measured{"SliceBetRefused", options_with(StartMode::immediate, 1, {1}), {0.1, 1, 5, 10, false}, {9},
                 {Ending::refused, 1, 0, 0, 100, 1, 100, 0, 0, 0, 0}}),
    [](const ::testing::TestParamInfo<Measured>& info) { return info.param.name; });

TEST(Backtest, CapsASessionThatWouldNotEnd)
{
    // No slice can reach 20 misses in the 30 spins allowed.
    const BacktestPoint point{{0.1, 100, 50, 50, false}, options_with(StartMode::immediate, 20, {1}), 3};
    SimulatedTableSettings table = kTable;
    table.spin_cap = 30;
    std::atomic<std::uint64_t> done{0};
    const PointResult result = backtest({point}, {5, nullptr, table, 2, true}, [] {}, done).at(0);
    EXPECT_EQ(result.tally.count(Ending::unfinished), 5u);
    EXPECT_EQ(result.tally.spins_total, 150u);
    EXPECT_TRUE(result.tally.spins.empty());
    for (const SessionResult& session : result.sessions) {
        EXPECT_EQ(session.spins, 30);
    }
    EXPECT_EQ(done.load(), 5u);
}

TEST(Backtest, LaysSessionsAlongTheRecordEachWhereTheLastEnded)
{
    std::mt19937 random(5);
    std::vector<std::int8_t> record;
    for (int i = 0; i < 3000; ++i) {
        record.push_back(static_cast<std::int8_t>(std::uniform_int_distribution<int>(0, 36)(random)));
    }
    StrategyOptions options = options_with(StartMode::immediate, 3, {1, 2, 4});
    options.seed_spins = 7;
    const BacktestPoint point{{0.1, 100, 2, 20, false}, options, 0};
    std::atomic<std::uint64_t> done{0};
    const PointResult result = backtest({point}, {1000, &record, kTable, 2, true}, [] {}, done).at(0);
    ASSERT_GT(result.sessions.size(), 10u);
    std::uint64_t next = 7;  // the first session reads the first 7 results as its seed results
    for (const SessionResult& session : result.sessions) {
        EXPECT_EQ(session.first_result, next);
        next += static_cast<std::uint64_t>(session.spins);
    }
    EXPECT_EQ(next, record.size());  // the last session ran out of results
    EXPECT_EQ(result.sessions.back().ending, Ending::unfinished);
    EXPECT_EQ(result.tally.count(Ending::unfinished), 1u);

    // A session laid at its start plays as one played alone on the record from there.
    const SessionResult& fifth = result.sessions[4];
    std::vector<std::int8_t> from_fifth(record.begin() + static_cast<std::ptrdiff_t>(fifth.first_result - 7),
                                        record.end());
    const SessionResult alone = play_recorded(point, from_fifth);
    EXPECT_EQ(alone.final_cents, fifth.final_cents);
    EXPECT_EQ(alone.spins, fifth.spins);
}

TEST(Backtest, GivesTheSameAnswerWhateverTheThreadCount)
{
    std::vector<BacktestPoint> points;
    for (unsigned seed = 0; seed < 3; ++seed) {
        BacktestPoint point = random_session(seed).point;
        point.seed = derived_seed(11, seed);
        points.push_back(point);
    }
    std::vector<std::vector<PointResult>> answers;
    for (const unsigned threads : {1u, 2u, 3u}) {
        std::atomic<std::uint64_t> done{0};
        answers.push_back(backtest(points, {200, nullptr, kTable, threads, true}, [] {}, done));
    }
    for (std::size_t run = 1; run < answers.size(); ++run) {
        for (std::size_t point = 0; point < points.size(); ++point) {
            const PointResult& a = answers[0][point];
            const PointResult& b = answers[run][point];
            EXPECT_EQ(a.tally.sessions, b.tally.sessions);
            EXPECT_EQ(a.tally.spins, b.tally.spins);
            EXPECT_EQ(a.tally.final_cents, b.tally.final_cents);
            EXPECT_EQ(a.tally.drawdown_cents_total, b.tally.drawdown_cents_total);
            EXPECT_EQ(a.tally.keep_alive_cost_cents, b.tally.keep_alive_cost_cents);
            for (std::size_t i = 0; i < a.sessions.size(); ++i) {
                EXPECT_EQ(a.sessions[i].final_cents, b.sessions[i].final_cents);
                EXPECT_EQ(a.sessions[i].spins, b.sessions[i].spins);
            }
        }
    }
}

TEST(Backtest, DifferentSeedsPlayDifferentSpins)
{
    const BacktestPoint point = random_session(1).point;
    std::atomic<std::uint64_t> done{0};
    BacktestPoint other = point;
    other.seed = 1;
    const auto a = backtest({point, other}, {50, nullptr, kTable, 1, false}, [] {}, done);
    EXPECT_NE(a[0].tally.spins, a[1].tally.spins);
}

TEST(Backtest, StopsWhenThePollThrowsEvenInEndlessSessions)
{
    // Neither limit can be reached, and the cap lies far beyond: only the stop ends the sessions.
    const BacktestPoint point{{0.1, 1e9, 1e9, 1e9, false}, options_with(StartMode::immediate, 2, {1}), 1};
    SimulatedTableSettings table = kTable;
    table.spin_cap = std::numeric_limits<std::int64_t>::max();
    std::atomic<std::uint64_t> done{0};
    int polls = 0;
    const auto stop_soon = [&] {
        if (++polls == 3) {
            throw std::runtime_error("stopped");
        }
    };
    EXPECT_THROW(backtest({point}, {4, nullptr, table, 2, false}, stop_soon, done), std::runtime_error);
    EXPECT_EQ(done.load(), 0u);
}

TEST(Backtest, StopsWhenThePollThrowsEvenInSessionsTooShortForACheckIn)
{
    // A million million sessions of a few spins each: none reaches its table's check-in.
    const BacktestPoint point{{0.2, 200, 20, 100, false}, options_with(StartMode::immediate, 1, {1, 1, 2}), 1};
    std::atomic<std::uint64_t> done{0};
    int polls = 0;
    const auto stop_soon = [&] {
        if (++polls == 3) {
            throw std::runtime_error("stopped");
        }
    };
    EXPECT_THROW(backtest({point}, {1000000000000, nullptr, kTable, 2, false}, stop_soon, done), std::runtime_error);
    EXPECT_GT(done.load(), 0u);
}

// Whether `part` is `whole` with some sessions left out, the rest in order.
bool is_part_of(const std::vector<SessionResult>& part, const std::vector<SessionResult>& whole)
{
    auto at = whole.begin();
    for (const SessionResult& session : part) {
        at = std::find_if(at, whole.end(), [&](const SessionResult& s) {
            return s.spins == session.spins && s.final_cents == session.final_cents &&
                   s.first_result == session.first_result;
        });
        if (at == whole.end()) {
            return false;
        }
        ++at;
    }
    return true;
}

TEST(Backtest, AStoppedBacktestLeavesTheSessionsThatFinished)
{
    std::mt19937 random(9);
    std::vector<std::int8_t> record;
    for (int i = 0; i < 10000000; ++i) {
        record.push_back(static_cast<std::int8_t>(std::uniform_int_distribution<int>(0, 36)(random)));
    }
    StrategyOptions options = options_with(StartMode::immediate, 8, {1, 2, 4, 8});
    options.dummy_every = 3;
    std::vector<BacktestPoint> points;
    for (std::uint64_t i = 0; i < 4; ++i) {
        points.push_back({{0.2, 200, 20, 100, false}, options, derived_seed(3, i)});
    }
    for (const std::vector<std::int8_t>* table : std::vector<const std::vector<std::int8_t>*>{nullptr, &record}) {
        const BacktestRun run{20000, table, kTable, 2, true};
        std::atomic<std::uint64_t> done{0};
        // The first poll comes after some 50 ms, a small part of the work on either table.
        const auto stop_soon = [] { throw std::runtime_error("stopped"); };
        std::vector<PointResult> partial;
        EXPECT_THROW(backtest_into(points, run, stop_soon, done, partial), std::runtime_error);
        const std::vector<PointResult> whole = backtest(points, run, [] {}, done);
        ASSERT_EQ(partial.size(), points.size());
        std::uint64_t finished = 0;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const PointResult& part = partial[i];
            EXPECT_EQ(part.tally.played(), part.sessions.size()) << i;
            EXPECT_TRUE(is_part_of(part.sessions, whole[i].sessions)) << i;
            EXPECT_EQ(part.complete, part.tally.played() == whole[i].tally.played()) << i;
            if (part.complete) {
                EXPECT_EQ(part.tally.final_cents, whole[i].tally.final_cents) << i;
            }
            finished += part.tally.played();
        }
        EXPECT_GT(finished, 0u);
        EXPECT_FALSE(partial.back().complete);
    }
}

// Every bet on a single-zero wheel pays back 36/37 of its stake on average, and a session's stops
// cannot change that: over many sessions the profit is -1/37 of what they staked, within a few
// standard errors of the ratio.
TEST(Backtest, LosesOneThirtySeventhOfWhatIsStaked)
{
    const BacktestPoint point{{0.1, 100, 5, 20, false}, options_with(StartMode::immediate, 2, {1, 2, 3}), 17};
    std::atomic<std::uint64_t> done{0};
    const PointResult result = backtest({point}, {20000, nullptr, kTable, 2, true}, [] {}, done).at(0);
    ASSERT_EQ(result.tally.finished(), result.sessions.size());
    double profit = 0;
    double staked = 0;
    for (const SessionResult& session : result.sessions) {
        ASSERT_EQ(session.keep_alive_staked_cents, 0);
        profit += static_cast<double>(session.final_cents - 10000);
        staked += static_cast<double>(session.real_staked_cents);
    }
    EXPECT_EQ(staked, static_cast<double>(result.tally.real_staked_cents));
    EXPECT_EQ(result.tally.keep_alive_staked_cents, 0);
    const double ratio = profit / staked;
    // The ratio's standard error by the delta method: the spread of profit - ratio * staked.
    double squares = 0;
    for (const SessionResult& session : result.sessions) {
        const double residual = static_cast<double>(session.final_cents - 10000) -
                                ratio * static_cast<double>(session.real_staked_cents);
        squares += residual * residual;
    }
    const auto n = static_cast<double>(result.sessions.size());
    const double error = std::sqrt(squares / (n - 1) / n) / (staked / n);
    EXPECT_NEAR(ratio, -1.0 / 37, 4 * error);
    EXPECT_LT(error, 0.2 / 37);  // tight enough to tell -1/37 from nothing
}

TEST(Backtest, RefusesAPointThatCouldNotPlay)
{
    std::atomic<std::uint64_t> done{0};
    const BacktestPoint never_bets{{0.004, 100, 5, 20, false}, options_with(StartMode::immediate, 2, {1}), 1};
    EXPECT_THROW(backtest({never_bets}, {4, nullptr, kTable, 1, false}, [] {}, done), std::invalid_argument);

    BacktestPoint reads_five{{0.1, 100, 5, 20, false}, options_with(StartMode::immediate, 2, {1}), 1};
    reads_five.options.seed_spins = 5;
    const std::vector<std::int8_t> five_results{1, 2, 3, 4, 5};
    try {
        backtest({reads_five}, {4, &five_results, kTable, 1, false}, [] {}, done);
        FAIL() << "no error";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(),
                     "a recorded table of 5 results leaves none to play after the 5 seed results that its first "
                     "session reads");
    }
}

TEST(RandomWheel, ShowsItsPastResultsThenEachSpinAsTheLatest)
{
    RandomWheel wheel(7, 3, 5);
    RandomWheel same(7, 3, 0);
    std::vector<std::int64_t> drawn;
    for (int i = 0; i < 6; ++i) {
        drawn.push_back(same.next());
    }
    EXPECT_EQ(wheel.shown(), 5);
    EXPECT_EQ(wheel.recent(5), drawn[0]);
    EXPECT_EQ(wheel.recent(1), drawn[4]);
    EXPECT_EQ(wheel.recent(6), -1);
    EXPECT_EQ(wheel.next(), drawn[5]);
    EXPECT_EQ(wheel.latest(), drawn[5]);
    EXPECT_EQ(wheel.recent(6), drawn[0]);
    EXPECT_EQ(wheel.recent(0), -1);
    wheel.restart();
    EXPECT_EQ(wheel.recent(1), drawn[4]);
    EXPECT_EQ(wheel.next(), drawn[5]);
}

// Chi-square statistics of the pockets and of pairs of consecutive spins, within one draw of four
// and across draws, far inside six standard deviations of their law.
TEST(RandomWheel, SpinsAreUniformAndIndependent)
{
    constexpr std::size_t kPockets = 37;
    constexpr int kDraws = 300000;  // four spins each
    RandomWheel wheel(11, 0, 0);
    std::vector<double> singles(kPockets);
    std::vector<std::vector<double>> pairs(4, std::vector<double>(kPockets * kPockets));
    std::int64_t previous = -1;
    for (int i = 0; i < 4 * kDraws; ++i) {
        const std::int64_t pocket = wheel.next();
        ASSERT_TRUE(pocket >= 0 && pocket < 37);
        singles[static_cast<std::size_t>(pocket)] += 1;
        if (i > 0) {
            pairs[static_cast<std::size_t>(i % 4)][static_cast<std::size_t>(previous) * kPockets +
                                                   static_cast<std::size_t>(pocket)] += 1;
        }
        previous = pocket;
    }
    const auto chi_square = [](const std::vector<double>& counts) {
        double total = 0;
        for (const double count : counts) {
            total += count;
        }
        const double expected = total / static_cast<double>(counts.size());
        double statistic = 0;
        for (const double count : counts) {
            statistic += (count - expected) * (count - expected) / expected;
        }
        return statistic;
    };
    const auto bound = [](std::size_t cells) {
        const double freedom = static_cast<double>(cells - 1);
        return freedom + 6 * std::sqrt(2 * freedom);
    };
    EXPECT_LT(chi_square(singles), bound(kPockets));
    for (std::size_t offset = 0; offset < 4; ++offset) {
        EXPECT_LT(chi_square(pairs[offset]), bound(kPockets * kPockets)) << "pairs ending at spin 4k+" << offset;
    }
}

}  // namespace
}  // namespace deep_harbor
