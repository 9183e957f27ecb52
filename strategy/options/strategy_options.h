// The seven options of a live session, in the order in which they are read and reported.
#pragma once

#include <cstdint>
#include <vector>

namespace deep_harbor {

enum class StartMode { immediate, catch_hit };
enum class DummyType { red, six_double_streets };

struct StrategyOptions {
    StartMode mode = StartMode::immediate;
    std::int64_t n = 10;                                 // misses that start or arm a slice, 1..20
    std::vector<std::int64_t> progression{1, 1, 2, 3, 5, 8};  // wheel clicks per step
    bool increment = false;                              // raise the unit after a failed progression
    std::int64_t dummy_every = 0;                        // windows between dummy bets; 0: none
    DummyType dummy_type = DummyType::red;
    std::int64_t seed_spins = 13;                        // recent results read at start-up

    friend bool operator==(const StrategyOptions& a, const StrategyOptions& b)
    {
        return a.mode == b.mode && a.n == b.n && a.progression == b.progression &&
               a.increment == b.increment && a.dummy_every == b.dummy_every &&
               a.dummy_type == b.dummy_type && a.seed_spins == b.seed_spins;
    }
};

}  // namespace deep_harbor
