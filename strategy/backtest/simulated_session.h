// Sessions of the strategy played by the live driver on a simulated table, and what the table
// measured of them: one session, or several that differ only in their goals and loss limits,
// played as one (limit_group.h). A play counts its money in whole cents where cents hold it as the
// doubles of a live session do (cents.h), else in doubles; a play whose money leaves what cents hold
// on the way is played again from its start in doubles, on the same results.
#pragma once

#include "strategy/backtest/limit_group.h"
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

#include <algorithm>
#include <cstddef>
#include <optional>
#include <vector>

namespace deep_harbor {
namespace simulated_session_detail {

// Whether cents hold the settings that a session starts from: the base unit on the cent grid and
// the rounded limits within range. (The minimum chip, and the amounts the session reaches, are
// checked as they come.)
inline bool cents_may_hold(const SessionSettings& money)
{
    try {
        Cents::exactly(money.base_unit);
        SessionLimits<Cents>{rounded_limits(money)};
        return true;
    } catch (const CentsOutOfRange&) {
        return false;
    }
}

// The sessions of `group` in `Money`, played as one. Throws CentsOutOfRange (Money = Cents), and
// SessionCut when the backtest is being stopped.
template <class Money, class Wheel>
std::vector<SessionResult> play_in(const std::vector<SessionSettings>& group, const StrategyOptions& options,
                                   const SimulatedTableSettings& settings, Wheel& wheel, Checkpoint& checkpoint)
{
    const SessionSettings& money = group.front();
    const Money initial_balance = money_from<Money>(round_money(money.initial_balance));
    SimulatedTable<Wheel, Money> table(wheel, settings, initial_balance, checkpoint);
    std::vector<SessionResult> results(group.size());
    std::vector<SessionLimits<double>> limits;
    for (const SessionSettings& session : group) {
        limits.push_back(rounded_limits(session));
    }
    // A session that a stop test ends closes with its balance, where it stands.
    const auto stopped = [&](std::size_t session, Outcome outcome, Money balance) {
        results[session] = table.result(ending_of(outcome), to_cents(balance), balance);
    };
    LimitGroup<Money, decltype(stopped)> stops(limits, stopped);
    try {
        play_session<Money>(money, options, table.ports(), stops);
    } catch (const SessionCut& cut) {
        Ending ending = Ending::unfinished;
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
        // Where the sessions left stopped, by the table's own ledger: what it has on the table is staked.
        stops.for_each_left([&](std::size_t session) { results[session] = table.result(ending, table.cash_cents()); });
    }
    return results;
}

// One session in `Money`.
template <class Money, class Wheel>
SessionResult play_in(const SessionSettings& money, const StrategyOptions& options,
                      const SimulatedTableSettings& settings, Wheel& wheel, Checkpoint& checkpoint)
{
    return play_in<Money>(std::vector<SessionSettings>{money}, options, settings, wheel, checkpoint).front();
}

}  // namespace simulated_session_detail

// Plays a session of each of `group`'s money settings (1 to kMostSessionsInALimitGroup), which differ
// only in their goals and loss limits, with `options` on one table over `wheel` (RandomWheel,
// RecordedWheel, or any type with their operations), as one play that goes on until the last of them
// stops; their progression has passed check_every_step_bets. Each session ends as it would alone on the same results; a cut
// one is unfinished. Gives them in the order of `group`; none (nullopt) when the backtest is being
// stopped.
template <class Wheel>
std::optional<std::vector<SessionResult>> play_simulated(const std::vector<SessionSettings>& group,
                                                         const StrategyOptions& options,
                                                         const SimulatedTableSettings& settings, Wheel& wheel,
                                                         Checkpoint& checkpoint)
{
    using namespace simulated_session_detail;
    try {
        if (std::all_of(group.begin(), group.end(), cents_may_hold)) {
            try {
                return play_in<Cents>(group, options, settings, wheel, checkpoint);
            } catch (const CentsOutOfRange&) {
                wheel.restart();
            }
        }
        return play_in<double>(group, options, settings, wheel, checkpoint);
    } catch (const SessionCut&) {
        return std::nullopt;  // stopped: the only cut that leaves play_in
    }
}

// One session of `money`: a group of one.
template <class Wheel>
std::optional<SessionResult> play_simulated(const SessionSettings& money, const StrategyOptions& options,
                                            const SimulatedTableSettings& settings, Wheel& wheel,
                                            Checkpoint& checkpoint)
{
    const auto played = play_simulated(std::vector<SessionSettings>{money}, options, settings, wheel, checkpoint);
    return played ? std::optional<SessionResult>(played->front()) : std::nullopt;
}

}  // namespace deep_harbor
