#include "strategy/roulette/money.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace deep_harbor {
namespace {

struct RoundingCase {
    double value;
    double expected;
};

class RoundMoneyTest : public ::testing::TestWithParam<RoundingCase> {};

TEST_P(RoundMoneyTest, MatchesRoundingOfTheExactBinaryValue)
{
    const RoundingCase& c = GetParam();
    const double rounded = round_money(c.value);
    EXPECT_EQ(rounded, c.expected) << "value " << c.value;
    EXPECT_EQ(std::signbit(rounded), std::signbit(c.expected)) << "value " << c.value;
}

// Expected values are those of the interpreter's round(value, 2).
INSTANTIATE_TEST_SUITE_P(
    Cases, RoundMoneyTest,
    ::testing::Values(
        RoundingCase{0.7 + 0.1, 0.8},         // 0.7999999999999999 lands on 0.8
        RoundingCase{2.675, 2.67},            // held as 2.67499999999999982...
        RoundingCase{1.005, 1.0},             // held as 1.00499999999999989...
        RoundingCase{0.004, 0.0},
        RoundingCase{0.005, 0.01},            // 0.005 * 100 lands on a half; the exact product lies above it
        RoundingCase{-0.005, -0.01},
        RoundingCase{0.015, 0.01},            // 0.015 * 100 lands on a half; the exact product lies below it
        RoundingCase{0.036, 0.04},
        RoundingCase{-0.004, -0.0},           // keeps its sign, as the interpreter does
        RoundingCase{0.125, 0.12},            // exact tie: to the even cent
        RoundingCase{0.375, 0.38},            // exact tie: to the even cent
        RoundingCase{-0.125, -0.12},
        RoundingCase{2.5, 2.5},
        RoundingCase{0.1 * 3, 0.3},
        RoundingCase{19 * 0.1, 1.9},
        RoundingCase{1e-320, 0.0},
        RoundingCase{123456789.125, 123456789.12},
        RoundingCase{70368744177664.125, 70368744177664.12},  // beyond the fast path, a tie
        RoundingCase{70368744177664.140625, 70368744177664.14},
        RoundingCase{1e300, 1e300}));

TEST(RoundMoney, NonFiniteValuesPassThrough)
{
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(round_money(inf), inf);
    EXPECT_EQ(round_money(-inf), -inf);
    EXPECT_TRUE(std::isnan(round_money(std::numeric_limits<double>::quiet_NaN())));
}

}  // namespace
}  // namespace deep_harbor
