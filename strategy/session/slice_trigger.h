// The spin-by-spin decisions of a session: the miss count of every slice, which slice is armed
// or played, and the step of the progression. Defined inline: the driver consults it on every spin.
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
inline MissCounts reset_all_misses();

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

// --- definitions ------------------------------------------------------------------------------

inline MissCounts reset_all_misses()
{
    return MissCounts{};
}

inline SliceTrigger::SliceTrigger(StartMode mode, std::int64_t n, std::size_t progression_length)
    : mode_(mode), n_(n), progression_length_(progression_length)
{
}

inline void SliceTrigger::count_seed_result(std::int64_t result)
{
    if (result >= 0) {
        count(result);
    }
}

inline void SliceTrigger::top_of_pass()
{
    if (active_slice_) {
        return;
    }
    if (mode_ == StartMode::catch_hit) {
        if (!armed_catch_) {
            armed_catch_ = first_slice_with_n_misses();
        }
    } else if (const auto slice = first_slice_with_n_misses()) {
        start(*slice);
    }
}

inline SliceTrigger::Settlement SliceTrigger::settle(std::int64_t r, bool placed_real_bet)
{
    Settlement settlement;
    if (placed_real_bet && active_slice_) {
        settlement.hit = SLICES[*active_slice_].contains(r);
        if (settlement.hit) {
            active_slice_.reset();
            prog_idx_ = 0;
        } else if (++prog_idx_ >= progression_length_) {
            settlement.progression_failed = true;
            active_slice_.reset();
            prog_idx_ = 0;
            misses_ = reset_all_misses();
        }
    }
    count(r);
    if (mode_ == StartMode::catch_hit && armed_catch_ && !active_slice_ && SLICES[*armed_catch_].contains(r)) {
        start(*armed_catch_);
        armed_catch_.reset();
    }
    if (!active_slice_ && mode_ == StartMode::immediate) {
        if (const auto slice = first_slice_with_n_misses()) {
            start(*slice);
        }
    }
    return settlement;
}

inline void SliceTrigger::count(std::int64_t r)
{
    for (std::size_t k = 0; k < SLICES.size(); ++k) {
        misses_[k] = SLICES[k].contains(r) ? 0 : misses_[k] + 1;
    }
}

inline std::optional<std::size_t> SliceTrigger::first_slice_with_n_misses() const
{
    for (std::size_t k = 0; k < SLICES.size(); ++k) {
        if (misses_[k] >= n_) {
            return k;
        }
    }
    return std::nullopt;
}

inline void SliceTrigger::start(std::size_t slice)
{
    active_slice_ = slice;
    prog_idx_ = 0;
}

}  // namespace deep_harbor
