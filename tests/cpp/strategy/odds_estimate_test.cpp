// Odds estimated from simulated sessions: the twin without keep-alive bets, played on the same
// wheels, narrows the intervals, which still hold the exact odds.
#include "strategy/odds/odds_estimate.h"

#include "strategy/odds/keep_alive_odds.h"
#include "strategy/odds/ladder_odds.h"
#include "odds_options.h"

#include <gtest/gtest.h>

#include <cmath>

namespace deep_harbor {
namespace {

constexpr std::size_t kSessions = 100000;

StrategyOptions keep_alive_options()
{
    return testing::odds_options(StartMode::catch_hit, 3, {1, 1, 2}, false, 2);
}

double half_width(const Figure& figure)
{
    return (figure.high - figure.low) / 2;
}

TEST(OddsEstimate, TheTwinWithoutKeepAliveBetsNarrowsIntervalsThatHoldTheExactOdds)
{
    const MoneySettings money{1, 50, 20, 40};
    const StrategyOptions options = keep_alive_options();
    const ExactAnswer exact = keep_alive_odds(PlayedMoney(money, std::nullopt), options, [] {});
    const ExactAnswer twin = ladder_odds(PlayedMoney(money, std::nullopt), options.progression, false, [] {});
    ASSERT_TRUE(exact.odds);
    ASSERT_TRUE(twin.odds);
    std::atomic<std::uint64_t> done{0};
    const OddsEstimateRun run{kSessions, 3, 2};
    const EstimatedOdds plain = estimate_odds(money, options, std::nullopt, std::nullopt, run, [] {}, done);
    const EstimatedOdds controlled = estimate_odds(money, options, std::nullopt, twin.odds, run, [] {}, done);
    EXPECT_FALSE(plain.controlled);
    EXPECT_TRUE(controlled.controlled);
    EXPECT_EQ(done.load(), 3 * kSessions);
    for (const EstimatedOdds* estimate : {&plain, &controlled}) {
        const Figure& won = estimate->chances[static_cast<std::size_t>(Ending::won)];
        // Within 4 standard errors: the 95 % half-width is 1.96 of them.
        EXPECT_LT(std::fabs(won.value - exact.odds->chance(Ending::won)), 4 / 1.96 * half_width(won));
        EXPECT_LT(std::fabs(estimate->mean_final.value - exact.odds->mean_final),
                  4 / 1.96 * half_width(estimate->mean_final));
        EXPECT_NEAR(estimate->odds.keep_alive_staked, exact.odds->keep_alive_staked,
                    0.05 * exact.odds->keep_alive_staked);
    }
    EXPECT_LT(half_width(controlled.chances[0]), 0.7 * half_width(plain.chances[0]));
    EXPECT_LT(half_width(controlled.mean_final), 0.7 * half_width(plain.mean_final));
    // No session is lost, with its twin or without: the interval still allows a few in a million.
    const Figure& lost = controlled.chances[static_cast<std::size_t>(Ending::lost)];
    EXPECT_EQ(lost.value, 0.0);
    EXPECT_EQ(lost.low, 0.0);
    EXPECT_NEAR(lost.high, 3.0 / kSessions, 1e-15);
}

TEST(OddsEstimate, HoldTheChanceThatTheTableRefusesAKeepAliveBet)
{
    // The loss limit at the whole balance lets a balance below one chip of 5 play on, whose
    // keep-alive bet the table refuses.
    const MoneySettings money{1, 30, 20, 30};
    const std::vector<double> chips{5, 25};
    const StrategyOptions options = testing::odds_options(StartMode::immediate, 2, {1}, false, 2);
    const ExactAnswer exact = keep_alive_odds(PlayedMoney(money, chips), options, [] {});
    const ExactAnswer twin = ladder_odds(PlayedMoney(money, chips), options.progression, false, [] {});
    ASSERT_TRUE(exact.odds);
    ASSERT_TRUE(twin.odds);
    ASSERT_GT(exact.odds->chance(Ending::refused), 0.005);
    std::atomic<std::uint64_t> done{0};
    const EstimatedOdds estimate = estimate_odds(money, options, chips, twin.odds, {kSessions, 3, 2}, [] {}, done);
    const Figure& refused = estimate.chances[static_cast<std::size_t>(Ending::refused)];
    EXPECT_LT(std::fabs(refused.value - exact.odds->chance(Ending::refused)), 4 / 1.96 * half_width(refused));
    EXPECT_LT(std::fabs(estimate.mean_final.value - exact.odds->mean_final), 4 / 1.96 * half_width(estimate.mean_final));
}

TEST(OddsEstimate, RefusesOptionsThatCouldNeverBet)
{
    StrategyOptions options = keep_alive_options();
    options.progression = {0};
    std::atomic<std::uint64_t> done{0};
    EXPECT_THROW(estimate_odds({1, 50, 20, 40}, options, std::nullopt, std::nullopt, {10, 1, 1}, [] {}, done),
                 std::invalid_argument);
}

}  // namespace
}  // namespace deep_harbor
