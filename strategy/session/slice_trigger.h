// The spin-by-spin decisions of a session: the miss count of every slice, which slice is armed
// or played, and the step of the progression.
#pragma once

#include "strategy/roulette/wheel.h"
#include "strategy/options/strategy_options.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace deep_harbor {

using MissCounts = std::array<std::int64_t, kSliceCount>;

// A fresh miss count for every slice, all zero.
MissCounts reset_all_misses();

class SliceTrigger {
public:
    SliceTrigger(StartMode mode, std::int64_t n, std::size_t progression_length);

    // Counts one of the table's recent results, fed oldest first; an unreadable one (below 0)
    // changes nothing.
    void count_seed_result(std::int64_t result);

    // Top of a pass: with no slice played, arms one ("catch") or starts one ("immediate").
    void top_of_pass();

    struct Settlement {
        bool hit = false;                 // the real bet won
        bool progression_failed = false;  // the last step lost: counts reset, unit may rise
    };
    // Settles the spin's result `r` (-1 when unreadable, which misses every slice):
    // resolves the real bet when one was placed, counts misses and starts a slice.
    Settlement settle(std::int64_t r, bool placed_real_bet);

    std::optional<std::size_t> active_slice() const { return active_slice_; }  // index into SLICES
    std::optional<std::size_t> armed_catch() const { return armed_catch_; }
    std::size_t prog_idx() const { return prog_idx_; }
    const MissCounts& misses() const { return misses_; }

private:
    void count(std::int64_t r);
    std::optional<std::size_t> first_slice_with_n_misses() const;
    void start(std::size_t slice);

    StartMode mode_;
    std::int64_t n_;
    std::size_t progression_length_;
    MissCounts misses_ = reset_all_misses();
    std::optional<std::size_t> active_slice_;
    std::optional<std::size_t> armed_catch_;
    std::size_t prog_idx_ = 0;
};

}  // namespace deep_harbor
