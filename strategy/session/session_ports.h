// What a session plays against: a SessionTable, a Clock and SessionRecords, and the live chart of a
// session that shows one. A live session plays through the interfaces themselves (live_session.h); a
// simulation names its own final types, so that the driver's calls into them are direct.
#pragma once

#include "strategy/ports/live_chart.h"

#include <cstdint>
#include <type_traits>

namespace deep_harbor {

template <class SessionTable, class Clock, class SessionRecords>
struct PortsOf {
    SessionTable& table;
    Clock& clock;
    SessionRecords& records;
    LiveChart* chart = nullptr;  // the live chart of a session that shows one
};

// What a simulated table's run of windows with nothing in play did.
struct IdleWindows {
    enum Ending {
        still_idle,     // the spin cap or a check-in came first
        triggered,      // a slice reached the trigger
        session_ended,  // a stop test ended the session after a keep-alive window
    };
    std::int64_t windows_played = 0;
    std::int64_t quiet_spins_since_bet = 0;  // after the last keep-alive window, or all of them
    Ending ending = still_idle;
};

// A simulated table, with no host behind it, takes on more than the port interfaces ask: it says
// how many past results it shows (recent_results_shown), takes keep-alive bets without the chip
// interface (place_keep_alive), and plays the windows in which nothing is in play in one loop of its
// own, quiet spins at once and the keep-alive windows through the driver (pass_idle_windows). It says so
// with `static constexpr bool kPlaysWithoutHost = true`. The live session's ports never do: the
// driver asks the host exactly what it always asked.
template <class SessionTable, class = void>
inline constexpr bool kPlaysWithoutHost = false;

template <class SessionTable>
inline constexpr bool kPlaysWithoutHost<SessionTable, std::void_t<decltype(SessionTable::kPlaysWithoutHost)>> =
    SessionTable::kPlaysWithoutHost;

}  // namespace deep_harbor
