#include "strategy/estimators/progression_run.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <vector>

namespace deep_harbor {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Plays a fixed list of pockets; a run that asks for more fails the test.
class ScriptedSpins {
public:
    explicit ScriptedSpins(std::vector<int> pockets) : pockets_(std::move(pockets)) {}

    int operator()()
    {
        if (next_ == pockets_.size()) {
            throw std::logic_error("the run asked for more spins than scripted");
        }
        return pockets_[next_++];
    }

private:
    std::vector<int> pockets_;
    std::size_t next_ = 0;
};

// The same pocket at every spin.
struct RepeatedSpins {
    int pocket;
    int operator()() const { return pocket; }
};

using ScriptedRun = ProgressionRun<ScriptedSpins>;

TEST(ProgressionRun, LosingStreakCostsFollowFibonacciAndAWinNetsTwentyThreeTimesTheFactor)
{
    const ProgressionTable table({1, 1000, 1000, 1000});
    ScriptedRun run(table, ScriptedSpins({0, 14, 36, 20, 30, 25, 7, 0}));
    // Bets of 13, 13, 26, 39, 65, 104 lost; a bet of 169 at factor 13 won 468; then 13 again.
    const std::vector<double> balances{987, 974, 948, 909, 844, 740, 1039, 1026};
    for (const double expected : balances) {
        ASSERT_FALSE(run.play(1));
        EXPECT_EQ(run.balance(), expected) << "after spin " << run.spins_played();
    }
}

TEST(ProgressionRun, PocketsOneToThirteenWinAndTheOthersLose)
{
    const ProgressionTable table({1, 100, 100, 100});
    for (int pocket = 0; pocket <= 36; ++pocket) {
        ScriptedRun run(table, ScriptedSpins({pocket}));
        run.play(1);
        const bool wins = pocket >= 1 && pocket <= 13;
        EXPECT_EQ(run.balance(), wins ? 123 : 87) << "pocket " << pocket;
    }
}

TEST(ProgressionRun, RoundsTheReturnOfAWinButNeverTheCost)
{
    const ProgressionTable table({0.001, 10, 1, 1});
    ScriptedRun run(table, ScriptedSpins({0, 5}));
    run.play(1);
    EXPECT_EQ(run.balance(), 10 - 0.013);
    run.play(1);
    // 36 * 0.001 = 0.036 returns 0.04.
    EXPECT_EQ(run.balance(), 10 - 0.013 - 0.013 + 0.04);
}

struct EndCase {
    const char* name;
    MoneySettings money;
    std::vector<int> pockets;
    bool reached_goal;
    double final_balance;
};

class ProgressionRunEnd : public ::testing::TestWithParam<EndCase> {};

TEST_P(ProgressionRunEnd, EndsOnTheLoopTestsAlone)
{
    const EndCase& c = GetParam();
    const ProgressionTable table(c.money);
    ScriptedRun run(table, ScriptedSpins(c.pockets));
    EXPECT_TRUE(run.play(ScriptedRun::kUnlimited));
    EXPECT_EQ(run.spins_played(), c.pockets.size());
    EXPECT_EQ(run.reached_goal(), c.reached_goal);
    EXPECT_EQ(run.balance(), c.final_balance);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProgressionRunEnd,
    ::testing::Values(EndCase{"GoalOfZero", {1, 100, 0, 100}, {}, true, 100},
                      EndCase{"NegativeGoal", {1, 100, -5, 100}, {}, true, 100},
                      EndCase{"FirstBetBelowTheFloor", {1, 100, 50, 12.99}, {}, false, 100},
                      // 74 is above the floor of 50, but the third bet of 26 would cross it.
                      EndCase{"NextBetWouldCrossTheFloor", {1, 100, 100, 50}, {0, 0}, false, 74},
                      EndCase{"GoalReachedExactly", {1, 100, 23, 100}, {1}, true, 123},
                      EndCase{"BalanceAtTheFloorAfterTheLastBet", {1, 100, 100, 26}, {0, 0}, false, 74}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return info.param.name; });

TEST(ProgressionTable, StopsAtTheFirstBetThatNoBalanceBelowTheTargetAffords)
{
    // A floor of 0 and a target of 200: a bet of 13 * 21 = 273 needs 273.
    const ProgressionTable table({1, 100, 100, 100});
    ASSERT_EQ(table.factor_count(), 8u);
    EXPECT_EQ(table.thresholds()[6], 169);
    EXPECT_EQ(table.thresholds()[7], 273);
    EXPECT_EQ(table.win_count(), 8u);
}

TEST(ProgressionRun, PlaysNoMoreThanItsBudgetAndResumes)
{
    const ProgressionTable table({1, 100, 1000, 100});
    ProgressionRun<RepeatedSpins> run(table, RepeatedSpins{5});
    EXPECT_FALSE(run.play(3));
    EXPECT_EQ(run.spins_played(), 3u);
    EXPECT_EQ(run.balance(), 169);
    EXPECT_FALSE(run.play(2));
    EXPECT_EQ(run.balance(), 215);
}

// A stake tiny enough to keep every bet finite and no floor: only the factor's size ends it.
constexpr MoneySettings kBottomlessRun{1e-300, 0, kInfinity, kInfinity};

TEST(ProgressionRun, FailsLikeTheInterpreterWhenTheFactorOutgrowsTheDoubles)
{
    const ProgressionTable table(kBottomlessRun);
    ProgressionRun<RepeatedSpins> run(table, RepeatedSpins{0});
    EXPECT_THROW(run.play(ScriptedRun::kUnlimited), std::overflow_error);
}

TEST(ProgressionRun, FailsLikeTheInterpreterWhenAWinsReturnOutgrowsTheDoubles)
{
    const ProgressionTable table(kBottomlessRun);
    std::vector<int> pockets(table.win_count(), 0);
    pockets.push_back(1);
    ScriptedRun run(table, ScriptedSpins(pockets));
    EXPECT_FALSE(run.play(table.win_count()));
    EXPECT_THROW(run.play(1), std::overflow_error);
}

}  // namespace
}  // namespace deep_harbor
