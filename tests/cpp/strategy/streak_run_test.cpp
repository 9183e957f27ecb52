#include "strategy/estimators/streak_run.h"

#include "strategy/estimators/spin_generator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <ostream>
#include <stdexcept>
#include <vector>

namespace deep_harbor {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The streaks of a stream of spins: the run played a streak at a time meets exactly the spins
// that the spin-by-spin run meets.
template <class Spins>
struct StreaksOfSpins {
    Spins spins;

    std::size_t misses_before_hit(std::size_t at_most)
    {
        for (std::size_t misses = 0; misses < at_most; ++misses) {
            const int pocket = spins();
            if (pocket >= 1 && pocket <= 13) {
                return misses;
            }
        }
        return at_most;
    }
};

// Streaks of fixed lengths; a run that asks for more fails the test.
class ScriptedStreaks {
public:
    explicit ScriptedStreaks(std::vector<std::size_t> misses) : misses_(std::move(misses)) {}

    std::size_t misses_before_hit(std::size_t at_most)
    {
        if (next_ == misses_.size()) {
            throw std::logic_error("the run asked for more streaks than scripted");
        }
        return std::min(misses_[next_++], at_most);
    }

private:
    std::vector<std::size_t> misses_;
    std::size_t next_ = 0;
};

std::uint64_t bits_of(double value)
{
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

struct IdentityCase {
    const char* name;
    MoneySettings money;
    std::uint64_t runs;
};

std::ostream& operator<<(std::ostream& out, const IdentityCase& c)
{
    return out << c.name;
}

class StreakRunAgainstSpinBySpin : public ::testing::TestWithParam<IdentityCase> {};

TEST_P(StreakRunAgainstSpinBySpin, EndsWithTheSameBalanceBitForBitAfterTheSameSpins)
{
    const IdentityCase& c = GetParam();
    const ProgressionTable table(c.money);
    const StreakTable streaks(table);
    for (std::uint64_t run_index = 0; run_index < c.runs; ++run_index) {
        constexpr std::uint64_t kSeed = 0xC0FFEE;
        ProgressionRun<SpinGenerator> by_spin(table, SpinGenerator(kSeed, run_index));
        StreakRun<StreaksOfSpins<SpinGenerator>> by_streak(streaks, {SpinGenerator(kSeed, run_index)});
        by_spin.play(ProgressionRun<SpinGenerator>::kUnlimited);
        by_streak.play(std::numeric_limits<std::uint64_t>::max());
        ASSERT_EQ(bits_of(by_streak.balance()), bits_of(by_spin.balance()))
            << "run " << run_index << ": " << by_streak.balance() << " against " << by_spin.balance();
        ASSERT_EQ(by_streak.spins_played(), by_spin.spins_played()) << "run " << run_index;
        ASSERT_EQ(by_streak.reached_goal(), by_spin.reached_goal()) << "run " << run_index;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Settings, StreakRunAgainstSpinBySpin,
    ::testing::Values(
        IdentityCase{"Typical", {0.2, 100, 5, 40}, 3000},
        IdentityCase{"FineBaseUnitLongRuns", {0.01, 1000, 200, 500}, 100},
        IdentityCase{"WholeNumbersLongRuns", {1, 100000, 40000, 80000}, 50},
        // Balances that go up and down across 1024, where the ulp doubles.
        IdentityCase{"AcrossABinade", {0.1, 1010, 30, 40}, 2000},
        IdentityCase{"AcrossABinadeOddCents", {0.07, 1000, 60, 200}, 500},
        // 13 * (1 + 2^-47) lies half an ulp of the balances of [64, 128) off their grid.
        IdentityCase{"CostsOnHalfAnUlp", {1 + 0x1p-47, 100, 27, 60}, 2000},
        IdentityCase{"FloorBelowZero", {0.3, 10, 20, 30}, 2000},
        IdentityCase{"InitialBalanceOfZero", {0.5, 0, 30, 60}, 2000},
        // A win of 0.0036 returns nothing: the balances where streaks start fall.
        IdentityCase{"WinsRoundedToNothing", {0.0001, 1, 0.01, 0.05}, 200},
        IdentityCase{"CoarseBaseUnit", {25, 5000, 2000, 4000}, 2000}),
    [](const ::testing::TestParamInfo<IdentityCase>& info) { return info.param.name; });

TEST(StreakTable, DropsAreTheCostsRoundedToTheBinadesUlpUpToATieOrTheBinadesEnd)
{
    const ProgressionTable fine(MoneySettings{0.2, 100, 5, 40});
    const StreakTable fine_streaks(fine);
    const StreakTable::Binade* binade = fine_streaks.binade_of(100);
    ASSERT_NE(binade, nullptr);
    EXPECT_EQ(binade->low, 64);
    // Each cost rounded to a multiple of 2^-46: within the binade, 100 - drop[k] is 100 - 2.6 - 2.6 ...
    double balance = 100;
    for (std::size_t k = 1; k < binade->length && 100 - binade->drop[k] > 64; ++k) {
        balance -= fine.costs()[k - 1];
        EXPECT_EQ(100 - binade->drop[k], balance) << "after " << k << " costs";
        // The bet after k misses fits from exactly need[k] on.
        const double need = binade->need[k];
        EXPECT_GE(need - binade->drop[k], fine.thresholds()[k]);
        EXPECT_LT(std::nextafter(need, 0.0) - binade->drop[k], fine.thresholds()[k]);
    }
    // The next cost would take every balance of the binade out of it.
    EXPECT_GE(binade->drop[binade->length - 1] + fine.costs()[binade->length - 1], 64);
    EXPECT_EQ(fine_streaks.binade_of(63.9), nullptr);
    EXPECT_EQ(fine_streaks.binade_of(-100), nullptr);

    const ProgressionTable halves(MoneySettings{1 + 0x1p-47, 100, 27, 60});
    const StreakTable half_streaks(halves);
    ASSERT_NE(half_streaks.binade_of(100), nullptr);
    EXPECT_EQ(half_streaks.binade_of(100)->length, 1u);
}

TEST(StreakRun, PlaysNoMoreThanItsBudgetAndResumes)
{
    const ProgressionTable table({1, 1000, 1000, 1000});
    const StreakTable streaks(table);
    // Bets of 13, 13, 26 lost, 39 won (+108 - 91); then a first-bet win (+23).
    StreakRun<ScriptedStreaks> run(streaks, ScriptedStreaks({3, 0, 0}));
    EXPECT_FALSE(run.play(1));
    EXPECT_EQ(run.balance(), 1017);
    EXPECT_EQ(run.spins_played(), 4u);
    EXPECT_FALSE(run.play(1));
    EXPECT_EQ(run.balance(), 1040);
    EXPECT_EQ(run.streaks_played(), 2u);
}

TEST(StreakRun, StopsAtTheFirstBetThatNoLongerFits)
{
    const ProgressionTable table({1, 100, 100, 50});
    const StreakTable streaks(table);
    // 74 is above the floor of 50, but the third bet of 26 would cross it.
    StreakRun<ScriptedStreaks> run(streaks, ScriptedStreaks({9}));
    EXPECT_TRUE(run.play(5));
    EXPECT_EQ(run.balance(), 74);
    EXPECT_EQ(run.spins_played(), 2u);
    EXPECT_FALSE(run.reached_goal());
}

// A stake tiny enough to keep every bet finite and no floor: only the factor's size ends it.
constexpr MoneySettings kBottomlessRun{1e-300, 0, kInfinity, kInfinity};

TEST(StreakRun, FailsLikeTheSpinBySpinRunWhenTheFactorOrAWinOutgrowsTheDoubles)
{
    const ProgressionTable table(kBottomlessRun);
    const StreakTable streaks(table);
    StreakRun<ScriptedStreaks> misses_only(streaks, ScriptedStreaks({table.factor_count()}));
    EXPECT_THROW(misses_only.play(1), std::overflow_error);
    StreakRun<ScriptedStreaks> late_win(streaks, ScriptedStreaks({table.win_count()}));
    EXPECT_THROW(late_win.play(1), std::overflow_error);
}

}  // namespace
}  // namespace deep_harbor
