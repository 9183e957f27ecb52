// One session of the strategy played by the live driver on a simulated table, and what the table
// measured of it. The session counts its money in whole cents where cents hold it as the doubles of
// a live session do (cents.h), else in doubles; a session whose money leaves what cents hold on the
// way is played again from its start in doubles, on the same results.
#pragma once

#include "strategy/backtest/session_cut.h"
#include "strategy/backtest/session_result.h"
#include "strategy/backtest/simulated_table.h"
#include "strategy/estimators/parallel_runs.h"
#include "strategy/options/strategy_options.h"
#include "strategy/roulette/cents.h"
#include "strategy/roulette/money.h"
#include "strategy/session/session_driver.h"
#include "strategy/session/session_limits.h"
#include "strategy/session/session_settings.h"

#include <optional>

namespace deep_harbor {
namespace simulated_session_detail {

// Whether cents hold the settings that a session starts from: the base unit on the cent grid and
// the rounded limits within range. (The minimum chip, and the amounts the session reaches, are
// checked as they come.)
inline bool cents_may_hold(const SessionSettings& money)
{
    try {
        Cents::exactly(money.base_unit);
        SessionLimits<Cents>(SessionLimits<double>{round_money(money.initial_balance), round_money(money.goal),
                                                   round_money(money.max_loss)});
        return true;
    } catch (const CentsOutOfRange&) {
        return false;
    }
}

// The session in `Money`. Throws CentsOutOfRange (Money = Cents), and SessionCut when the backtest
// is being stopped.
template <class Money, class Wheel>
SessionResult play_in(const SessionSettings& money, const StrategyOptions& options,
                      const SimulatedTableSettings& settings, Wheel& wheel, Checkpoint& checkpoint)
{
    const Money initial_balance = money_from<Money>(round_money(money.initial_balance));
    SimulatedTable<Wheel, Money> table(wheel, settings, initial_balance, checkpoint);
    Ending ending = Ending::unfinished;
    std::int64_t final_cents = 0;
    try {
        const SessionSummary summary = play_session<Money>(money, options, table.ports());
        ending = ending_of(summary.outcome);
        final_cents = to_cents(summary.balance);
    } catch (const SessionCut& cut) {
        switch (cut.reason) {
        case SessionCut::Reason::stopped:
            throw;
        case SessionCut::Reason::refused:
            ending = Ending::refused;
            break;
        case SessionCut::Reason::spin_cap:
        case SessionCut::Reason::record_ended:
            break;
        }
        // Where the session stopped, by the table's own ledger: what it has on the table is staked.
        final_cents = table.cash_cents();
    }
    return SessionResult{ending,
                         table.spins(),
                         final_cents,
                         table.deepest_drawdown_cents(),
                         table.largest_stake_cents(),
                         table.real_bets(),
                         table.real_staked_cents(),
                         table.keep_alive_bets(),
                         table.keep_alive_staked_cents(),
                         table.keep_alive_cost_cents(),
                         0};
}

}  // namespace simulated_session_detail

// Plays one session of `money` and `options` on a table over `wheel` (RandomWheel, RecordedWheel, or
// any type with their operations), whose progression check_every_step_bets has passed. A cut session
// is unfinished; none (nullopt) when the backtest is being stopped.
template <class Wheel>
std::optional<SessionResult> play_simulated(const SessionSettings& money, const StrategyOptions& options,
                                            const SimulatedTableSettings& settings, Wheel& wheel,
                                            Checkpoint& checkpoint)
{
    using namespace simulated_session_detail;
    try {
        if (cents_may_hold(money)) {
            try {
                return play_in<Cents>(money, options, settings, wheel, checkpoint);
            } catch (const CentsOutOfRange&) {
                wheel.restart();
            }
        }
        return play_in<double>(money, options, settings, wheel, checkpoint);
    } catch (const SessionCut&) {
        return std::nullopt;  // stopped: the only cut that leaves play_in
    }
}

}  // namespace deep_harbor
