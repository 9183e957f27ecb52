// Random losing streaks of the simulated scheme: how many spins in a row miss the numbers 1 to
// 13 before one hits them. Each spin misses with probability 24/37, independently, so the length
// is geometric; it is drawn exactly, five spins at a time, from the same streams as the spins.
#pragma once

#include "strategy/estimators/spin_generator.h"

#include <cstddef>
#include <cstdint>

namespace deep_harbor {

class StreakGenerator {
public:
    StreakGenerator(std::uint64_t seed, std::uint64_t run_index) noexcept : engine_(seeded_engine(seed, run_index)) {}

    // The misses before the next hit, or `at_most` when there are at least that many.
    std::size_t misses_before_hit(std::size_t at_most) noexcept
    {
        std::size_t misses = 0;
        for (;;) {
            const unsigned missed = leading_misses_of_five();
            misses += missed;
            if (misses >= at_most) {
                return at_most;
            }
            if (missed < kSpinsPerDraw) {
                return misses;
            }
        }
    }

private:
    static constexpr unsigned kSpinsPerDraw = 5;
    static constexpr std::uint32_t kFiveSpins = 37u * 37 * 37 * 37 * 37;
    // 24^j * 37^(5-j): a draw below it, uniform over 37^5, has its first j spins missing with
    // probability (24/37)^j, exactly.
    static constexpr std::uint32_t kFirstMissing[kSpinsPerDraw] = {
        24u * 37 * 37 * 37 * 37, 24u * 24 * 37 * 37 * 37, 24u * 24 * 24 * 37 * 37, 24u * 24 * 24 * 24 * 37,
        24u * 24 * 24 * 24 * 24};

    // How many of five fresh spins miss before the first hit, 5 when all of them miss.
    unsigned leading_misses_of_five() noexcept
    {
        const std::uint64_t draw = bounded([this] { return draw32(engine_); }, kFiveSpins);
        // The borrow of draw - below is 1 exactly when draw < below: a count without branches,
        // which the hits and misses would mispredict.
        std::uint64_t missed = 0;
        for (const std::uint64_t below : kFirstMissing) {
            missed += (draw - below) >> 63;
        }
        return static_cast<unsigned>(missed);
    }

    Xoshiro256PlusPlus engine_;
};

}  // namespace deep_harbor
