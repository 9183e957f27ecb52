// The exact odds without keep-alive bets: sessions worked out by hand, plain value iteration over
// every (balance, unit level, last peak), the wheel's share of every stake, and the session's own
// doubles where decimal arithmetic would differ.
#include "strategy/odds/ladder_odds.h"

#include "strategy/odds/balance_grid.h"
#include "strategy/odds/play_outcomes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace deep_harbor {
namespace {

constexpr double p = 19.0 / 37;  // a step hits
constexpr double q = 18.0 / 37;  // a step misses

SessionOdds exact(const MoneySettings& money, const std::vector<std::int64_t>& progression, bool increment,
                  const std::optional<std::vector<double>>& chips = std::nullopt)
{
    const ExactAnswer answer = ladder_odds(PlayedMoney(money, chips), progression, increment, [] {});
    EXPECT_TRUE(answer.odds) << answer.why_not;
    return answer.odds.value_or(SessionOdds{});
}

struct HandCase {
    std::string name;
    MoneySettings money;
    std::vector<std::int64_t> progression;
    bool increment;
    std::array<double, 5> chances;  // won, lost, table limit, tied, refused
    double real_bets;
    double real_staked;
    double mean_final;
};

TEST(LadderOdds, WorksOutSessionsAsByHand)
{
    const std::vector<HandCase> cases{
        {"one win reaches the goal, one loss leaves no bet", {1, 100, 17, 19}, {1}, false,
         {p, 0, q, 0}, 1, 19, p * 117 + q * 81},
        {"two wins reach the goal", {1, 100, 34, 19}, {1}, false,
         {p * p, 0, q + p * q, 0}, 1 + p, 19 * (1 + p), p * p * 134 + q * 81 + p * q * 98},
        {"the first bet does not fit: tied at once", {1, 100, 10, 10}, {1}, false, {0, 0, 0, 1}, 0, 0, 100},
        {"no goal to reach: won at once", {1, 100, 0, 50}, {1, 2}, true, {1, 0, 0, 0}, 0, 0, 100},
        {"a loss limit below nothing: lost at once", {1, 100, 10, -1}, {1}, false, {0, 1, 0, 0}, 0, 0, 100},
        // 30 -> 47 won, or 11, where the next stake of 19 would cross the loss limit at nothing.
        {"the loss limit at the whole balance stops before a bet the cash cannot pay", {1, 30, 15, 30}, {1}, false,
         {p, 0, q, 0, 0}, 1, 19, p * 47 + q * 11},
        // Beyond the whole balance the stop test lets the bet of 19 from 11 through: the table takes
        // the 11 chips of 1 the cash pays for and refuses the twelfth, leaving nothing.
        {"the table refuses a stake the cash cannot pay", {1, 30, 15, 100}, {1}, false, {p, 0, 0, 0, q}, 1 + q,
         19 + q * 11, p * 47},
        {"the cash pays for some chips of the first bet", {2, 30, 15, 100}, {1}, false, {0, 0, 0, 0, 1}, 1, 30, 0},
        {"a refused first chip places no bet", {40, 30, 15, 1000}, {1}, false, {0, 0, 0, 0, 1}, 0, 0, 30},
        // 100 -> 117 won, or 81 on level 1 (unit 2): -> 115, a new peak back on level 0, or 43 where
        // the level-2 stake of 57 no longer fits. From 115: -> 132 won, or 96 on level 1: -> 130 won,
        // or 58 where 57 no longer fits.
        {"the increment raises the unit until a new peak", {1, 100, 17, 57}, {1}, true,
         {p + q * p * (p + q * p), 0, q * q + q * p * q * q, 0}, 1 + q + q * p + q * p * q,
         19 + 38 * q + 19 * q * p + 38 * q * p * q,
         (p * 117 + q * p * p * 132 + q * p * q * p * 130) + q * q * 43 + q * p * q * q * 58},
    };
    for (const HandCase& c : cases) {
        SCOPED_TRACE(c.name);
        const SessionOdds odds = exact(c.money, c.progression, c.increment);
        for (std::size_t e = 0; e < c.chances.size(); ++e) {
            EXPECT_NEAR(odds.chances[e], c.chances[e], 1e-14) << "ending " << e;
        }
        EXPECT_NEAR(odds.real_bets, c.real_bets, 1e-12);
        EXPECT_NEAR(odds.real_staked, c.real_staked, 1e-11);
        EXPECT_NEAR(odds.mean_final, c.mean_final, 1e-11);
        EXPECT_EQ(odds.keep_alive_staked, 0.0);
    }
}

// The odds by plain value iteration over every (balance, unit level, last peak), play by play, as a
// reference that shares nothing with the ladder but a play's outcomes.
class ValueIteration {
public:
    ValueIteration(const PlayedMoney& money, const std::vector<std::int64_t>& progression, bool increment)
        : money_(money), increment_(increment)
    {
        double unit = money.base_unit();
        const double highest = money.initial() + money.goal() - 0.01;
        for (;;) {
            levels_.push_back(PlayedMoney::steps(unit, progression));
            if (!increment || !can_fail(money, levels_.back(), highest)) {
                break;
            }
            unit = money.raised_unit(unit);
        }
        std::vector<std::int64_t> amounts;
        for (const std::vector<StepMoney>& steps : levels_) {
            for (const StepMoney& step : steps) {
                amounts.push_back(to_cents(step.stake));
                amounts.push_back(to_cents(step.returned));
            }
        }
        std::string why_not;
        grid_ = BalanceGrid::of(money, amounts, why_not);
    }

    // The chance of each ending, then the final cents, staked cents and bets: from the start.
    static constexpr std::size_t kFinal = kSessionEndings.size();
    static constexpr std::size_t kStaked = kFinal + 1;
    static constexpr std::size_t kBets = kStaked + 1;
    using Values = std::array<double, kBets + 1>;

    Values odds()
    {
        const BalanceGrid& grid = *grid_;
        using State = std::tuple<std::int64_t, std::size_t, std::int64_t>;  // position, level, peak
        std::map<State, Values> values;
        std::vector<State> states;
        for (std::int64_t peak = 0; peak < grid.top(); ++peak) {
            for (std::int64_t position = grid.lowest(); position <= peak; ++position) {
                for (std::size_t level = 0; level < levels_.size(); ++level) {
                    states.emplace_back(position, level, peak);
                    values[states.back()] = {};
                }
            }
        }
        PlayOutcomes outcomes;
        for (int sweep = 0; sweep < 200000; ++sweep) {
            double change = 0;
            for (const State& state : states) {
                const auto [position, level, peak] = state;
                play_from(money_, grid, levels_[level], position, outcomes);
                Values value{};
                for (const PlayOutcomes::End& end : outcomes.ends) {
                    value[static_cast<std::size_t>(end.ending)] += end.chance;
                    value[kFinal] += end.chance * static_cast<double>(end.cents);
                }
                value[kStaked] = outcomes.staked_cents;
                value[kBets] = outcomes.bets;
                for (const PlayOutcomes::Move& move : outcomes.moves) {
                    std::size_t next_level = move.failed && increment_ ? level + 1 : level;
                    std::int64_t next_peak = peak;
                    if (move.to > peak) {
                        next_level = 0;
                        next_peak = move.to;
                    }
                    const Values& next = values.at({move.to, next_level, next_peak});
                    for (std::size_t i = 0; i < value.size(); ++i) {
                        value[i] += move.chance * next[i];
                    }
                }
                Values& old = values[state];
                for (std::size_t i = 0; i < value.size(); ++i) {
                    change = std::max(change, std::fabs(value[i] - old[i]) / std::max(1.0, std::fabs(value[i])));
                }
                old = value;
            }
            if (change < 1e-15) {
                break;
            }
        }
        return values.at({0, 0, 0});
    }

private:
    const PlayedMoney& money_;
    bool increment_;
    std::vector<std::vector<StepMoney>> levels_;
    std::optional<BalanceGrid> grid_;
};

TEST(LadderOdds, AgreesWithValueIterationOverBalanceLevelAndPeak)
{
    struct Case {
        MoneySettings money;
        std::vector<std::int64_t> progression;
        std::optional<std::vector<double>> chips;
    };
    const std::vector<Case> cases{
        {{1, 20, 10, 15}, {1, 1, 2}, std::nullopt},
        {{1, 30, 12, 20}, {1, 2}, std::vector<double>{0.5, 1}},
        {{0.5, 10, 4, 9}, {1, 1, 1}, std::vector<double>{0.5}},
        {{1, 50.7, 17, 19}, {1}, std::nullopt},
        {{0.2, 8, 3, 6}, {2, 1, 3}, std::vector<double>{0.1, 1}},
        {{0.5, 10, 4, 10}, {1, 2}, std::vector<double>{0.5}},
        {{0.5, 10, 4, 30}, {1, 1, 2}, std::vector<double>{0.5, 1}},
    };
    for (const Case& c : cases) {
        for (const bool increment : {false, true}) {
            SCOPED_TRACE(std::to_string(c.money.base_unit) + "/" + std::to_string(c.money.initial_balance) +
                         (increment ? " increment" : ""));
            const PlayedMoney money(c.money, c.chips);
            const SessionOdds odds = exact(c.money, c.progression, increment, c.chips);
            const ValueIteration::Values reference = ValueIteration(money, c.progression, increment).odds();
            for (std::size_t e = 0; e < kSessionEndings.size(); ++e) {
                EXPECT_NEAR(odds.chances[e], reference[e], 1e-12) << "ending " << e;
            }
            EXPECT_NEAR(odds.mean_final, reference[ValueIteration::kFinal] / 100, 1e-10);
            EXPECT_NEAR(odds.real_staked, reference[ValueIteration::kStaked] / 100, 1e-10);
            EXPECT_NEAR(odds.real_bets, reference[ValueIteration::kBets], 1e-10);
        }
    }
}

// Every bet returns on average 36/37 of its stake, whatever the session does with its money, so
// a session's mean profit is exactly minus 1/37 of its mean money staked.
TEST(LadderOdds, LosesTheWheelsShareOfEveryStakeAndEndsSurely)
{
    struct Case {
        MoneySettings money;
        std::vector<std::int64_t> progression;
        bool increment;
        std::optional<std::vector<double>> chips;
    };
    const std::vector<double> rack{0.2, 0.5, 1, 2, 5, 25, 100};
    const std::vector<Case> cases{
        {{0.2, 200, 20, 100}, {1, 1, 2, 3, 5, 8}, false, rack},
        {{0.2, 200, 20, 100}, {1, 1, 2, 3, 5, 8}, true, rack},
        {{0.5, 100, 5, 40}, {1, 2, 4}, true, rack},
        {{1, 1000, 300, 500}, {1, 1, 2, 3, 5, 8, 13}, false, std::nullopt},
        {{1, 1000, 300, 500}, {1, 1, 2, 3, 5, 8, 13}, true, std::nullopt},
        {{2.675, 100, 45.5, 60}, {1, 1}, false, std::nullopt},
        {{0.3, 30.3, 7.1, 20.1}, {1, 1}, true, std::vector<double>{0.1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.money.base_unit) + (c.increment ? " increment" : ""));
        const SessionOdds odds = exact(c.money, c.progression, c.increment, c.chips);
        double total = 0;
        for (const double chance : odds.chances) {
            total += chance;
        }
        EXPECT_NEAR(total, 1.0, 1e-12);
        const double profit = odds.mean_final - PlayedMoney(c.money, c.chips).initial();
        EXPECT_NEAR(profit, -odds.real_staked / 37, 1e-9 * std::max(1.0, odds.real_staked));
    }
}

TEST(LadderOdds, FollowsTheSessionsDoublesWhereDecimalsDiffer)
{
    // 2.675 is held as slightly less: 2.67 a number, as the session bets it, where decimal
    // arithmetic would bet 2.68 and reach the goal of 45.5 with one win of 17 x 2.68.
    const SessionOdds held = exact({2.675, 100, 45.5, 60}, {1, 1}, false);
    const SessionOdds cents = exact({2.67, 100, 45.5, 60}, {1, 1}, false);
    const SessionOdds decimal = exact({2.68, 100, 45.5, 60}, {1, 1}, false);
    EXPECT_EQ(held.chances, cents.chances);
    EXPECT_EQ(held.mean_final, cents.mean_final);
    EXPECT_EQ(held.real_staked, cents.real_staked);
    EXPECT_GT(decimal.chance(Ending::won), held.chance(Ending::won) + 0.1);

    // The loss limit 50.7 - 19 is held as 31.700000000000003: a first bet of 19 fits, and a miss
    // leaves 31.7, below the limit, so the session ends Lost where decimals would see the limit
    // reached exactly and end at the Table Limit before the next bet.
    const SessionOdds limit = exact({1, 50.7, 17, 19}, {1}, false);
    EXPECT_NEAR(limit.chance(Ending::won), p, 1e-15);
    EXPECT_NEAR(limit.chance(Ending::lost), q, 1e-15);
    EXPECT_EQ(limit.chance(Ending::table_limit), 0.0);
}

TEST(LadderOdds, SaysWhyWhenTheGridIsTooFine)
{
    const ExactAnswer answer = ladder_odds(PlayedMoney({0.01, 10000, 5000, 5000}, std::nullopt), {1, 1, 2, 3, 5, 8},
                                           false, [] {});
    EXPECT_FALSE(answer.odds);
    EXPECT_NE(answer.why_not.find("grid too fine"), std::string::npos) << answer.why_not;
    EXPECT_EQ(answer.balances, 1000000);
}

TEST(LadderOdds, StopsWhenThePollThrows)
{
    struct Stopped {};
    int polls = 0;
    const auto poll = [&] {
        if (++polls == 1) {
            throw Stopped{};
        }
    };
    EXPECT_THROW(ladder_odds(PlayedMoney({0.2, 200, 20, 100}, std::nullopt), {1, 1, 2, 3, 5, 8}, false, poll),
                 Stopped);
}

}  // namespace
}  // namespace deep_harbor
