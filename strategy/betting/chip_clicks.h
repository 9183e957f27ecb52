// Clicking a chip combination: each chip is selected, then clicked `count` times.
#pragma once

#include "strategy/ports/betting_table.h"
#include "strategy/ports/clock.h"

namespace deep_harbor {

// The pause after every click that puts a chip on the table.
constexpr double kAfterChipClick = 0.05;

template <class Click>
void click_chip_counts(BettingTable& table, Clock& clock, const BetContext& money,
                       const std::vector<ChipCount>& counts, Click&& click)
{
    for (const ChipCount& entry : counts) {
        table.select_chip(entry.chip, money.balance, money.initial_balance);
        for (std::int64_t i = 0; i < entry.count; ++i) {
            click();
            clock.sleep(kAfterChipClick);
        }
    }
}

}  // namespace deep_harbor
