#include "strategy/session/session_limits.h"

#include <gtest/gtest.h>

namespace deep_harbor {
namespace {

const SessionLimits kLimits{100.0, 30.0, 20.0};

TEST(SessionLimits, TheLossLimitItselfIsAllowedTheGoalItselfStops)
{
    EXPECT_FALSE(kLimits.stop_after_pass(80.0));
    EXPECT_TRUE(kLimits.stop_after_pass(79.99));
    EXPECT_FALSE(kLimits.stop_after_pass(129.99));
    EXPECT_TRUE(kLimits.stop_after_pass(130.0));
}

TEST(SessionLimits, ABetThatWouldCrossTheLossLimitIsNotPlaced)
{
    EXPECT_TRUE(kLimits.stop_before_bet(85.0, 9.5));
    EXPECT_FALSE(kLimits.stop_before_bet(85.0, 5.0));  // lands exactly on the limit
    EXPECT_TRUE(kLimits.stop_before_bet(130.0, 1.9));
}

TEST(SessionLimits, OutcomeLabels)
{
    EXPECT_EQ(outcome_label(session_outcome(kLimits, 130.0)), "Won");
    EXPECT_EQ(outcome_label(session_outcome(kLimits, 79.99)), "Lost");
    EXPECT_EQ(outcome_label(session_outcome(kLimits, 100.0)), "Tied");
    EXPECT_EQ(outcome_label(session_outcome(kLimits, 85.0)), "Table Limit");
}

}  // namespace
}  // namespace deep_harbor
