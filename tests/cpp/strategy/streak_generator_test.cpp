#include "strategy/estimators/streak_generator.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

namespace deep_harbor {
namespace {

constexpr double kMiss = 24.0 / 37;

TEST(StreakGenerator, DrawsGeometricStreaksOfMissesWithChance24In37)
{
    // Lengths 0 to 19 and a last class for 20 or more: 20 degrees of freedom.
    constexpr std::size_t kClasses = 21;
    constexpr int kDraws = 2000000;
    std::array<int, kClasses> counts{};
    StreakGenerator streaks(20240611, 0);
    for (int i = 0; i < kDraws; ++i) {
        ++counts[std::min(streaks.misses_before_hit(1000), kClasses - 1)];
    }
    double chi_square = 0;
    for (std::size_t length = 0; length < kClasses; ++length) {
        const double at_least = std::pow(kMiss, static_cast<double>(length));
        const double chance = length + 1 < kClasses ? at_least * (1 - kMiss) : at_least;
        const double expected = chance * kDraws;
        chi_square += (counts[length] - expected) * (counts[length] - expected) / expected;
    }
    // Exceeded by chance once in a thousand draws of this test.
    EXPECT_LT(chi_square, 45.31);
}

TEST(StreakGenerator, StopsCountingAtTheLimit)
{
    constexpr int kDraws = 200000;
    int at_limit = 0;
    StreakGenerator streaks(7, 3);
    for (int i = 0; i < kDraws; ++i) {
        const std::size_t misses = streaks.misses_before_hit(3);
        ASSERT_LE(misses, 3u);
        at_limit += misses == 3 ? 1 : 0;
    }
    // At least three misses in a row: (24/37)^3, about 0.273; within four standard errors.
    const double chance = std::pow(kMiss, 3);
    EXPECT_NEAR(at_limit, chance * kDraws, 4 * std::sqrt(chance * (1 - chance) * kDraws));
}

TEST(StreakGenerator, EachSeedAndRunIndexHasAStreamOfItsOwn)
{
    const auto first_streaks = [](std::uint64_t seed, std::uint64_t run_index) {
        StreakGenerator streaks(seed, run_index);
        std::vector<std::size_t> lengths(64);
        for (std::size_t& length : lengths) {
            length = streaks.misses_before_hit(1000);
        }
        return lengths;
    };
    EXPECT_EQ(first_streaks(42, 7), first_streaks(42, 7));
    EXPECT_NE(first_streaks(42, 7), first_streaks(42, 8));
    EXPECT_NE(first_streaks(42, 7), first_streaks(43, 7));
}

}  // namespace
}  // namespace deep_harbor
