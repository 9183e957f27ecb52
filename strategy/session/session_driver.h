// The session driver: set-up, the spin loop and the close, written once for every kind of port.
// The live session instantiates it with the port interfaces and money in doubles rounded to cents
// (live_session.cpp); a simulation with its own final types, whose calls the compiler then makes
// directly and inlines, and money in whole cents where they hold it (cents.h). A simulated table
// (kPlaysWithoutHost, session_ports.h) also takes keep-alive bets directly and plays in one loop of
// its own the windows in which no slice is played or armed; the decisions stay the driver's.
// The stop tests are the session's limits (session_limits.h), or a simulation's that plays the
// sessions of several goals and loss limits as one (limit_group.h): the driver asks them at the
// same moments either way.
#pragma once

#include "strategy/always_inline.h"
#include "strategy/betting/dummy_bets.h"
#include "strategy/betting/minimum_chip.h"
#include "strategy/betting/per_number_unit.h"
#include "strategy/betting/slice_amounts.h"
#include "strategy/betting/slice_placement.h"
#include "strategy/options/strategy_options.h"
#include "strategy/roulette/cents.h"
#include "strategy/roulette/money.h"
#include "strategy/roulette/wheel.h"
#include "strategy/session/session_limits.h"
#include "strategy/session/session_ports.h"
#include "strategy/session/session_settings.h"
#include "strategy/session/session_summary.h"
#include "strategy/session/slice_trigger.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace deep_harbor {
namespace session_detail {

inline constexpr double kBetweenSpokenMessages = 7.0;
inline constexpr double kAfterWindowCloses = 0.2;

inline std::int64_t whole_seconds(double seconds)
{
    constexpr double kLimit = 9.2e18;  // within std::int64_t
    if (!(std::fabs(seconds) < kLimit)) {
        return seconds > 0 ? std::numeric_limits<std::int64_t>::max() : 0;
    }
    return static_cast<std::int64_t>(std::trunc(seconds));
}

// `Money` is double or Cents; `Stops`, SessionLimits<Money> or a LimitGroup of that money.
template <class SessionTable, class Clock, class SessionRecords, class Money, class Stops>
class SessionDriver {
public:
    SessionDriver(const SessionSettings& settings, const StrategyOptions& options,
                  const PortsOf<SessionTable, Clock, SessionRecords>& ports, Stops& stops)
        : settings_(settings),
          options_(options),
          table_(ports.table),
          clock_(ports.clock),
          records_(ports.records),
          chart_(ports.chart),
          trigger_(options.mode, options.n, options.progression.size()),
          amounts_(rounded_limits(settings)),
          stops_(stops),
          dummy_every_(options.dummy_every),
          dummy_type_(options.dummy_type)
    {
    }

    SessionSummary run()
    {
        set_up();
        while (!play_pass()) {
        }
        return close();
    }

private:
    static constexpr bool kSimulated = kPlaysWithoutHost<SessionTable>;

    void set_up()
    {
        wait_while_table_is_light();
        table_.set_slice_section();
        start_time_ = clock_.now();
        balance_ = money_from<Money>(amounts_.initial_balance);
        if (chart_ != nullptr) {
            chart_->open(amounts_.initial_balance);
        }
        read_seed_results();
        const Money min_chip = money_from<Money>(minimum_chip(table_.chip_values(), settings_.base_unit));
        const Money base_unit = money_from<Money>(settings_.base_unit);
        unit_ = {base_unit, base_unit, min_chip, options_.increment, balance_};
        dummy_ = dummy_amounts(dummy_type_, min_chip);
    }

    void wait_while_table_is_light()
    {
        bool mute_called = false;
        bool message_told = false;
        while (table_.loading()) {
            if (!mute_called) {
                table_.mute();
                mute_called = true;
            }
            if (!message_told) {
                table_.speak_message();
                clock_.sleep(kBetweenSpokenMessages);
                table_.speak_message();
                message_told = true;
            }
        }
    }

    // Counts the table's latest results into the trigger as they are read, oldest first; the
    // result of a window that is already closed is added unless it repeats the last one read.
    void read_seed_results()
    {
        std::optional<std::int64_t> last;
        auto count = [&](std::int64_t result) {
            trigger_.count_seed_result(result);
            last = result;
        };
        if (options_.seed_spins > 0 && table_.window_closed()) {
            clock_.sleep(kAfterWindowCloses);
            if (table_.window_open()) {
                // A simulated table says how many results it shows: the rest are unreadable, which
                // counts nothing. The host is asked for each one.
                std::int64_t oldest = options_.seed_spins;
                if constexpr (kSimulated) {
                    oldest = std::min(oldest, table_.recent_results_shown());
                }
                for (std::int64_t i = oldest; i >= 1; --i) {
                    count(table_.recent_result(i));
                }
            }
        }
        if (table_.window_closed()) {
            clock_.sleep(kAfterWindowCloses);
            if (table_.window_open()) {
                const std::int64_t latest = table_.recent_result(1);
                if (last != latest) {
                    count(latest);
                }
            }
        }
    }

    // One pass of the spin loop; true when a stop test ends the session.
    bool play_pass()
    {
        trigger_.top_of_pass();
        if constexpr (kSimulated) {
            if (const std::optional<bool> stop = play_idle_windows()) {
                return *stop;
            }
        }
        const auto active = trigger_.active_slice();
        Money total_bet_this_spin{};
        if (active) {
            const std::size_t step = std::min(trigger_.prog_idx(), options_.progression.size() - 1);
            per_number_amt_ = per_number_amount(unit_.current_per_number_unit, options_.progression[step]);
            total_bet_this_spin = slice_stake(per_number_amt_);
        }
        if (total_bet_this_spin > Money{} && stops_.stop_before_bet(balance_, total_bet_this_spin)) {
            return true;
        }
        return play_window(active, total_bet_this_spin);
    }

    // The pass's betting window, with its real bet when a slice is played, else its keep-alive bet
    // when one is due, then its stop test: true when it ends the session.
    DEEP_HARBOR_ALWAYS_INLINE bool play_window(std::optional<std::size_t> active, Money total_bet_this_spin)
    {
        if (table_.window_open()) {
            bet_in_open_window(active, total_bet_this_spin);
            await_result_of_this_window();
            settle_spin();
        } else {
            placed_real_bet_ = false;
            if (table_.window_closed()) {
                clock_.sleep(kAfterWindowCloses);
                if (table_.window_open()) {
                    settle_spin();
                }
            }
        }
        return stops_.stop_after_pass(balance_);
    }

    // On a simulated table, the passes in which no slice is played or armed, one after another,
    // played by the table in one loop: the spins between keep-alive bets, in which nothing but the
    // miss counts can change, at once; and each window with a keep-alive bet, whose bet the driver
    // places and settles here as play_window would, without the waiting that such a table never
    // asks for. The table counts every result into the trigger. They go on while the trigger stays
    // idle and no stop test ends the session. None (nullopt) when no pass was played here: the
    // pass goes on as usual; else whether a stop test ended the session.
    // The passed windows' balance points are left to the next window's, of the same balance: a
    // simulated table measures the points' falls, which repeating a point does not change.
    std::optional<bool> play_idle_windows()
    {
        // The session's first pass plays its window as usual: no stop test has passed its balance
        // yet. Every later one starts from a balance that its predecessor's stop test passed.
        if (!trigger_.idle() || spin_ == 1) {
            return std::nullopt;
        }
        const std::int64_t quiet = dummy_every_ > 0 ? dummy_every_ - 1 - spins_since_dummy_
                                                     : std::numeric_limits<std::int64_t>::max();
        // A window with a keep-alive bet after `quiet_spins`; `spin` spins it. True when a stop
        // test ends the session.
        const auto keep_alive_window = [this](std::int64_t quiet_spins, auto&& spin) DEEP_HARBOR_ALWAYS_INLINE_LAMBDA {
            spin_ += quiet_spins;
            records_.add_balance_point(spin_ - 1, balance_);
            placed_real_bet_ = false;
            spins_since_dummy_ = 0;
            place_keep_alive();
            const PocketFacts& result = spin();
            ++spin_;
            const Money prev_peak = unit_.last_peak;
            settle_keep_alive(result);
            unit_.maybe_reset_per_number_on_profit(prev_peak, balance_);
            return stops_.stop_after_pass(balance_);
        };
        const IdleWindows run = table_.pass_idle_windows(quiet, dummy_every_, trigger_, keep_alive_window);
        // Each keep-alive window set the count of windows since one back to 0.
        spin_ += run.quiet_spins_since_bet;
        spins_since_dummy_ += run.quiet_spins_since_bet;
        if (run.windows_played == 0) {
            return std::nullopt;  // the table plays its next spin on its own
        }
        if (run.ending == IdleWindows::session_ended) {
            return true;
        }
        trigger_.top_of_pass();
        return false;
    }

    DEEP_HARBOR_ALWAYS_INLINE void bet_in_open_window(std::optional<std::size_t> active, Money total_bet_this_spin)
    {
        records_.add_balance_point(spin_ - 1, balance_);
        if (chart_ != nullptr) {
            chart_->update(amount_of(total_bet_this_spin));
        }
        placed_real_bet_ = active && total_bet_this_spin > Money{};
        if (placed_real_bet_) {
            place_slice_per_number_optimized(table_, clock_, bet_context(), SLICES[*active].center,
                                             amount_of(per_number_amt_));
            balance_ = round_money(balance_ - total_bet_this_spin);
            spins_since_dummy_ = 0;
        } else if (dummy_due()) {
            place_keep_alive();
        }
    }

    DEEP_HARBOR_ALWAYS_INLINE void place_keep_alive()
    {
        if constexpr (kSimulated) {
            table_.place_keep_alive(dummy_type_, to_cents(unit_.min_chip));
        } else {
            place_dummy(table_, clock_, bet_context(), dummy_type_, amount_of(unit_.min_chip));
        }
        balance_ = round_money(balance_ - dummy_.stake);
        dummy_on_table_ = true;
    }

    DEEP_HARBOR_ALWAYS_INLINE bool dummy_due()
    {
        if (dummy_every_ <= 0) {
            return false;
        }
        if (++spins_since_dummy_ < dummy_every_) {
            return false;
        }
        spins_since_dummy_ = 0;
        return true;
    }

    // Whatever was bet in an open window is settled by that window's own spin: wait for the
    // window to close, then for the next one to open, before reading the result.
    DEEP_HARBOR_ALWAYS_INLINE void await_result_of_this_window()
    {
        while (!table_.window_closed()) {
        }
        do {
            clock_.sleep(kAfterWindowCloses);
        } while (!table_.window_open());
    }

    DEEP_HARBOR_ALWAYS_INLINE void settle_spin() { settle_result(pocket_facts(table_.spin_result())); }

    DEEP_HARBOR_ALWAYS_INLINE void settle_result(const PocketFacts& result)
    {
        ++spin_;
        const Money prev_peak = unit_.last_peak;
        if (dummy_on_table_) {
            settle_keep_alive(result);
        }
        const SliceTrigger::Settlement settlement = trigger_.settle(result, placed_real_bet_);
        if (settlement.hit) {
            balance_ = round_money(balance_ + slice_return(per_number_amt_));
        }
        if (settlement.progression_failed) {
            unit_.maybe_increment_after_fail();
        }
        unit_.maybe_reset_per_number_on_profit(prev_peak, balance_);
    }

    // Pays the keep-alive bet on the table for `result`.
    DEEP_HARBOR_ALWAYS_INLINE void settle_keep_alive(const PocketFacts& result)
    {
        // The payout times 1 or 0, not a branch that the result's colour, past any guess, would
        // mislead; adding nothing to a rounded balance leaves it as it is.
        if (dummy_.payout > Money{}) {
            const auto wins = static_cast<std::int64_t>(dummy_wins(result, dummy_type_));
            balance_ = round_money(balance_ + times(dummy_.payout, wins));
        }
        dummy_on_table_ = false;
    }

    SessionSummary close()
    {
        records_.add_balance_point(spin_ - 1, balance_);
        if (chart_ != nullptr) {
            chart_->update(0.0);
        }
        const Outcome outcome = session_outcome(stops_, balance_);
        records_.record({outcome, amounts_.initial_balance, amounts_.goal, amount_of(balance_),
                         whole_seconds(clock_.now() - start_time_)});
        if (chart_ != nullptr) {
            chart_->run();
        }
        return {outcome, amount_of(balance_), spin_ - 1};
    }

    BetContext bet_context() const
    {
        return {amount_of(balance_), amounts_.initial_balance, settings_.slow_double_button};
    }

    const SessionSettings& settings_;
    const StrategyOptions& options_;
    SessionTable& table_;
    Clock& clock_;
    SessionRecords& records_;
    LiveChart* chart_;
    SliceTrigger trigger_;
    const SessionLimits<double> amounts_;  // the limits as the session reports them
    Stops& stops_;
    Money balance_{};
    PerNumberUnit<Money> unit_{};
    double start_time_ = 0.0;
    std::int64_t spin_ = 1;  // one more than the results read so far
    Money per_number_amt_{};
    bool placed_real_bet_ = false;
    std::int64_t spins_since_dummy_ = 0;
    // The keep-alive options, read on most spins, kept beside the session's own state.
    const std::int64_t dummy_every_;
    const DummyType dummy_type_;
    DummyAmounts<Money> dummy_{};
    bool dummy_on_table_ = false;  // the keep-alive bet of the window being settled
};

}  // namespace session_detail

// Plays a session whose progression check_every_step_bets has passed, until one of `stops`' tests
// ends it, then records it. `Money`: double, as a live session holds it, or Cents, which throws
// CentsOutOfRange where cents cannot hold the session's money as the doubles do.
template <class Money, class SessionTable, class Clock, class SessionRecords, class Stops>
SessionSummary play_session(const SessionSettings& settings, const StrategyOptions& options,
                            const PortsOf<SessionTable, Clock, SessionRecords>& ports, Stops& stops)
{
    return session_detail::SessionDriver<SessionTable, Clock, SessionRecords, Money, Stops>(settings, options, ports,
                                                                                            stops)
        .run();
}

// As above, until the session's own limits stop it.
template <class Money = double, class SessionTable, class Clock, class SessionRecords>
SessionSummary play_session(const SessionSettings& settings, const StrategyOptions& options,
                            const PortsOf<SessionTable, Clock, SessionRecords>& ports)
{
    const SessionLimits<Money> limits(rounded_limits(settings));
    return play_session<Money>(settings, options, ports, limits);
}

}  // namespace deep_harbor
