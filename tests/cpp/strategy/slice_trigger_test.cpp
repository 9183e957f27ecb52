#include "strategy/session/slice_trigger.h"

#include <gtest/gtest.h>

#include <vector>

namespace deep_harbor {
namespace {

constexpr std::size_t A = 0, B = 1, C = 2, D = 3;

SliceTrigger seeded(StartMode mode, std::int64_t n, std::size_t steps, const std::vector<std::int64_t>& recent)
{
    SliceTrigger trigger(mode, n, steps);
    for (const std::int64_t result : recent) {
        trigger.count_seed_result(result);
    }
    return trigger;
}

TEST(WheelTables, EveryPocketLiesInASliceAndOnlyNineInJustOne)
{
    for (int pocket = 0; pocket <= 36; ++pocket) {
        int slices = 0;
        for (const Slice& slice : SLICES) {
            slices += slice.contains(pocket) ? 1 : 0;
        }
        EXPECT_GE(slices, 1) << pocket;
        EXPECT_EQ(slices == 1, pocket == 9) << pocket;
    }
    EXPECT_FALSE(SLICES[A].contains(-1));
}

TEST(SliceTrigger, SeedReplayCountsMissesSinceEachSlicesLastHit)
{
    const SliceTrigger trigger = seeded(StartMode::immediate, 10, 6, {9, 0, 9});
    EXPECT_EQ(trigger.misses(), (MissCounts{1, 0, 3, 1}));
}

TEST(SliceTrigger, UnreadableSeedResultChangesNothingButALiveOneMissesEverySlice)
{
    SliceTrigger trigger = seeded(StartMode::immediate, 10, 6, {9, -1});
    EXPECT_EQ(trigger.misses(), (MissCounts{1, 0, 1, 1}));
    trigger.settle(-1, false);
    EXPECT_EQ(trigger.misses(), (MissCounts{2, 1, 2, 2}));
}

TEST(SliceTrigger, ImmediateModeBreaksTiesInSliceOrder)
{
    // 9 lies only in B; 5 lies in B and C: afterwards A and D have 2 misses, B none.
    SliceTrigger trigger = seeded(StartMode::immediate, 3, 6, {9, 5});
    EXPECT_FALSE(trigger.active_slice());
    trigger.settle(23, false);  // in C and D only: A reaches 3 first in order
    EXPECT_EQ(trigger.active_slice(), A);
    EXPECT_EQ(trigger.prog_idx(), 0u);
}

TEST(SliceTrigger, ImmediateModeStartsAtTheTopOfAPass)
{
    SliceTrigger trigger = seeded(StartMode::immediate, 2, 6, {9, 9});
    trigger.top_of_pass();
    EXPECT_EQ(trigger.active_slice(), A);
}

TEST(SliceTrigger, CatchModeArmsTheFirstSliceAndStartsItOnItsNextHit)
{
    SliceTrigger trigger = seeded(StartMode::catch_hit, 3, 6, {9, 9, 9});  // A, C, D at 3
    EXPECT_FALSE(trigger.armed_catch());
    trigger.top_of_pass();
    EXPECT_EQ(trigger.armed_catch(), A);
    EXPECT_FALSE(trigger.active_slice());
    for (int spin = 0; spin < 3; ++spin) {  // 23 misses A and B: B reaches 3 meanwhile
        trigger.settle(23, false);
        trigger.top_of_pass();
    }
    EXPECT_EQ(trigger.misses()[B], 3);
    EXPECT_EQ(trigger.armed_catch(), A);
    trigger.settle(26, false);  // in A
    EXPECT_EQ(trigger.active_slice(), A);
    EXPECT_FALSE(trigger.armed_catch());
    EXPECT_EQ(trigger.prog_idx(), 0u);
}

TEST(SliceTrigger, LossesWalkTheProgressionAndAFailedOneResetsTheCounts)
{
    SliceTrigger trigger = seeded(StartMode::immediate, 1, 2, {9});
    trigger.top_of_pass();
    ASSERT_EQ(trigger.active_slice(), A);
    auto settlement = trigger.settle(9, true);  // not in A
    EXPECT_FALSE(settlement.hit);
    EXPECT_FALSE(settlement.progression_failed);
    EXPECT_EQ(trigger.prog_idx(), 1u);
    settlement = trigger.settle(9, true);
    EXPECT_TRUE(settlement.progression_failed);
    // Counts were reset, then the losing result itself counted: B was hit, the others missed once.
    EXPECT_EQ(trigger.misses(), (MissCounts{1, 0, 1, 1}));
    EXPECT_EQ(trigger.active_slice(), A);  // n = 1: A starts again at once
    EXPECT_EQ(trigger.prog_idx(), 0u);
}

TEST(SliceTrigger, AWinEndsThePlayAndAnotherSliceWithEnoughMissesStartsAtOnce)
{
    SliceTrigger trigger = seeded(StartMode::immediate, 2, 6, {9, 9});
    trigger.top_of_pass();
    ASSERT_EQ(trigger.active_slice(), A);
    const auto settlement = trigger.settle(26, true);  // in A and B only: C and D reach 3
    EXPECT_TRUE(settlement.hit);
    EXPECT_EQ(trigger.active_slice(), C);
    EXPECT_EQ(trigger.misses(), (MissCounts{0, 0, 3, 3}));
}

TEST(SliceTrigger, NoBetPlacedLeavesTheStepWhereItWas)
{
    SliceTrigger trigger = seeded(StartMode::immediate, 1, 3, {9});
    trigger.top_of_pass();
    trigger.settle(9, false);
    EXPECT_EQ(trigger.active_slice(), A);
    EXPECT_EQ(trigger.prog_idx(), 0u);
}

}  // namespace
}  // namespace deep_harbor
