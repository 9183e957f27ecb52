// What a backtest keeps of one simulated session.
#pragma once

#include "strategy/ports/session_records.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

namespace deep_harbor {

// How a simulated session ended: by one of the session's own outcomes; by the table's refusal of a
// stake that the player could not pay for, where a live session ends with the table's error; or cut
// short by the spin cap or by the end of a recorded table's results.
enum class Ending { won, lost, table_limit, tied, refused, unfinished };
inline constexpr std::array<Ending, 6> kEndings{Ending::won,  Ending::lost,    Ending::table_limit,
                                                Ending::tied, Ending::refused, Ending::unfinished};

// Each of the session's own outcomes, and the ending of a backtested session that it is.
inline constexpr std::array<std::pair<Outcome, Ending>, 4> kOutcomeEndings{{
    {Outcome::won, Ending::won},
    {Outcome::lost, Ending::lost},
    {Outcome::tied, Ending::tied},
    {Outcome::table_limit, Ending::table_limit},
}};

inline Ending ending_of(Outcome outcome)
{
    for (const auto& [own, ending] : kOutcomeEndings) {
        if (own == outcome) {
            return ending;
        }
    }
    return Ending::table_limit;  // kOutcomeEndings has every outcome
}

// The session's own outcome that ended it; none for a session refused or cut short.
std::optional<Outcome> outcome_of(Ending ending);

// "won", "lost", "table_limit", "tied", "refused", "unfinished": the keys of a backtest's summary.
std::string_view ending_key(Ending ending);
// The ending for a person: the outcome's label ("Won", "Table Limit", ...), "Refused" or "unfinished".
std::string_view ending_label(Ending ending);
// What the ending means, in one line for a person: the outcome's meaning, or what a refusal is;
// none for a session cut short, whose reason is the backtest's (its spin cap, the end of a record).
std::optional<std::string_view> ending_meaning(Ending ending);

struct SessionResult {
    Ending ending;
    std::int64_t spins;                // wheel spins the session watched, its start-up included
    std::int64_t final_cents;          // the balance at the end (refused or unfinished: the player's cash then)
    std::int64_t deepest_drawdown_cents;
    std::int64_t largest_stake_cents;  // the most staked in one betting window
    std::int64_t real_bets;            // betting windows with a slice bet
    std::int64_t real_staked_cents;
    std::int64_t keep_alive_bets;
    std::int64_t keep_alive_staked_cents;
    std::int64_t keep_alive_cost_cents;  // stakes of the keep-alive bets less what they paid back
    std::uint64_t first_result;          // on a recorded table, the index of the session's first spin
};

}  // namespace deep_harbor
