// What placing and paying for bets needs of a table: the chip plans of the host's optimiser and
// the clicks that put chips down. The module implements it over the host's automation module;
// tests and simulations implement it themselves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace deep_harbor {

// One chip of the table's latest chip plan, passed back to the table as the table gave it.
// Valid until the next call of placement_plan or chip_combination.
using ChipRef = std::size_t;

struct ChipCount {
    ChipRef chip;
    std::int64_t count;  // clicks with that chip; 0 or less: selected, never clicked
};

// One step of the optimiser's plan: an optional chip to click, then presses of the double button.
struct PlacementStep {
    std::optional<ChipRef> chip;  // none where the optimiser answered 0
    std::int64_t doubles = 0;     // presses after the step; 0 or less: none
};

class BettingTable {
public:
    virtual ~BettingTable() = default;

    // The optimiser's plan for `amount` per number, or none when it leaves the choice of chips
    // to chip_combination (the host's "Old way").
    virtual std::optional<std::vector<PlacementStep>> placement_plan(double amount) = 0;
    // The chips that make `amount`, in the table's order: kept by the table (so that asking for
    // them need not allocate) and valid until the next call of placement_plan or chip_combination.
    virtual const std::vector<ChipCount>& chip_combination(double amount) = 0;
    // Selects a chip for the following clicks; the table is told the session's money.
    virtual void select_chip(ChipRef chip, double balance, double initial_balance) = 0;
    // Puts the selected chip on each pocket of the slice centred on `center`.
    virtual void click_wheel(int center) = 0;
    // Doubles every chip on the table.
    virtual void press_double(double initial_balance) = 0;
    virtual void click_red() = 0;
    // Puts the selected chip on the double street with the host's index `index`.
    virtual void click_double_street(int index) = 0;
};

// The session's money at the moment of a placement, which the table's chip selection receives.
struct BetContext {
    double balance;
    double initial_balance;
    bool slow_double_button;  // the casino needs a longer pause before each press of the double button
};

}  // namespace deep_harbor
