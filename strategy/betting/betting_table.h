// What placing and paying for bets needs of the host's table. The module implements it over the
// host's automation module; tests implement it with scripted answers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace deep_harbor {

// One chip of the host's latest optimiser answer, passed back to the host as the host gave it.
// Valid until the next call of optimize_bet_placement or find_best_combination.
using ChipRef = std::size_t;

struct ChipCount {
    ChipRef chip;
    std::int64_t count;  // wheel clicks with that chip; 0 or less: selected, never clicked
};

// One step of the optimiser's plan: an optional chip to click, then presses of the double button.
struct PlacementStep {
    std::optional<ChipRef> chip;  // none where the host answered 0
    std::int64_t doubles = 0;     // presses after the step; 0 or less: none
};

class BettingTable {
public:
    virtual ~BettingTable() = default;

    // The host's plan for `amount` per number, or none when it answers "Old way".
    virtual std::optional<std::vector<PlacementStep>> optimize_bet_placement(double amount) = 0;
    // The host's chips for `amount`, in the host's order.
    virtual std::vector<ChipCount> find_best_combination(double amount) = 0;
    virtual void click_at_base_unit(ChipRef chip, double balance, double initial_balance) = 0;
    virtual void click_on_the_wheel(int center) = 0;
    virtual void click_at_double(double initial_balance) = 0;
    virtual void click_on_red() = 0;
    virtual void click_on_six(int double_street) = 0;
    virtual void sleep(double seconds) = 0;
};

// The session's money at the moment of a placement, which the host's chip selection receives.
struct BetContext {
    double balance;
    double initial_balance;
    bool slow_double_button;  // the casino needs a longer pause before each press of the double button
};

}  // namespace deep_harbor
