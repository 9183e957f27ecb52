// A scripted table for driving the session core without Python: it stands in for everything a
// session plays against (table, clock, records, live chart), records every call under the host's
// own names, plays a given sequence of spins, and keeps its own ledger of the chips on the table,
// so that tests can check the session's accounting against what was really bet and paid.
#pragma once

#include "strategy/roulette/wheel.h"
#include "strategy/session/live_session.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace deep_harbor::testing {

inline std::int64_t to_cents(double amount)
{
    return std::llround(amount * 100.0);
}

class ScriptedTable : public SessionTable, public Clock, public SessionRecords, public LiveChart {
public:
    // --- script -------------------------------------------------------------------------
    std::deque<std::int64_t> spins;   // results to come, in order
    std::vector<std::int64_t> history;  // results already shown by the table, oldest first
    int light_answers = 0;              // is_light answers true this many times
    int close_waits = 0;                // bet_time_closed answers false this many times per window
    int late_next_windows = 0;          // can_I_bet answers false this many times after a close
    std::optional<std::vector<double>> chips = std::vector<double>{0.1, 1.0, 5.0};
    bool old_way = false;               // the optimiser answers "Old way"
    std::vector<PlacementStep> fixed_plan;  // when set, the optimiser's plan (chips index `rack`)
    std::vector<double> rack{0.1, 0.2, 0.5, 1.0};
    double clock = 1000.0;

    // --- what happened -----------------------------------------------------------------
    std::vector<std::string> calls;
    std::int64_t ledger_cents = 0;      // paid out minus staked, by the table's own count
    std::int64_t real_staked_cents = 0;        // on numbers
    std::int64_t keep_alive_staked_cents = 0;  // on red and the double streets
    std::int64_t paid_cents = 0;
    std::vector<std::pair<std::int64_t, double>> chart_points;
    std::optional<SessionReport> saved;
    std::optional<SessionReport> mailed;
    std::int64_t formatted_seconds = -1;
    std::vector<double> sleeps;

    // Everything the session plays against, this table; with or without the live chart.
    SessionPorts ports(bool live_chart = false) { return {*this, *this, *this, live_chart ? this : nullptr}; }

    std::vector<std::string> calls_named(const std::string& prefix) const
    {
        std::vector<std::string> found;
        for (const std::string& call : calls) {
            if (call.rfind(prefix, 0) == 0) {
                found.push_back(call);
            }
        }
        return found;
    }

    // --- BettingTable ------------------------------------------------------------------
    std::optional<std::vector<PlacementStep>> placement_plan(double amount) override
    {
        log("optimize_bet_placement", amount);
        if (old_way) {
            return std::nullopt;
        }
        if (!fixed_plan.empty()) {
            answer_chips_ = rack;
            return fixed_plan;
        }
        answer_chips_ = {amount};
        return std::vector<PlacementStep>{{ChipRef{0}, 0}};
    }

    const std::vector<ChipCount>& chip_combination(double amount) override
    {
        log("find_best_combination", amount);
        answer_chips_ = {amount};
        return one_chip_;
    }

    void select_chip(ChipRef chip, double balance, double initial_balance) override
    {
        selected_cents_ = to_cents(answer_chips_.at(chip));
        log("click_at_base_unit", answer_chips_.at(chip), balance, initial_balance);
    }

    void click_wheel(int center) override
    {
        log("click_on_the_wheel", center);
        for (const Slice& slice : SLICES) {
            if (slice.center == center) {
                for (const int number : slice.nums) {
                    add_bet("n" + std::to_string(number), selected_cents_);
                }
                return;
            }
        }
        throw std::logic_error("no slice is centred on " + std::to_string(center));
    }

    void press_double(double initial_balance) override
    {
        log("click_at_double", initial_balance);
        for (auto& [spot, cents] : bets_) {
            ledger_cents_staked(spot, cents);
            cents *= 2;
        }
    }

    void click_red() override
    {
        log("click_on_red");
        add_bet("red", selected_cents_);
    }

    void click_double_street(int double_street) override
    {
        log("click_on_six", double_street);
        add_bet("ds" + std::to_string(double_street), selected_cents_);
    }

    void sleep(double seconds) override
    {
        log("sleep", seconds);
        sleeps.push_back(seconds);
        clock += seconds;
    }

    // --- SessionTable ------------------------------------------------------------------
    bool loading() override
    {
        log("is_light");
        return light_answers-- > 0;
    }
    void mute() override { log("mute"); }
    void speak_message() override { log("speak_message"); }
    void set_slice_section() override { log("adjust_length_section"); }

    bool window_closed() override
    {
        log("bet_time_closed");
        if (window_open_) {
            if (close_waits_left_ < 0) {
                close_waits_left_ = close_waits;
            }
            if (close_waits_left_ > 0) {
                --close_waits_left_;
                return false;
            }
            spin_the_wheel();
        }
        return true;
    }

    bool window_open() override
    {
        log("can_I_bet");
        if (!window_open_ && late_left_-- <= 0) {
            window_open_ = true;
            close_waits_left_ = -1;
        }
        return window_open_;
    }

    std::int64_t recent_result(std::int64_t i) override
    {
        log("result_check", i);
        const auto size = static_cast<std::int64_t>(history.size());
        return i >= 1 && i <= size ? history[static_cast<std::size_t>(size - i)] : -1;
    }

    std::int64_t spin_result() override { return recent_result(1); }

    std::optional<std::vector<double>> chip_values() override
    {
        log("get_base_units");
        return chips;
    }

    // --- Clock ---------------------------------------------------------------------------
    double now() override { return clock; }

    // --- SessionRecords ------------------------------------------------------------------
    void add_balance_point(std::int64_t results_read, double balance) override
    {
        chart_points.emplace_back(results_read, balance);
    }

    void record(const SessionReport& report) override
    {
        log("format_time", report.duration_seconds);
        formatted_seconds = report.duration_seconds;
        log("take_end_date");
        log("save_balances");
        log("save_data");
        saved = report;
        log("send_email");
        mailed = report;
    }

    // --- LiveChart -----------------------------------------------------------------------
    void open(double initial_balance) override { log("open_chart", initial_balance); }
    void update(double coming_stake) override { log("update_chart", coming_stake); }
    void run() override { log("run_chart"); }

private:
    template <class... Values>
    void log(const std::string& name, const Values&... values)
    {
        std::ostringstream call;
        call << name;
        ((call << ' ' << values), ...);
        calls.push_back(call.str());
    }

    void add_bet(const std::string& spot, std::int64_t cents)
    {
        bets_[spot] += cents;
        ledger_cents_staked(spot, cents);
    }

    void ledger_cents_staked(const std::string& spot, std::int64_t cents)
    {
        ledger_cents -= cents;
        (spot.front() == 'n' ? real_staked_cents : keep_alive_staked_cents) += cents;
    }

    void spin_the_wheel()
    {
        if (spins.empty()) {
            throw std::runtime_error("the scripted table has no spins left");
        }
        const std::int64_t result = spins.front();
        spins.pop_front();
        history.push_back(result);
        paid_cents += payout_cents(result);
        ledger_cents += payout_cents(result);
        bets_.clear();
        window_open_ = false;
        late_left_ = late_next_windows;
    }

    std::int64_t payout_cents(std::int64_t result) const
    {
        static const std::vector<int> red{1, 3, 5, 7, 9, 12, 14, 16, 18, 19, 21, 23, 25, 27, 30, 32, 34, 36};
        std::int64_t paid = 0;
        for (const auto& [spot, cents] : bets_) {
            if (spot == "n" + std::to_string(result)) {
                paid += 36 * cents;
            } else if (spot == "red" && std::find(red.begin(), red.end(), result) != red.end()) {
                paid += 2 * cents;
            } else if (spot.rfind("ds", 0) == 0 && result >= 1 && result <= 36 &&
                       (result - 1) / 6 * 2 + 1 == std::stoll(spot.substr(2))) {
                paid += 6 * cents;
            }
        }
        return paid;
    }

    std::vector<double> answer_chips_;
    const std::vector<ChipCount> one_chip_{{ChipRef{0}, 1}};
    std::int64_t selected_cents_ = 0;
    std::map<std::string, std::int64_t> bets_;
    bool window_open_ = true;
    int close_waits_left_ = -1;  // set from close_waits at the window's first close test
    int late_left_ = 0;
};

}  // namespace deep_harbor::testing
