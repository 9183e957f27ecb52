// The table of a backtest: a single-zero wheel (random or recorded), a chip rack, and an ideal host
// that opens one betting window per spin and shows each result once, with nothing to wait for.
// It plays every role a session plays against (table, clock, records), so the session is played by
// the live driver and betting code themselves, and keeps a ledger of its own of every chip staked
// and paid, from which it measures what a backtest reports about the session. As a real table does,
// it holds the player to the player's cash (the starting balance and the ledger): a chip or a press
// of the double button that the player cannot pay for is refused, and the session ends there.
//
// With no host behind it (kPlaysWithoutHost, session_ports.h), it takes keep-alive bets directly and
// plays the windows in which the driver has no slice in play or armed in one loop of its own: the
// spins without a bet, which can change nothing but the miss counts, at once, and the windows with a
// keep-alive bet through the driver.
#pragma once

#include "strategy/always_inline.h"
#include "strategy/backtest/session_cut.h"
#include "strategy/backtest/session_result.h"
#include "strategy/backtest/wheels.h"
#include "strategy/estimators/parallel_runs.h"
#include "strategy/options/strategy_options.h"
#include "strategy/ports/clock.h"
#include "strategy/ports/session_records.h"
#include "strategy/ports/session_table.h"
#include "strategy/roulette/cents.h"
#include "strategy/roulette/drawdown.h"
#include "strategy/roulette/wheel.h"
#include "strategy/session/session_ports.h"
#include "strategy/session/slice_trigger.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace deep_harbor {

// What a simulated table is like, beyond its wheel.
struct SimulatedTableSettings {
    // The chip values the table offers; none makes a session fall back to its base unit as its
    // minimum chip, as a live session does when the host names no chips.
    std::optional<std::vector<double>> chips;
    double spin_cycle_seconds;  // table time from one spin to the next
    std::int64_t spin_cap;      // the most spins a session may watch before it counts as unfinished
};

// Once every this many spins a simulated table checks in with its checkpoint, so that even a long
// session stops within a fraction of a second once the backtest is being stopped.
inline constexpr std::int64_t kSpinsPerCheckIn = 4096;

// The spins of a session of `spins` that its table has not reported at its check-ins, counted as
// one at least, so that sessions without a spin count as work too.
inline std::uint64_t spins_not_checked_in(std::int64_t spins)
{
    return static_cast<std::uint64_t>(std::max<std::int64_t>(1, spins % kSpinsPerCheckIn));
}

// `Wheel` gives the results: RandomWheel or RecordedWheel (wheels.h). `Money`, the session's money:
// double or Cents (cents.h).
template <class Wheel, class Money>
class SimulatedTable final : public SessionTable, public Clock, public SessionRecords {
public:
    static constexpr bool kPlaysWithoutHost = true;

    // `initial_balance`: the session's starting balance, rounded to cents, which is the player's cash.
    SimulatedTable(Wheel& wheel, const SimulatedTableSettings& settings, Money initial_balance, Checkpoint& checkpoint)
        : wheel_(wheel),
          settings_(settings),
          checkpoint_(checkpoint),
          starting_cash_cents_(to_cents(initial_balance)),
          cash_cents_(starting_cash_cents_),
          next_stop_(std::min(settings.spin_cap, next_check_in_))
    {
    }

    PortsOf<SimulatedTable, SimulatedTable, SimulatedTable> ports() { return {*this, *this, *this, nullptr}; }

    // --- what the table measured ----------------------------------------------------------
    std::int64_t spins() const noexcept { return spins_; }
    std::int64_t ledger_cents() const noexcept { return cash_cents_ - starting_cash_cents_; }
    // The player's money off the table: the starting balance and the ledger.
    std::int64_t cash_cents() const noexcept { return cash_cents_; }
    // The session's record, once it has ended by a stop test.
    const std::optional<SessionReport>& report() const noexcept { return report_; }

    // What the table measured of a session that ends now, as `ending` with `final_cents`: its
    // deepest drawdown over the balance points, with the point `closing` with which a session that a
    // stop test ended closes; the most staked in one window; its real and keep-alive bets.
    SessionResult result(Ending ending, std::int64_t final_cents, std::optional<Money> closing = std::nullopt) const
    {
        DeepestDrawdown<Money> drawdown = drawdown_;
        if (closing) {
            drawdown.add(*closing);
        }
        return SessionResult{ending,
                             spins_,
                             final_cents,
                             to_cents(drawdown.amount()),
                             largest_stake_cents_,
                             real_bets_,
                             staked_cents_ - keep_alive_staked_cents_,
                             keep_alive_bets_,
                             keep_alive_staked_cents_,
                             keep_alive_staked_cents_ - keep_alive_paid_cents_,
                             0};
    }

    // --- BettingTable: the host's optimiser leaves the chips to chip_combination, which makes any
    // amount from one chip of that value ---------------------------------------------------
    std::optional<std::vector<PlacementStep>> placement_plan(double) override { return std::nullopt; }

    const std::vector<ChipCount>& chip_combination(double amount) override
    {
        offered_chip_cents_ = to_cents(amount);
        static const std::vector<ChipCount> one_chip{{ChipRef{0}, 1}};
        return one_chip;
    }

    void select_chip(ChipRef, double, double) override { selected_cents_ = offered_chip_cents_; }

    void click_wheel(int center) override
    {
        const std::int64_t taken = take_chips(kSliceSize, selected_cents_);
        slice_cents_[slice_centred_on(center)] += selected_cents_;
        if (taken > 0 && !real_bet_in_window_) {
            real_bet_in_window_ = true;
            ++real_bets_;
        }
        refuse_unless(taken == kSliceSize);
    }

    // Doubles every chip on the table, which stakes as much again.
    void press_double(double) override
    {
        refuse_unless(window_stake_cents_ <= cash_cents());
        keep_alive_staked_cents_ += keep_alive_on_table_cents();
        stake(window_stake_cents_);
        for (std::int64_t& cents : slice_cents_) {
            cents *= 2;
        }
        for (std::int64_t& cents : street_cents_) {
            cents *= 2;
        }
        red_cents_ *= 2;
    }

    void click_red() override { put_keep_alive_chip(red_cents_); }

    void click_double_street(int index) override
    {
        if (index < SIX_DS.front() || index > SIX_DS.back() || index % 2 == 0) {
            throw std::logic_error("no double street has the index " + std::to_string(index));
        }
        streets_in_window_ = true;
        put_keep_alive_chip(street_cents_[static_cast<std::size_t>(index / 2)]);
    }

    // The keep-alive bet without the chip interface: one chip of `chip_cents` on red, or one on each
    // double street in placing order, as place_dummy puts them.
    DEEP_HARBOR_ALWAYS_INLINE void place_keep_alive(DummyType type, std::int64_t chip_cents)
    {
        selected_cents_ = chip_cents;
        if (type == DummyType::red) {
            put_keep_alive_chip(red_cents_);
            return;
        }
        streets_in_window_ = true;
        for (std::int64_t& street : street_cents_) {
            put_keep_alive_chip(street);
        }
    }

    // --- SessionTable: always ready, one window per spin -----------------------------------
    bool loading() override { return false; }
    void mute() override {}
    void speak_message() override {}
    void set_slice_section() override {}

    DEEP_HARBOR_ALWAYS_INLINE bool window_closed() override
    {
        if (window_open_) {
            spin();
        }
        return true;
    }

    bool window_open() override
    {
        window_open_ = true;
        return true;
    }

    std::int64_t recent_result(std::int64_t i) override { return wheel_.recent(i); }
    std::int64_t spin_result() override { return wheel_.latest(); }
    std::optional<std::vector<double>> chip_values() override { return settings_.chips; }

    // How many of the latest results the table shows; those before them are unreadable.
    std::int64_t recent_results_shown() const { return wheel_.shown(); }

    // Plays the windows in which no slice is played or armed, which the driver found idle: `quiet`
    // windows without a bet, then one with a keep-alive bet, which `keep_alive_window` places and
    // settles (given the quiet spins before it and a function that spins the window; it answers
    // whether a stop test ended the session), then `every` - 1 quiet windows before the next one,
    // and so on; never one when `every` is 0. Counts every result into the trigger. Ends after the
    // spin at which a slice reaches the trigger, after a keep-alive window that ends the session,
    // and before the spin cap and before a check-in, whose spin the driver plays on its own.
    template <class KeepAliveWindow>
    DEEP_HARBOR_ALWAYS_INLINE IdleWindows pass_idle_windows(std::int64_t quiet, std::int64_t every,
                                                            SliceTrigger& trigger, KeepAliveWindow&& keep_alive_window)
    {
        IdleWindows run;
        if constexpr (!kPassesSpins<Wheel>) {
            return run;  // every window through the driver
        } else {
            SliceTrigger::IdleCount counts = trigger.idle_count();
            bool reached = false;
            const auto spin_window = [&]() DEEP_HARBOR_ALWAYS_INLINE_LAMBDA -> const PocketFacts& {
                const PocketFacts& facts = pocket_facts(spin());
                window_open_ = true;
                reached = counts.count(facts);
                return facts;
            };
            for (;;) {
                const std::int64_t most = std::min(quiet, next_stop_ - spins_);
                const std::int64_t spins =
                    wheel_.spin_until(most, [&](std::int64_t r) { return counts.count(pocket_facts(r)); });
                spins_ += spins;
                run.windows_played += spins;
                run.quiet_spins_since_bet += spins;
                if (counts.reached()) {
                    run.ending = IdleWindows::triggered;
                    break;
                }
                if (spins < quiet) {
                    break;  // the spin cap or a check-in comes first
                }
                const bool ended = keep_alive_window(run.quiet_spins_since_bet, spin_window);
                ++run.windows_played;
                run.quiet_spins_since_bet = 0;
                if (ended || reached) {
                    run.ending = ended ? IdleWindows::session_ended : IdleWindows::triggered;
                    break;
                }
                quiet = every - 1;
            }
            trigger.count_idle(counts);
            return run;
        }
    }

    // --- Clock: table time, spins times the spin cycle; waiting takes none ----------------
    double now() override { return static_cast<double>(spins_) * settings_.spin_cycle_seconds; }
    void sleep(double) override {}

    // --- SessionRecords ---------------------------------------------------------------------
    void add_balance_point(std::int64_t, double balance) override { drawdown_.add(money_from<Money>(balance)); }
    // The driver's own balance, in cents.
    DEEP_HARBOR_ALWAYS_INLINE void add_balance_point(std::int64_t, Cents balance) { drawdown_.add(balance); }

    void record(const SessionReport& report) override { report_ = report; }

private:
    // Chips below this value cannot overflow when a slice's worth of them is added up.
    static constexpr std::int64_t kLargestSummedChip = std::int64_t{1} << 58;

    static std::size_t slice_centred_on(int center)
    {
        for (std::size_t k = 0; k < SLICES.size(); ++k) {
            if (SLICES[k].center == center) {
                return k;
            }
        }
        throw std::logic_error("no slice is centred on " + std::to_string(center));
    }

    // Takes up to `chips` chips of `chip_cents` each from the player, one at a time, until one that
    // the player cannot pay for; gives how many it took.
    DEEP_HARBOR_ALWAYS_INLINE std::int64_t take_chips(std::int64_t chips, std::int64_t chip_cents)
    {
        const std::int64_t cash = cash_cents();
        if (chip_cents < kLargestSummedChip && chips * chip_cents <= cash) {
            stake(chips * chip_cents);
            return chips;
        }
        std::int64_t taken = 0;
        for (std::int64_t left = cash; taken < chips && chip_cents <= left; ++taken) {
            stake(chip_cents);
            left -= chip_cents;
        }
        return taken;
    }

    // A stake the player could not pay for ends the session, with the chips taken before it on the table.
    static void refuse_unless(bool paid)
    {
        if (!paid) {
            throw SessionCut{SessionCut::Reason::refused};
        }
    }

    DEEP_HARBOR_ALWAYS_INLINE void put_keep_alive_chip(std::int64_t& spot)
    {
        refuse_unless(selected_cents_ <= cash_cents_);
        stake(selected_cents_);
        spot += selected_cents_;
        keep_alive_staked_cents_ += selected_cents_;
        if (!keep_alive_in_window_) {
            keep_alive_in_window_ = true;
            ++keep_alive_bets_;
        }
    }

    DEEP_HARBOR_ALWAYS_INLINE void stake(std::int64_t cents)
    {
        staked_cents_ += cents;
        cash_cents_ -= cents;
        window_stake_cents_ += cents;
        largest_stake_cents_ = std::max(largest_stake_cents_, window_stake_cents_);
    }

    std::int64_t keep_alive_on_table_cents() const
    {
        std::int64_t cents = red_cents_;
        for (const std::int64_t street : street_cents_) {
            cents += street;
        }
        return cents;
    }

    // Spins the wheel and settles the window's bets; gives the result.
    DEEP_HARBOR_ALWAYS_INLINE std::int64_t spin()
    {
        if (spins_ == next_stop_) {
            stop_or_check_in();
        }
        const std::int64_t result = wheel_.next();
        ++spins_;
        window_open_ = false;
        if (real_bet_in_window_ || keep_alive_in_window_) {
            settle(pocket_facts(result));
        }
        return result;
    }

    // At the spin cap, the session is cut; at a check-in, it goes on unless the backtest is being stopped.
    void stop_or_check_in()
    {
        if (spins_ == settings_.spin_cap) {
            throw SessionCut{SessionCut::Reason::spin_cap};
        }
        next_check_in_ += kSpinsPerCheckIn;
        next_stop_ = std::min(settings_.spin_cap, next_check_in_);
        if (!checkpoint_.keep_going(kSpinsPerCheckIn)) {
            throw SessionCut{SessionCut::Reason::stopped};
        }
    }

    // Pays the chips on the table for a result with `facts` and clears it.
    DEEP_HARBOR_ALWAYS_INLINE void settle(const PocketFacts& facts)
    {
        std::int64_t paid = 0;
        if (real_bet_in_window_) {
            for (std::size_t k = 0; k < slice_cents_.size(); ++k) {
                if (((facts.missed_slices >> (8 * k)) & 1u) == 0) {
                    paid += kStraightUpReturn * slice_cents_[k];
                }
                slice_cents_[k] = 0;
            }
            real_bet_in_window_ = false;
        }
        if (keep_alive_in_window_) {
            // Red wins half the time, past any guess: a product, not a branch.
            std::int64_t keep_alive_paid = 2 * red_cents_ * static_cast<std::int64_t>(facts.red);
            red_cents_ = 0;
            if (streets_in_window_) {
                if (facts.double_street >= 0) {
                    keep_alive_paid += 6 * street_cents_[static_cast<std::size_t>(facts.double_street)];
                }
                street_cents_ = {};
                streets_in_window_ = false;
            }
            keep_alive_paid_cents_ += keep_alive_paid;
            paid += keep_alive_paid;
            keep_alive_in_window_ = false;
        }
        cash_cents_ += paid;
        window_stake_cents_ = 0;
    }

    Wheel& wheel_;
    const SimulatedTableSettings& settings_;
    Checkpoint& checkpoint_;
    const std::int64_t starting_cash_cents_;  // the player's cash before the session
    std::int64_t cash_cents_;                 // and now
    bool window_open_ = true;
    std::int64_t spins_ = 0;
    std::int64_t next_check_in_ = kSpinsPerCheckIn - 1;  // before the spin after this many
    std::int64_t next_stop_;                              // the spin cap or the next check-in, the sooner

    // The chips on the table in the open window, per pocket of each slice, on red and on each street.
    std::int64_t offered_chip_cents_ = 0;
    std::int64_t selected_cents_ = 0;
    std::array<std::int64_t, kSliceCount> slice_cents_{};
    std::int64_t red_cents_ = 0;
    std::array<std::int64_t, SIX_DS.size()> street_cents_{};
    std::int64_t window_stake_cents_ = 0;
    bool real_bet_in_window_ = false;
    bool keep_alive_in_window_ = false;
    bool streets_in_window_ = false;  // chips may lie on the double streets

    std::int64_t staked_cents_ = 0;
    std::int64_t keep_alive_staked_cents_ = 0;
    std::int64_t keep_alive_paid_cents_ = 0;
    std::int64_t largest_stake_cents_ = 0;
    std::int64_t real_bets_ = 0;
    std::int64_t keep_alive_bets_ = 0;
    DeepestDrawdown<Money> drawdown_;
    std::optional<SessionReport> report_;
};

}  // namespace deep_harbor
