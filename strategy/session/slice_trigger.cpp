#include "strategy/session/slice_trigger.h"

namespace deep_harbor {

MissCounts reset_all_misses()
{
    return MissCounts{};
}

SliceTrigger::SliceTrigger(StartMode mode, std::int64_t n, std::size_t progression_length)
    : mode_(mode), n_(n), progression_length_(progression_length)
{
}

void SliceTrigger::count_seed_result(std::int64_t result)
{
    if (result >= 0) {
        count(result);
    }
}

void SliceTrigger::top_of_pass()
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

SliceTrigger::Settlement SliceTrigger::settle(std::int64_t r, bool placed_real_bet)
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

void SliceTrigger::count(std::int64_t r)
{
    for (std::size_t k = 0; k < SLICES.size(); ++k) {
        misses_[k] = SLICES[k].contains(r) ? 0 : misses_[k] + 1;
    }
}

std::optional<std::size_t> SliceTrigger::first_slice_with_n_misses() const
{
    for (std::size_t k = 0; k < SLICES.size(); ++k) {
        if (misses_[k] >= n_) {
            return k;
        }
    }
    return std::nullopt;
}

void SliceTrigger::start(std::size_t slice)
{
    active_slice_ = slice;
    prog_idx_ = 0;
}

}  // namespace deep_harbor
