// Options for session tests: a start mode, n and a progression, and no seed results read.
#pragma once

#include "strategy/options/strategy_options.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace deep_harbor::testing {

inline StrategyOptions options_with(StartMode mode, std::int64_t n, std::vector<std::int64_t> progression)
{
    StrategyOptions options;
    options.mode = mode;
    options.n = n;
    options.progression = std::move(progression);
    options.seed_spins = 0;
    return options;
}

}  // namespace deep_harbor::testing
