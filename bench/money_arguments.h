// The money settings and seed that the benchmark tools take on their command line, so that
// the driver measures every variant on the same parameters.
#pragma once

#include "strategy/estimators/progression_run.h"

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string>

namespace deep_harbor::bench {

// "base_unit,initial_balance,goal,max_loss", e.g. "0.01,1000,200,500".
inline MoneySettings parse_money(const std::string& text)
{
    std::istringstream fields(text);
    MoneySettings money{};
    char comma1 = 0, comma2 = 0, comma3 = 0;
    fields >> money.base_unit >> comma1 >> money.initial_balance >> comma2 >> money.goal >> comma3 >> money.max_loss;
    if (!fields || comma1 != ',' || comma2 != ',' || comma3 != ',' || !(fields >> std::ws).eof()) {
        throw std::invalid_argument("money settings must read base_unit,initial_balance,goal,max_loss, not '" +
                                    text + "'");
    }
    return money;
}

// A seed or a count: a whole number.
inline std::uint64_t parse_seed(const std::string& text)
{
    std::size_t used = 0;
    const unsigned long long seed = std::stoull(text, &used);
    if (used != text.size()) {
        throw std::invalid_argument("expected a whole number, not '" + text + "'");
    }
    return seed;
}

}  // namespace deep_harbor::bench
