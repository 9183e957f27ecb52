// The slice bet: the same amount on each pocket of a slice, by wheel clicks.
#pragma once

#include "strategy/ports/betting_table.h"
#include "strategy/ports/clock.h"

namespace deep_harbor {

// Puts `per_number_amount` (rounded to cents) on each of the pockets of the slice centred on
// `center_nb`, by wheel clicks, as the table's optimiser plans it. An amount that rounds to 0 or
// less places nothing and calls nothing.
void place_slice_per_number_optimized(BettingTable& table, Clock& clock, const BetContext& money, int center_nb,
                                      double per_number_amount);

}  // namespace deep_harbor
