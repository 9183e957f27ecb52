#include "strategy/estimators/success_estimate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

namespace deep_harbor {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

void no_poll() {}

// A job long enough for helper threads to join in.
constexpr MoneySettings kLongRuns{0.01, 1000, 200, 500};
// Money that no grid holds (0.1 + 0.2 is written with 17 digits): its estimates are played.
constexpr MoneySettings kOffTheGrid{0.1 + 0.2, 300, 100, 200};

TEST(PlayRuns, GivesTheSameOutcomeWhateverTheThreadCount)
{
    const EstimateOutcome alone = play_runs(kLongRuns, 7, kRunsPerEstimate, 1, no_poll);
    EXPECT_GT(alone.successes, 0u);
    EXPECT_LT(alone.successes, kRunsPerEstimate);
    for (const unsigned threads : {2u, 3u, 8u}) {
        const EstimateOutcome spread = play_runs(kLongRuns, 7, kRunsPerEstimate, threads, no_poll);
        EXPECT_EQ(spread.successes, alone.successes) << threads << " threads";
        EXPECT_EQ(spread.spins, alone.spins) << threads << " threads";
    }
    EXPECT_NE(play_runs(kLongRuns, 8, kRunsPerEstimate, 1, no_poll).spins, alone.spins);
}

TEST(PlayRuns, RunsThatEndBeforeTheirFirstSpin)
{
    const EstimateOutcome no_goal = play_runs({1, 100, 0, 100}, 1, kRunsPerEstimate, 2, no_poll);
    EXPECT_EQ(no_goal.successes, kRunsPerEstimate);
    EXPECT_EQ(no_goal.spins, 0u);
    const EstimateOutcome no_room = play_runs({1, 100, 50, 12}, 1, kRunsPerEstimate, 2, no_poll);
    EXPECT_EQ(no_room.successes, 0u);
    EXPECT_EQ(no_room.spins, 0u);
}

TEST(EstimateSuccess, DrawsTheCountFromTheExactChanceWithoutPlaying)
{
    const MoneySettings money{0.2, 100, 5, 40};
    const EstimateOutcome drawn = estimate_success(money, 7, kRunsPerEstimate, 2, no_poll);
    EXPECT_EQ(drawn.path, EstimatePath::kDrawnFromExactChance);
    EXPECT_EQ(drawn.spins, 0u);
    EXPECT_EQ(drawn.successes, drawn_successes(*exact_goal_chance(money), 7, kRunsPerEstimate));
}

TEST(EstimateSuccess, PlaysTheRunsWhereNoExactChanceIsAtHand)
{
    const EstimateOutcome played = estimate_success(kOffTheGrid, 7, kRunsPerEstimate, 1, no_poll);
    EXPECT_EQ(played.path, EstimatePath::kPlayedRuns);
    EXPECT_GT(played.spins, 0u);
    const EstimateOutcome spread = estimate_success(kOffTheGrid, 7, kRunsPerEstimate, 3, no_poll);
    EXPECT_EQ(spread.successes, played.successes);
    EXPECT_EQ(spread.spins, played.spins);
}

TEST(EstimateSuccess, SettlesWhatTheGridsBracketLeavesOpenWithTheDoublesExactChance)
{
    // A small grid whose bracket is wide ([0.63, 0.66]): nearly every count is left open by it.
    const MoneySettings money{0.1, 10, 2, 8};
    const GoalChance exact = *exact_goal_chance(money);
    ASSERT_TRUE(exact.exact());
    for (std::uint64_t seed = 0; seed < 50; ++seed) {
        const EstimateOutcome outcome = estimate_success(money, seed, kRunsPerEstimate, 1, no_poll);
        EXPECT_EQ(outcome.path, EstimatePath::kDrawnFromExactChance);
        EXPECT_EQ(outcome.successes, drawn_successes(exact, seed, kRunsPerEstimate)) << "seed " << seed;
    }
}

TEST(EstimateSuccess, PlaysTheRunsWhereTheBracketDoesNotSettleTheCount)
{
    // The grid brackets this chance within 2.2e-5: about one seed in fifty draws inside it.
    std::size_t played = 0;
    for (std::uint64_t seed = 0; seed < 200; ++seed) {
        const EstimateOutcome outcome = estimate_success(kLongRuns, seed, kRunsPerEstimate, 2, no_poll);
        played += outcome.path == EstimatePath::kPlayedRuns ? 1 : 0;
    }
    EXPECT_GT(played, 0u);
    EXPECT_LT(played, 20u);
}

TEST(DrawnSuccesses, OfACertainChance)
{
    EXPECT_EQ(drawn_successes({0, 0}, 3, kRunsPerEstimate), 0u);
    EXPECT_EQ(drawn_successes({1, 1}, 3, kRunsPerEstimate), kRunsPerEstimate);
}

TEST(DrawnSuccesses, FromABracketAreThoseOfEveryChanceInsideItOrNothing)
{
    const GoalChance bracket{0.4, 0.4001};
    std::size_t settled = 0;
    for (std::uint64_t seed = 0; seed < 1000; ++seed) {
        const std::optional<std::size_t> count = drawn_successes(bracket, seed, kRunsPerEstimate);
        if (count) {
            ++settled;
            for (const double chance : {0.4, 0.40005, 0.40009999}) {
                EXPECT_EQ(drawn_successes({chance, chance}, seed, kRunsPerEstimate), count) << "seed " << seed;
            }
        }
    }
    // Each seed settles the count with probability 0.9999^1000, about 0.905.
    EXPECT_GT(settled, 850u);
    EXPECT_LT(settled, 950u);
    EXPECT_FALSE(drawn_successes({0.2, 0.8}, 1, kRunsPerEstimate).has_value());
}

TEST(DrawnSuccesses, AreBinomiallyDistributed)
{
    constexpr double kChance = 0.6128;
    constexpr int kEstimates = 4000;
    double sum = 0;
    double sum_of_squares = 0;
    for (int seed = 0; seed < kEstimates; ++seed) {
        const auto count = static_cast<double>(*drawn_successes({kChance, kChance}, seed, kRunsPerEstimate));
        sum += count;
        sum_of_squares += count * count;
    }
    const double runs = kRunsPerEstimate;
    const double mean = sum / kEstimates;
    const double variance = sum_of_squares / kEstimates - mean * mean;
    const double binomial_variance = runs * kChance * (1 - kChance);
    EXPECT_LT(std::fabs(mean - runs * kChance), 4 * std::sqrt(binomial_variance / kEstimates));
    // The sample variance of 4000 counts is within 10 % of the binomial one (4.5 standard errors).
    EXPECT_NEAR(variance / binomial_variance, 1, 0.1);
}

TEST(SuccessPercentage, IsTheShareInPercentRoundedToCents)
{
    EXPECT_EQ(success_percentage(537, 1000), 53.7);
    EXPECT_EQ(success_percentage(1, 1000), 0.1);
    EXPECT_EQ(success_percentage(0, 1000), 0.0);
    EXPECT_EQ(success_percentage(1000, 1000), 100.0);
    EXPECT_EQ(success_percentage(1, 3), 33.33);
}

struct EligibilityCase {
    MoneySettings money;
    bool eligible;
};

std::ostream& operator<<(std::ostream& out, const EligibilityCase& c)
{
    const MoneySettings& m = c.money;
    return out << "base unit " << m.base_unit << " with balance " << m.initial_balance << ", goal " << m.goal
               << ", loss " << m.max_loss;
}

class EligibleBaseUnit : public ::testing::TestWithParam<EligibilityCase> {};

TEST_P(EligibleBaseUnit, IsAboveZeroAndAtMostGoalBalanceAndLoss)
{
    EXPECT_EQ(eligible_base_unit(GetParam().money), GetParam().eligible) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Cases, EligibleBaseUnit,
                         ::testing::Values(EligibilityCase{{1, 1000, 100, 4}, true},
                                           EligibilityCase{{5, 1000, 100, 4}, false},
                                           EligibilityCase{{4, 4, 4, 4}, true},
                                           EligibilityCase{{5, 1000, 4, 100}, false},
                                           EligibilityCase{{5, 4, 100, 100}, false},
                                           EligibilityCase{{0, 1000, 100, 100}, false},
                                           EligibilityCase{{-1, 1000, 100, 100}, false},
                                           EligibilityCase{{kNaN, 1000, 100, 100}, false},
                                           EligibilityCase{{1, 1000, kNaN, 100}, false}));

}  // namespace
}  // namespace deep_harbor
