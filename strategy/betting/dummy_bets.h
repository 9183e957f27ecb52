// Dummy bets, the session's keep-alive bets: one minimum chip on red, or one on each of the six
// double streets, placed in windows without a real bet so that the casino session does not time out.
#pragma once

#include "strategy/betting/chip_clicks.h"
#include "strategy/options/strategy_options.h"
#include "strategy/ports/betting_table.h"
#include "strategy/roulette/money.h"
#include "strategy/roulette/wheel.h"

#include <cstdint>
#include <optional>

namespace deep_harbor {

// Places the dummy bet and returns its nominal cost, rounded to cents: one minimum chip for red,
// six for the double streets, whatever chips the table chose. `Table` is a BettingTable and
// `SessionClock` a Clock.
template <class Table, class SessionClock>
double place_dummy_and_cost(Table& table, SessionClock& clock, const BetContext& money, DummyType dummy_type,
                            double min_chip)
{
    if (dummy_type == DummyType::red) {
        click_chip_counts(table, clock, money, table.chip_combination(min_chip), [&] { table.click_red(); });
        return round_money(min_chip);
    }
    double total = 0.0;
    for (const int street : SIX_DS) {
        click_chip_counts(table, clock, money, table.chip_combination(min_chip),
                          [&] { table.click_double_street(street); });
        total += min_chip;
    }
    return round_money(total);
}

// What the table pays back for the dummy bet on result `r`, stake included; 0.0 when lost.
// A red bet's stake is `dummy_stake` when given and above 0, else `min_chip`.
double settle_dummy(std::int64_t r, DummyType dummy_type, double min_chip,
                    std::optional<double> dummy_stake = std::nullopt);

// Whether pocket `n` lies in the double street with the host's index `ds_idx`.
bool in_ds(std::int64_t n, std::int64_t ds_idx);

}  // namespace deep_harbor
