// What a session needs of its table beyond placing bets: its readiness, its betting windows, its
// results and its chips.
#pragma once

#include "strategy/ports/betting_table.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace deep_harbor {

class SessionTable : public BettingTable {
public:
    // True while the table is still loading: the session does not start yet.
    virtual bool loading() = 0;
    // What the session does while it waits for a loading table: silence the table, then ask the
    // player to wait.
    virtual void mute() = 0;
    virtual void speak_message() = 0;
    // Sets the wheel section to the pockets of a slice, so that one wheel click covers a slice;
    // a failure here does not matter.
    virtual void set_slice_section() = 0;
    // True once the current betting window has closed.
    virtual bool window_closed() = 0;
    // True while bets can be placed; after a closed window, true means the next window is open
    // and the last spin's result can be read.
    virtual bool window_open() = 0;
    // The i-th latest result (1 = latest) as a whole number, or -1 when it is unreadable.
    virtual std::int64_t recent_result(std::int64_t i) = 0;
    // The result of the spin that just ended.
    virtual std::int64_t spin_result() = 0;
    // The table's chip values; none when the table failed or answered nothing, or a value is no number.
    virtual std::optional<std::vector<double>> chip_values() = 0;
};

}  // namespace deep_harbor
