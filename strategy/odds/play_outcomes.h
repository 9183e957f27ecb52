// One play of the strategy without keep-alive bets: a progression on one slice from a balance on
// the grid, step by step as the session plays it, until a hit, the last step's miss, a stop test or
// the table's refusal of a stake that the player's cash cannot pay (where the loss limit lies below
// nothing). Every step wins with 19/37 whatever slice, mode or miss count started the play, so a play
// depends on its balance and its unit alone.
#pragma once

#include "strategy/odds/balance_grid.h"
#include "strategy/odds/played_money.h"

#include <cstdint>
#include <vector>

namespace deep_harbor {

// The chance that one step of a play hits: its slice holds 19 of the 37 pockets.
inline constexpr double kStepHit = 19.0 / 37.0;
inline constexpr double kStepMiss = 18.0 / 37.0;

struct PlayOutcomes {
    struct Move {
        double chance;
        std::int64_t to;  // the position the session plays on from
        bool failed;      // the progression's last step missed
    };
    struct End {
        double chance;
        Ending ending;
        std::int64_t cents;  // the final balance
    };
    std::vector<Move> moves;
    std::vector<End> ends;
    double staked_cents = 0;  // expected
    double bets = 0;          // expected

    void clear();
};

// The outcomes of a play from `position` with the steps of one unit level, into `outcomes`.
void play_from(const PlayedMoney& money, const BalanceGrid& grid, const std::vector<StepMoney>& steps,
               std::int64_t position, PlayOutcomes& outcomes);

// Whether a play from `balance` with these steps can miss every step: each bet fits, the cash pays
// for it, and no miss ends the session.
bool can_fail(const PlayedMoney& money, const std::vector<StepMoney>& steps, double balance);

}  // namespace deep_harbor
