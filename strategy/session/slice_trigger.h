// The spin-by-spin decisions of a session: the miss count of every slice, which slice is armed
// or played, and the step of the progression. Defined inline: the driver consults it on every spin.
//
// The four miss counts live in the byte lanes of one word (slice A in the lowest lane) and are
// updated together from the result's facts (wheel.h): add one to every lane, then clear the lanes
// of the slices the result hit. A lane counts up to 127, beyond every trigger (1 to 20 misses), so
// that adding one never carries into the next lane. Adding 128 - n to every lane sets a lane's top
// bit exactly when its count has reached n, so the first slice at the trigger is the lowest lane
// with its top bit set, found without a loop.
#pragma once

#include "strategy/always_inline.h"
#include "strategy/options/strategy_options.h"
#include "strategy/roulette/wheel.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace deep_harbor {

using MissCounts = std::array<std::int64_t, kSliceCount>;

// The most misses a lane counts, and so the highest trigger.
inline constexpr std::int64_t kMostCountedMisses = 127;

class SliceTrigger {
public:
    // `n`: misses that start or arm a slice, 1 to kMostCountedMisses (std::invalid_argument else).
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
    Settlement settle(std::int64_t r, bool placed_real_bet) { return settle(pocket_facts(r), placed_real_bet); }
    // The same, for a result with `facts`.
    DEEP_HARBOR_ALWAYS_INLINE Settlement settle(const PocketFacts& facts, bool placed_real_bet)
    {
        if (!placed_real_bet && idle()) {  // most spins: no slice played or armed
            count(facts);
            if (mode_ == StartMode::immediate) {
                if (const auto slice = first_slice_with_n_misses()) {
                    start(*slice);
                }
            }
            return {};
        }
        return settle_in_play(facts, placed_real_bet);
    }

    // After top_of_pass: no slice is played or armed, so that a spin without a bet can change
    // nothing but the miss counts until a slice reaches the trigger.
    bool idle() const { return !active_slice_ && !armed_catch_; }

    // The counting of idle spins' results, on a copy of the counts that the compiler can keep in a
    // register while a table draws the results; handed back by count_idle.
    class IdleCount {
    public:
        // Counts the result of a spin without a bet; true once a slice has reached the trigger,
        // which the next top_of_pass acts on (the end of the idle spins).
        bool count(const PocketFacts& facts)
        {
            // Idle, every count is below the trigger: adding one cannot reach the lane's top bit.
            misses_ = (misses_ + kEachLane) & facts.missed_slices;
            return reached();
        }
        // Whether a slice has reached the trigger.
        bool reached() const { return ((misses_ + trigger_bias_) & kTopBits) != 0; }

    private:
        friend class SliceTrigger;
        IdleCount(std::uint32_t misses, std::uint32_t trigger_bias) : misses_(misses), trigger_bias_(trigger_bias) {}

        std::uint32_t misses_;
        std::uint32_t trigger_bias_;
    };
    IdleCount idle_count() const { return {misses_, trigger_bias_}; }
    void count_idle(const IdleCount& counted) { misses_ = counted.misses_; }

    std::optional<std::size_t> active_slice() const { return active_slice_; }  // index into SLICES
    std::optional<std::size_t> armed_catch() const { return armed_catch_; }
    std::size_t prog_idx() const { return prog_idx_; }
    // The miss counts, each up to kMostCountedMisses.
    MissCounts misses() const;

    // The trigger between two passes, for a model that follows it phase by phase (the odds).
    struct State {
        MissCounts misses{};  // each up to kMostCountedMisses
        std::optional<std::size_t> active;
        std::size_t step = 0;
        std::optional<std::size_t> armed;
    };
    State state() const { return {misses(), active_slice_, prog_idx_, armed_catch_}; }
    void restore(const State& state);

private:
    static constexpr std::uint32_t kEachLane = 0x01010101u;
    static constexpr std::uint32_t kTopBits = 0x80808080u;

    // settle() with a slice played or armed, or a real bet placed.
    Settlement settle_in_play(const PocketFacts& facts, bool placed_real_bet);
    void count(const PocketFacts& facts);
    // The top bit of each lane whose count has reached n.
    std::uint32_t at_trigger() const { return (misses_ + trigger_bias_) & kTopBits; }
    std::optional<std::size_t> first_slice_with_n_misses() const;
    void start(std::size_t slice);

    StartMode mode_;
    std::uint32_t trigger_bias_;  // 128 - n in every lane
    std::size_t progression_length_;
    std::uint32_t misses_ = 0;  // the packed miss counts
    std::optional<std::size_t> active_slice_;
    std::optional<std::size_t> armed_catch_;
    std::size_t prog_idx_ = 0;
};

// --- definitions ------------------------------------------------------------------------------

inline SliceTrigger::SliceTrigger(StartMode mode, std::int64_t n, std::size_t progression_length)
    : mode_(mode), trigger_bias_(0), progression_length_(progression_length)
{
    if (n < 1 || n > kMostCountedMisses) {
        throw std::invalid_argument("a slice cannot be triggered after " + std::to_string(n) +
                                    " misses: the trigger must lie from 1 to " + std::to_string(kMostCountedMisses));
    }
    trigger_bias_ = static_cast<std::uint32_t>(128 - n) * kEachLane;
}

inline void SliceTrigger::count_seed_result(std::int64_t result)
{
    if (result >= 0) {
        count(pocket_facts(result));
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

inline SliceTrigger::Settlement SliceTrigger::settle_in_play(const PocketFacts& facts, bool placed_real_bet)
{
    const auto hits = [&](std::size_t slice) { return ((facts.missed_slices >> (8 * slice)) & 1u) == 0; };
    Settlement settlement;
    if (placed_real_bet && active_slice_) {
        settlement.hit = hits(*active_slice_);
        if (settlement.hit) {
            active_slice_.reset();
            prog_idx_ = 0;
        } else if (++prog_idx_ >= progression_length_) {
            settlement.progression_failed = true;
            active_slice_.reset();
            prog_idx_ = 0;
            misses_ = 0;
        }
    }
    count(facts);
    if (mode_ == StartMode::catch_hit && armed_catch_ && !active_slice_ && hits(*armed_catch_)) {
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

inline MissCounts SliceTrigger::misses() const
{
    MissCounts counts{};
    for (std::size_t k = 0; k < counts.size(); ++k) {
        counts[k] = (misses_ >> (8 * k)) & 0xFFu;
    }
    return counts;
}

inline void SliceTrigger::restore(const State& state)
{
    misses_ = 0;
    for (std::size_t k = 0; k < state.misses.size(); ++k) {
        const auto count = static_cast<std::uint32_t>(std::clamp<std::int64_t>(state.misses[k], 0, kMostCountedMisses));
        misses_ |= count << (8 * k);
    }
    active_slice_ = state.active;
    prog_idx_ = state.step;
    armed_catch_ = state.armed;
}

inline void SliceTrigger::count(const PocketFacts& facts)
{
    std::uint32_t counted = misses_ + kEachLane;
    counted -= (counted & kTopBits) >> 7;  // a lane past 127 goes back to it
    misses_ = counted & facts.missed_slices;
}

inline std::optional<std::size_t> SliceTrigger::first_slice_with_n_misses() const
{
    const std::uint32_t reached = at_trigger();
    if (reached == 0) {
        return std::nullopt;
    }
    // Gathers the lanes' top bits into a nibble (lane k to bit k), whose lowest set bit is the
    // first slice.
    constexpr std::array<std::uint8_t, 16> kLowestBit{0, 0, 1, 0, 2, 0, 1, 0, 3, 0, 1, 0, 2, 0, 1, 0};
    const std::uint32_t nibble = ((reached >> 7) * 0x10204080u) >> 28;
    return kLowestBit[nibble];
}

inline void SliceTrigger::start(std::size_t slice)
{
    active_slice_ = slice;
    prog_idx_ = 0;
}

}  // namespace deep_harbor
