// The per-number unit: raised by one minimum chip after each failed progression when the
// session allows it, and back to the base unit at every new balance peak.
#pragma once

#include "strategy/roulette/money.h"

namespace deep_harbor {

struct PerNumberUnit {
    double original_per_number_unit;
    double current_per_number_unit;
    double min_chip;
    bool increment;
    double last_peak;

    void maybe_increment_after_fail()
    {
        if (increment) {
            current_per_number_unit = round_money(current_per_number_unit + min_chip);
        }
    }

    // `prev_peak` is the peak before the spin, `bal` the balance after it.
    void maybe_reset_per_number_on_profit(double prev_peak, double bal)
    {
        if (bal > prev_peak) {
            current_per_number_unit = original_per_number_unit;
            last_peak = bal;
        }
    }
};

}  // namespace deep_harbor
