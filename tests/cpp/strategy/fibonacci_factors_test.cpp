#include "strategy/estimators/fibonacci_factors.h"

#include <gtest/gtest.h>

#include <iterator>

namespace deep_harbor {
namespace {

TEST(FibonacciFactors, StartOneOneAndAddTheLastTwo)
{
    const FibonacciFactors& factors = fibonacci_factors();
    const double expected[] = {1, 1, 2, 3, 5, 8, 13, 21};
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(factors.factor.at(i), expected[i]) << "position " << i;
        EXPECT_EQ(factors.win_factor.at(i), 36 * expected[i]) << "position " << i;
    }
}

struct FactorCase {
    std::size_t position;
    double factor;  // the interpreter's float() of the exact integer
};

class FibonacciFactorsBeyondExactDoubles : public ::testing::TestWithParam<FactorCase> {};

// Summed in doubles, the factors drift from position 81 on.
TEST_P(FibonacciFactorsBeyondExactDoubles, AreTheExactIntegersCorrectlyRounded)
{
    EXPECT_EQ(fibonacci_factors().factor.at(GetParam().position), GetParam().factor);
}

INSTANTIATE_TEST_SUITE_P(Positions, FibonacciFactorsBeyondExactDoubles,
                         ::testing::Values(FactorCase{78, 1.447233402467622e+16},
                                           FactorCase{81, 6.130579072161159e+16},
                                           FactorCase{100, 5.731478440138171e+20},
                                           FactorCase{150, 1.613053142490458e+31},
                                           FactorCase{1000, 7.033036771142282e+208},
                                           FactorCase{1475, 1.3069892237633993e+308}));

TEST(FibonacciFactors, EndWhereTheInterpreterNoLongerConvertsThem)
{
    const FibonacciFactors& factors = fibonacci_factors();
    ASSERT_EQ(factors.factor.size(), 1476u);
    ASSERT_EQ(factors.win_factor.size(), 1469u);
    EXPECT_EQ(factors.win_factor[81], 2.2070084659780173e+18);
    EXPECT_EQ(factors.win_factor[1000], 2.5318932376112214e+210);
    EXPECT_EQ(factors.win_factor[1468], 1.6205447410523425e+308);
}

}  // namespace
}  // namespace deep_harbor
