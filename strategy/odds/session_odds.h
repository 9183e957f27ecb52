// What a session of the strategy is worth, per session: the chance of each way it ends, the mean
// final balance, the money it stakes and the real bets it places.
#pragma once

#include "strategy/backtest/session_result.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace deep_harbor {

// The endings a session without a spin cap reaches, in the order of Ending: its own outcomes, and
// the table's refusal of a stake that the player's cash cannot pay.
inline constexpr std::array<Ending, 5> kSessionEndings{Ending::won, Ending::lost, Ending::table_limit, Ending::tied,
                                                       Ending::refused};

struct SessionOdds {
    std::array<double, kSessionEndings.size()> chances{};  // by Ending
    double mean_final = 0.0;         // the balance at the end, in the table's currency
    double real_staked = 0.0;        // staked on slices, per session
    double keep_alive_staked = 0.0;  // staked on keep-alive bets, per session
    double real_bets = 0.0;          // betting windows with a slice bet: the steps of progressions played

    double chance(Ending ending) const { return chances[static_cast<std::size_t>(ending)]; }
};

// The odds of a session that ends at once, at the initial balance `balance`.
inline SessionOdds ended_at_once(Ending ending, double balance)
{
    SessionOdds odds;
    odds.chances[static_cast<std::size_t>(ending)] = 1.0;
    odds.mean_final = balance;
    return odds;
}

// Odds worked out exactly, or why they are not, with the size of the work.
struct ExactAnswer {
    std::optional<SessionOdds> odds;
    std::string why_not;      // when there are no odds
    std::int64_t balances = 0;  // the grid's balances a session plays on from
    double grid_step = 0;       // between two of them, in the table's currency
    std::int64_t levels = 1;    // unit levels the increment reaches
    std::int64_t phases = 0;    // phases of the slice trigger followed (with keep-alive bets)
    double work = 0;            // multiply-adds, roughly
};

}  // namespace deep_harbor
