// A simulated session's shortcuts against the plain way of playing it: money in cents against
// doubles, spins passed at once against spins played one by one, and sessions of several limits
// played as one against each alone, session by session on recorded results; and the random wheel's
// four spins a draw against the one draw a spin that backtests made before, in the shares of their
// endings over a million sessions.
#include "strategy/backtest/backtest.h"
#include "strategy/backtest/simulated_session.h"
#include "strategy/backtest/wheels.h"
#include "strategy/estimators/spin_generator.h"
#include "session_options.h"
#include "simulated_table_fixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <mutex>
#include <random>
#include <vector>

namespace deep_harbor {
namespace {

using testing::KeepGoing;
using testing::kTable;
using testing::options_with;

// A recorded wheel that spins no more than once at a time: the table plays every spin through the driver.
class OneSpinAtATime {
public:
    OneSpinAtATime(const std::vector<std::int8_t>& record, std::size_t start) : wheel_(record, start) {}
    void restart() { wheel_.restart(); }
    std::int64_t next() { return wheel_.next(); }
    std::int64_t latest() const { return wheel_.latest(); }
    std::int64_t recent(std::int64_t i) const { return wheel_.recent(i); }
    std::int64_t shown() const { return wheel_.shown(); }
    static constexpr bool kPassesSpins = false;

private:
    RecordedWheel wheel_;
};

// Settings on the cent grid whose sessions end within a few hundred spins, with goals and loss
// limits of odd cents, where the doubles' sums land on either side of a limit.
struct Setting {
    SessionSettings money;
    StrategyOptions options;
};

Setting random_setting(std::mt19937& random)
{
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    StrategyOptions options = options_with(pick(0, 1) ? StartMode::catch_hit : StartMode::immediate, pick(1, 10), {});
    for (int step = 0; step < pick(1, 4); ++step) {
        options.progression.push_back(pick(1, 4));
    }
    options.increment = pick(0, 1) == 1;
    options.dummy_every = pick(0, 3);
    options.dummy_type = pick(0, 1) ? DummyType::red : DummyType::six_double_streets;
    options.seed_spins = pick(0, 8);
    const double initial = pick(1000, 12000) / 100.0;
    const double max_loss = pick(0, 1) ? initial : pick(100, 8000) / 100.0;  // all of it, or part
    return {{pick(1, 5) / 10.0, initial, pick(50, 3000) / 100.0, max_loss, false}, options};
}

std::vector<std::int8_t> random_record(std::mt19937& random)
{
    std::vector<std::int8_t> record;
    for (int spin = 0; spin < 6000; ++spin) {
        record.push_back(static_cast<std::int8_t>(std::uniform_int_distribution<int>(-1, 36)(random)));
    }
    return record;
}

void expect_same_session(const SessionResult& a, const SessionResult& b, int case_number)
{
    EXPECT_EQ(a.ending, b.ending) << "case " << case_number;
    EXPECT_EQ(a.spins, b.spins) << "case " << case_number;
    EXPECT_EQ(a.final_cents, b.final_cents) << "case " << case_number;
    EXPECT_EQ(a.deepest_drawdown_cents, b.deepest_drawdown_cents) << "case " << case_number;
    EXPECT_EQ(a.largest_stake_cents, b.largest_stake_cents) << "case " << case_number;
    EXPECT_EQ(a.real_bets, b.real_bets) << "case " << case_number;
    EXPECT_EQ(a.real_staked_cents, b.real_staked_cents) << "case " << case_number;
    EXPECT_EQ(a.keep_alive_bets, b.keep_alive_bets) << "case " << case_number;
    EXPECT_EQ(a.keep_alive_cost_cents, b.keep_alive_cost_cents) << "case " << case_number;
}

TEST(SimulatedSession, CentsAndSpinsPassedAtOncePlayEverySessionAsDoublesSpinBySpin)
{
    using simulated_session_detail::play_in;
    std::mt19937 random(21);
    KeepGoing checkpoint;
    std::array<int, kEndings.size()> endings{};
    for (int n = 0; n < 600; ++n) {
        const Setting s = random_setting(random);
        const std::vector<std::int8_t> record = random_record(random);
        const std::size_t start = first_recorded_start(s.options, record.size());
        OneSpinAtATime plain_wheel(record, start);
        const SessionResult plain = play_in<double>(s.money, s.options, kTable, plain_wheel, checkpoint);
        RecordedWheel wheel(record, start);
        const SessionResult fast = play_in<Cents>(s.money, s.options, kTable, wheel, checkpoint);
        expect_same_session(fast, plain, n);
        ++endings[static_cast<std::size_t>(plain.ending)];
    }
    // The cases reach every ending.
    for (std::size_t ending = 0; ending < endings.size(); ++ending) {
        EXPECT_GT(endings[ending], 0) << ending_key(kEndings[ending]);
    }
}

TEST(SimulatedSession, MoneyThatCentsCannotHoldIsPlayedInDoubles)
{
    using simulated_session_detail::play_in;
    std::mt19937 random(5);
    const std::vector<std::int8_t> record = random_record(random);
    KeepGoing checkpoint;
    // A base unit off the cent grid; then a unit that grows beyond what cents hold on the way.
    StrategyOptions off_grid = options_with(StartMode::immediate, 2, {1, 2, 3});
    StrategyOptions growing = options_with(StartMode::immediate, 1, {1, 2, 4, 8});
    growing.increment = true;
    const SimulatedTableSettings huge_chips{std::vector<double>{1e8}, 40.0, 100000};
    const std::vector<std::pair<Setting, SimulatedTableSettings>> cases{
        {{{0.123, 100, 20, 50, false}, off_grid}, kTable},
        {{{1e8, 1e10, 1e9, 1e10, false}, growing}, huge_chips},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto& [s, table] = cases[i];
        RecordedWheel in_cents(record, 0);
        EXPECT_THROW(play_in<Cents>(s.money, s.options, table, in_cents, checkpoint), CentsOutOfRange) << i;
        RecordedWheel wheel(record, 0);
        const std::optional<SessionResult> played = play_simulated(s.money, s.options, table, wheel, checkpoint);
        RecordedWheel doubles(record, 0);
        ASSERT_TRUE(played);
        expect_same_session(*played, play_in<double>(s.money, s.options, table, doubles, checkpoint),
                            static_cast<int>(i));
        EXPECT_EQ(wheel.position(), doubles.position());
    }
}

// A session played the plain way: alone, stopped by its own limits and closed by the driver, in
// doubles, spin by spin.
SessionResult played_alone(const SessionSettings& money, const StrategyOptions& options,
                           const std::vector<std::int8_t>& record, std::size_t start)
{
    OneSpinAtATime wheel(record, start);
    KeepGoing checkpoint;
    SimulatedTable<OneSpinAtATime, double> table(wheel, kTable, round_money(money.initial_balance), checkpoint);
    try {
        const SessionSummary summary = play_session<double>(money, options, table.ports());
        return table.result(ending_of(summary.outcome), to_cents(summary.balance));
    } catch (const SessionCut& cut) {
        const Ending ending = cut.reason == SessionCut::Reason::refused ? Ending::refused : Ending::unfinished;
        return table.result(ending, table.cash_cents());
    }
}

// Sessions that differ only in their goals and loss limits, played as one, against each played
// alone on the same results, field by field. The limits are drawn around one another, equal ones
// and a goal of nothing among them, so that the sessions stop in every order, before a bet and after
// a pass; now and then one's goal is beyond what cents hold, which takes the whole play into doubles.
TEST(SimulatedSession, SessionsOfSeveralLimitsPlayedAsOneEndEachAsItWouldAlone)
{
    std::mt19937 random(8);
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    KeepGoing checkpoint;
    std::array<int, kEndings.size()> endings{};
    for (int n = 0; n < 300; ++n) {
        const Setting s = random_setting(random);
        std::vector<SessionSettings> group;
        for (int k = pick(1, 6); k > 0; --k) {
            SessionSettings money = s.money;
            money.goal = pick(0, 9) == 0 ? 0.0 : pick(1, 3000) / 100.0;
            const int most_loss = static_cast<int>(money.initial_balance * 120);
            money.max_loss = pick(0, 2) == 0 ? s.money.max_loss : pick(0, most_loss) / 100.0;
            group.push_back(money);
        }
        if (n % 25 == 0) {
            group[0].goal = 1e17;
        }
        const std::vector<std::int8_t> record = random_record(random);
        const std::size_t start = first_recorded_start(s.options, record.size());
        RecordedWheel wheel(record, start);
        const std::optional<std::vector<SessionResult>> together =
            play_simulated(group, s.options, kTable, wheel, checkpoint);
        ASSERT_TRUE(together);
        ASSERT_EQ(together->size(), group.size());
        for (std::size_t k = 0; k < group.size(); ++k) {
            const SessionResult alone = played_alone(group[k], s.options, record, start);
            expect_same_session((*together)[k], alone, n);
            ++endings[static_cast<std::size_t>(alone.ending)];
        }
    }
    // The cases reach every ending.
    for (std::size_t ending = 0; ending < endings.size(); ++ending) {
        EXPECT_GT(endings[ending], 0) << ending_key(kEndings[ending]);
    }
}

// The wheel as backtests drew it before: one draw of the stream (seed, session) for each spin, and
// each spin played through the driver, in doubles.
class SpinBySpinWheel {
public:
    SpinBySpinWheel(std::uint64_t seed, std::uint64_t session, std::int64_t past_results)
        : seed_(seed), session_(session), spins_(seed, session)
    {
        for (std::int64_t i = 0; i < std::min<std::int64_t>(past_results, RandomWheel::kShownResults); ++i) {
            next();
        }
        past_ = shown_.size();
    }
    void restart()
    {
        spins_ = SpinGenerator(seed_, session_);
        shown_.resize(past_);
    }
    std::int64_t next() { return shown_.emplace_back(spins_()); }
    std::int64_t latest() const { return shown_.back(); }
    std::int64_t recent(std::int64_t i) const
    {
        return i >= 1 && i <= shown() ? shown_[shown_.size() - static_cast<std::size_t>(i)] : -1;
    }
    std::int64_t shown() const { return static_cast<std::int64_t>(shown_.size()); }
    static constexpr bool kPassesSpins = false;

private:
    std::uint64_t seed_;
    std::uint64_t session_;
    SpinGenerator spins_;
    std::vector<std::int64_t> shown_;
    std::size_t past_ = 0;
};

// A mean and its spread, from a sum and a sum of squares.
struct Moments {
    double count = 0;
    double sum = 0;
    double squares = 0;

    void add(double value, double times = 1)
    {
        count += times;
        sum += value * times;
        squares += value * value * times;
    }
    void add(const Moments& other)
    {
        count += other.count;
        sum += other.sum;
        squares += other.squares;
    }
    double mean() const { return sum / count; }
    double variance() const { return squares / count - mean() * mean(); }
};

// The endings of the sessions, and over the finished ones the final balance and the spins.
struct Shares {
    std::array<std::uint64_t, kEndings.size()> endings{};
    Moments final_cents;
    Moments spins;

    void add(const SessionResult& session)
    {
        ++endings[static_cast<std::size_t>(session.ending)];
        if (session.ending != Ending::unfinished) {
            final_cents.add(static_cast<double>(session.final_cents));
            spins.add(static_cast<double>(session.spins));
        }
    }
};

Shares spin_by_spin(const BacktestPoint& point, std::size_t sessions, const SimulatedTableSettings& table)
{
    Shares shares;
    std::mutex mutex;
    const BlockJob job = [&](std::size_t first, std::size_t end, Checkpoint& checkpoint) {
        Shares block;
        for (std::size_t session = first; session < end; ++session) {
            SpinBySpinWheel wheel(point.seed, session, point.options.seed_spins);
            block.add(simulated_session_detail::play_in<double>(point.money, point.options, table, wheel, checkpoint));
        }
        const std::lock_guard<std::mutex> lock(mutex);
        for (std::size_t e = 0; e < kEndings.size(); ++e) {
            shares.endings[e] += block.endings[e];
        }
        shares.final_cents.add(block.final_cents);
        shares.spins.add(block.spins);
    };
    run_in_parallel(sessions, 2, job, [] {});
    return shares;
}

Shares backtested(const BacktestPoint& point, std::size_t sessions, const SimulatedTableSettings& table)
{
    std::atomic<std::uint64_t> done{0};
    const BacktestTally tally = backtest({point}, {sessions, nullptr, table, 2, false}, [] {}, done).at(0).tally;
    Shares shares;
    for (std::size_t e = 0; e < kEndings.size(); ++e) {
        shares.endings[e] = tally.sessions[e];
    }
    for (const auto& [cents, count] : tally.final_cents) {
        shares.final_cents.add(static_cast<double>(cents), static_cast<double>(count));
    }
    for (const auto& [spins, count] : tally.spins) {
        shares.spins.add(static_cast<double>(spins), static_cast<double>(count));
    }
    return shares;
}

// Two means within four standard errors of their difference.
void expect_close_means(const Moments& a, const Moments& b, const char* what)
{
    EXPECT_LE(std::fabs(a.mean() - b.mean()), 4 * std::sqrt(a.variance() / a.count + b.variance() / b.count) + 1e-9)
        << what << ": " << a.mean() << " against " << b.mean();
}

struct ShortSessions {
    const char* name;
    SessionSettings money;
    StrategyOptions options;
    std::int64_t spin_cap;
};

StrategyOptions short_options(StartMode mode, std::int64_t n, std::vector<std::int64_t> progression, bool increment,
                              std::int64_t dummy_every, DummyType dummy_type, std::int64_t seed_spins)
{
    StrategyOptions options = options_with(mode, n, std::move(progression));
    options.increment = increment;
    options.dummy_every = dummy_every;
    options.dummy_type = dummy_type;
    options.seed_spins = seed_spins;
    return options;
}

class FourSpinsADrawTest : public ::testing::TestWithParam<ShortSessions> {};

// A million sessions of a few dozen spins each way: the shares of every ending, and the mean final
// balance and length, agree within four standard errors.
TEST_P(FourSpinsADrawTest, EndsSessionsInTheSameSharesAsOneDrawASpinSpinBySpin)
{
    const ShortSessions& c = GetParam();
    constexpr std::size_t kSessions = 1000000;
    const SimulatedTableSettings table{std::vector<double>{0.1, 0.5, 1.0}, 40.0, c.spin_cap};
    const BacktestPoint point{c.money, c.options, 77};
    const Shares fast = backtested(point, kSessions, table);
    const Shares plain = spin_by_spin(point, kSessions, table);
    const auto n = static_cast<double>(kSessions);
    for (std::size_t e = 0; e < kEndings.size(); ++e) {
        const double p = static_cast<double>(fast.endings[e]) / n;
        const double q = static_cast<double>(plain.endings[e]) / n;
        EXPECT_LE(std::fabs(p - q), 4 * std::sqrt((p * (1 - p) + q * (1 - q)) / n) + 1e-9)
            << ending_key(kEndings[e]) << ": " << p << " against " << q;
    }
    expect_close_means(fast.final_cents, plain.final_cents, "final balance");
    expect_close_means(fast.spins, plain.spins, "spins");
}

INSTANTIATE_TEST_SUITE_P(
    Settings, FourSpinsADrawTest,
    ::testing::Values(
        ShortSessions{"ImmediateRedKeepAliveIncrement", {0.1, 10, 2, 6, false},
                      short_options(StartMode::immediate, 4, {1, 2, 4}, true, 3, DummyType::red, 13), 100000},
        ShortSessions{"CatchStreetsKeepAlive", {0.1, 10, 2, 6, false},
                      short_options(StartMode::catch_hit, 3, {1, 1, 2}, false, 2, DummyType::six_double_streets, 5),
                      100000},
        ShortSessions{"NoKeepAliveLongerWaits", {0.1, 10, 2, 6, false},
                      short_options(StartMode::immediate, 5, {1, 2, 4}, true, 0, DummyType::red, 0), 100000},
        ShortSessions{"AllTheCashAtRisk", {0.1, 2, 1, 2, false},
                      short_options(StartMode::immediate, 4, {1}, false, 1, DummyType::red, 3), 100000},
        ShortSessions{"KeepAliveBetsCrossTheLossLimit", {0.1, 10, 1, 2, false},
                      short_options(StartMode::immediate, 5, {1}, false, 1, DummyType::red, 0), 100000},
        ShortSessions{"ASpinCapCutsSome", {0.1, 10, 3, 6, false},
                      short_options(StartMode::immediate, 5, {1, 2}, false, 4, DummyType::red, 2), 40}),
    [](const ::testing::TestParamInfo<ShortSessions>& info) { return info.param.name; });

}  // namespace
}  // namespace deep_harbor
