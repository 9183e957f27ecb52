#include "strategy/betting/per_number_unit.h"

#include "strategy/roulette/money.h"

namespace deep_harbor {

void PerNumberUnit::maybe_increment_after_fail()
{
    if (increment) {
        current_per_number_unit = round_money(current_per_number_unit + min_chip);
    }
}

void PerNumberUnit::maybe_reset_per_number_on_profit(double prev_peak, double bal)
{
    if (bal > prev_peak) {
        current_per_number_unit = original_per_number_unit;
        last_peak = bal;
    }
}

}  // namespace deep_harbor
