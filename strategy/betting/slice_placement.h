#pragma once

#include "strategy/betting/betting_table.h"

namespace deep_harbor {

// Puts `per_number_amount` (rounded to cents) on each of the 19 numbers of the slice centred on
// `center_nb`, by wheel clicks, as the host's optimiser plans it. An amount that rounds to 0 or
// less places nothing and calls nothing.
void place_slice_per_number_optimized(BettingTable& table, const BetContext& money, int center_nb,
                                      double per_number_amount);

}  // namespace deep_harbor
