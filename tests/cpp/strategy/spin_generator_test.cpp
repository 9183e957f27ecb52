#include "strategy/estimators/spin_generator.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace deep_harbor {
namespace {

TEST(SpinGeneratorEngines, MatchTheReferenceOutputs)
{
    EXPECT_EQ(SplitMix64(0).next(), 0xE220A8397B1DCDAFu);
    Xoshiro256PlusPlus engine(1, 2, 3, 4);
    const std::array<std::uint64_t, 4> expected{41943041u, 58720359u, 3588806011781223u, 3591011842654386u};
    for (const std::uint64_t value : expected) {
        EXPECT_EQ(engine.next(), value);
    }
}

TEST(Bounded, RejectsTheDrawsThatWouldFavourLowResults)
{
    // 0 * 37 leaves a low half of 0, below 2^32 mod 37 = 7: taking it would make 0 too likely.
    const std::vector<std::uint32_t> draws{0u, 0xFFFFFFFFu};
    std::size_t next = 0;
    EXPECT_EQ(bounded([&] { return draws.at(next++); }, 37), 36u);
    EXPECT_EQ(next, 2u);
}

TEST(SpinGenerator, GivesEveryPocketEquallyOften)
{
    constexpr int kPockets = 37;
    constexpr int kDrawsPerPocket = 20000;
    std::array<int, kPockets> counts{};
    SpinGenerator spins(20240601, 0);
    for (int i = 0; i < kPockets * kDrawsPerPocket; ++i) {
        const int pocket = spins();
        ASSERT_GE(pocket, 0);
        ASSERT_LT(pocket, kPockets);
        ++counts[static_cast<std::size_t>(pocket)];
    }
    double chi_square = 0;
    for (const int count : counts) {
        const double deviation = count - kDrawsPerPocket;
        chi_square += deviation * deviation / kDrawsPerPocket;
    }
    // 36 degrees of freedom: exceeded by chance once in a thousand draws of this test.
    EXPECT_LT(chi_square, 67.99);
}

TEST(SpinGenerator, EachSeedAndRunIndexHasAStreamOfItsOwn)
{
    const auto first_spins = [](std::uint64_t seed, std::uint64_t run_index) {
        SpinGenerator spins(seed, run_index);
        std::vector<int> pockets(64);
        for (int& pocket : pockets) {
            pocket = spins();
        }
        return pockets;
    };
    EXPECT_EQ(first_spins(42, 7), first_spins(42, 7));
    EXPECT_NE(first_spins(42, 7), first_spins(42, 8));
    EXPECT_NE(first_spins(42, 7), first_spins(43, 7));
    EXPECT_NE(first_spins(0, 0), first_spins(0, 1));
}

}  // namespace
}  // namespace deep_harbor
