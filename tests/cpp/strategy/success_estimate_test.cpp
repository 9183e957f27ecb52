#include "strategy/estimators/success_estimate.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>

namespace deep_harbor {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

void no_poll() {}

TEST(EstimateSuccess, GivesTheSameOutcomeWhateverTheThreadCount)
{
    const MoneySettings money{1, 200, 100, 150};
    const EstimateOutcome alone = estimate_success(money, 7, kRunsPerEstimate, 1, no_poll);
    EXPECT_GT(alone.successes, 0u);
    EXPECT_LT(alone.successes, kRunsPerEstimate);
    for (const unsigned threads : {2u, 3u, 8u}) {
        const EstimateOutcome spread = estimate_success(money, 7, kRunsPerEstimate, threads, no_poll);
        EXPECT_EQ(spread.successes, alone.successes) << threads << " threads";
        EXPECT_EQ(spread.spins, alone.spins) << threads << " threads";
    }
    EXPECT_NE(estimate_success(money, 8, kRunsPerEstimate, 1, no_poll).spins, alone.spins);
}

TEST(EstimateSuccess, RunsThatEndBeforeTheirFirstSpin)
{
    const EstimateOutcome no_goal = estimate_success({1, 100, 0, 100}, 1, kRunsPerEstimate, 2, no_poll);
    EXPECT_EQ(no_goal.successes, kRunsPerEstimate);
    EXPECT_EQ(no_goal.spins, 0u);
    const EstimateOutcome no_room = estimate_success({1, 100, 50, 12}, 1, kRunsPerEstimate, 2, no_poll);
    EXPECT_EQ(no_room.successes, 0u);
    EXPECT_EQ(no_room.spins, 0u);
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
