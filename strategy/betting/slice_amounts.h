// The money of a slice bet as a session counts it, each amount rounded to cents: the amount on each
// pocket at a progression step, the slice's stake, and what a hit pays back, the stake included.
// `Money` is double (a live session) or Cents (a simulation, cents.h).
#pragma once

#include "strategy/always_inline.h"
#include "strategy/roulette/cents.h"
#include "strategy/roulette/money.h"
#include "strategy/roulette/wheel.h"

#include <cstdint>

namespace deep_harbor {

// `clicks` wheel clicks of the per-number unit `unit`.
template <class Money>
DEEP_HARBOR_ALWAYS_INLINE Money per_number_amount(Money unit, std::int64_t clicks)
{
    return round_money(times(unit, clicks));
}

template <class Money>
DEEP_HARBOR_ALWAYS_INLINE Money slice_stake(Money per_number)
{
    return round_money(times(per_number, kSliceSize));
}

template <class Money>
DEEP_HARBOR_ALWAYS_INLINE Money slice_return(Money per_number)
{
    return round_money(times(per_number, kStraightUpReturn));
}

}  // namespace deep_harbor
