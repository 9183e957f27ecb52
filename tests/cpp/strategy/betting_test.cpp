// Placing the slice bet, the dummy bets and their settlement, and the per-number unit.
#include "strategy/betting/dummy_bets.h"
#include "strategy/betting/per_number_unit.h"
#include "strategy/betting/slice_placement.h"
#include "scripted_table.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

namespace deep_harbor {
namespace {

using ::testing::ElementsAre;
using testing::ScriptedTable;

const BetContext kMoney{98.1, 100.0, false};

TEST(SlicePlacement, AnAmountThatRoundsToNothingCallsNothing)
{
    for (const double amount : {0.004, 0.0, -0.5}) {
        ScriptedTable table;
        place_slice_per_number_optimized(table, table, kMoney, 9, amount);
        EXPECT_TRUE(table.calls.empty()) << amount;
    }
}

TEST(SlicePlacement, FollowsTheOptimisersStepsWithTheirWaits)
{
    ScriptedTable table;
    table.fixed_plan = {{ChipRef{1}, 0}, {std::nullopt, 2}};  // chip 0.2, then no chip and two doubles
    place_slice_per_number_optimized(table, table, kMoney, 23, 0.8);
    EXPECT_THAT(table.calls, ElementsAre("optimize_bet_placement 0.8", "click_at_base_unit 0.2 98.1 100",
                                         "click_on_the_wheel 23", "sleep 0.05", "sleep 0.2", "click_at_double 100",
                                         "sleep 0.2", "click_at_double 100"));
    EXPECT_EQ(table.ledger_cents, -19 * 80);
}

TEST(SlicePlacement, TheSlowCasinoWaitsLongerBeforeEachDoublePress)
{
    ScriptedTable table;
    table.fixed_plan = {{ChipRef{0}, 1}};
    place_slice_per_number_optimized(table, table, {50.0, 100.0, true}, 0, 0.2);
    EXPECT_THAT(table.sleeps, ElementsAre(0.05, 0.5));
}

TEST(SlicePlacement, AnEmptyPlanClicksNothing)
{
    ScriptedTable table;
    table.fixed_plan = {};
    table.old_way = false;
    table.rack.clear();
    place_slice_per_number_optimized(table, table, kMoney, 0, 0.1);
    EXPECT_EQ(table.calls.front(), "optimize_bet_placement 0.1");
}

TEST(SlicePlacement, OldWayClicksTheHostsCombination)
{
    ScriptedTable table;
    table.old_way = true;
    place_slice_per_number_optimized(table, table, kMoney, 34, 0.1 * 3);  // rounded to 0.3 first
    EXPECT_THAT(table.calls, ElementsAre("optimize_bet_placement 0.3", "find_best_combination 0.3",
                                         "click_at_base_unit 0.3 98.1 100", "click_on_the_wheel 34", "sleep 0.05"));
}

TEST(DummyBets, RedCostsOneMinimumChip)
{
    ScriptedTable table;
    EXPECT_EQ(place_dummy_and_cost(table, table, kMoney, DummyType::red, 0.1), 0.1);
    EXPECT_THAT(table.calls, ElementsAre("find_best_combination 0.1", "click_at_base_unit 0.1 98.1 100",
                                         "click_on_red", "sleep 0.05"));
}

TEST(DummyBets, DoubleStreetsAskForChipsPerStreetInOrderAndCostSixChips)
{
    ScriptedTable table;
    EXPECT_EQ(place_dummy_and_cost(table, table, kMoney, DummyType::six_double_streets, 0.1), 0.6);
    EXPECT_THAT(table.calls_named("click_on_six"),
                ElementsAre("click_on_six 1", "click_on_six 3", "click_on_six 5", "click_on_six 7", "click_on_six 9",
                            "click_on_six 11"));
    EXPECT_EQ(table.calls_named("find_best_combination").size(), 6u);
}

struct SettleCase {
    std::int64_t result;
    DummyType type;
    std::optional<double> stake;
    double payout;
};

class SettleDummyTest : public ::testing::TestWithParam<SettleCase> {};

TEST_P(SettleDummyTest, PaysStakeIncludedOrNothing)
{
    const SettleCase& c = GetParam();
    EXPECT_EQ(settle_dummy(c.result, c.type, 0.1, c.stake), c.payout) << c.result;
}

constexpr auto red = DummyType::red;
constexpr auto six = DummyType::six_double_streets;

INSTANTIATE_TEST_SUITE_P(Cases, SettleDummyTest,
                         ::testing::Values(SettleCase{1, red, 0.1, 0.2}, SettleCase{2, red, 0.1, 0.0},
                                           SettleCase{0, red, 0.1, 0.0}, SettleCase{-1, red, 0.1, 0.0},
                                           SettleCase{36, red, std::nullopt, 0.2}, SettleCase{36, red, 0.0, 0.2},
                                           SettleCase{36, red, -1.0, 0.2}, SettleCase{36, red, 0.25, 0.5},
                                           SettleCase{6, six, 0.6, 0.6}, SettleCase{7, six, 0.6, 0.6},
                                           SettleCase{36, six, 0.6, 0.6}, SettleCase{0, six, 0.6, 0.0},
                                           SettleCase{-1, six, 0.6, 0.0}, SettleCase{37, six, 0.6, 0.0}));

TEST(DummyBets, DoubleStreetMembership)
{
    EXPECT_FALSE(in_ds(0, 1));
    EXPECT_FALSE(in_ds(37, 11));
    EXPECT_FALSE(in_ds(-1, 1));
    EXPECT_TRUE(in_ds(1, 1));
    EXPECT_TRUE(in_ds(6, 1));
    EXPECT_FALSE(in_ds(7, 1));
    EXPECT_TRUE(in_ds(36, 11));
    for (int n = 1; n <= 36; ++n) {
        for (const int even : {0, 2, 4, 6, 8, 10, 12}) {
            EXPECT_FALSE(in_ds(n, even));
        }
    }
}

TEST(PerNumberUnit, RisesByOneChipPerFailureOnlyWhenAllowed)
{
    PerNumberUnit off{0.1, 0.1, 0.1, false, 100.0};
    off.maybe_increment_after_fail();
    off.maybe_increment_after_fail();
    EXPECT_EQ(off.current_per_number_unit, 0.1);

    PerNumberUnit unit{0.7, 0.7, 0.1, true, 100.0};
    unit.maybe_increment_after_fail();
    EXPECT_EQ(unit.current_per_number_unit, 0.8);  // not the sum just below it
}

TEST(PerNumberUnit, ANewPeakBringsTheUnitBackAndMovesThePeak)
{
    PerNumberUnit unit{0.01, 0.01, 0.01, true, 100.0};
    unit.maybe_increment_after_fail();
    unit.maybe_increment_after_fail();
    EXPECT_EQ(unit.current_per_number_unit, 0.03);
    unit.maybe_reset_per_number_on_profit(100.0, 100.0);
    EXPECT_EQ(unit.current_per_number_unit, 0.03);
    EXPECT_EQ(unit.last_peak, 100.0);
    unit.maybe_reset_per_number_on_profit(100.0, 100.01);
    EXPECT_EQ(unit.current_per_number_unit, 0.01);
    EXPECT_EQ(unit.last_peak, 100.01);
    unit.maybe_reset_per_number_on_profit(100.01, 100.5);  // at base: only the peak moves
    EXPECT_EQ(unit.last_peak, 100.5);
}

}  // namespace
}  // namespace deep_harbor
