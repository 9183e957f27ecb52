// What a live session needs of the host: the table, the live chart and the session records.
// The module implements it over the host's modules; tests implement it with scripted answers.
#pragma once

#include "strategy/betting/betting_table.h"
#include "strategy/session/session_limits.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace deep_harbor {

// What the records and the report of a finished session hold beyond the host's own values.
struct SessionReport {
    Outcome outcome;
    double initial_balance;  // rounded at set-up
    double goal;             // rounded at set-up
    double balance;          // final
};

class SessionHost : public BettingTable {
public:
    virtual bool is_light() = 0;
    virtual void mute() = 0;
    virtual void speak_message() = 0;
    // Sets the wheel section to the 19 numbers of a slice; the host's errors here do not matter.
    virtual void adjust_length_section() = 0;
    virtual bool bet_time_closed() = 0;
    virtual bool can_I_bet() = 0;
    // The i-th latest result (1 = latest) as a whole number, or -1 when it is unreadable.
    virtual std::int64_t result_check(std::int64_t i) = 0;
    // The result of the spin that just ended: from the table, or typed in by the user while the
    // module's test flag is set.
    virtual std::int64_t read_spin_result() = 0;
    // The table's chip values; none when the host failed or answered nothing, or a value is no number.
    virtual std::optional<std::vector<double>> chip_values() = 0;
    virtual double wall_clock() = 0;

    // A chart point: the number of results read before it, and the balance.
    virtual void add_chart_point(std::int64_t results_read, double balance) = 0;
    // The live chart, only for sessions that show one: its window with the starting point,
    // a redraw of all points with the stake of the coming spin, and its final run.
    virtual void open_chart(double initial_balance) = 0;
    virtual void update_chart(double coming_stake) = 0;
    virtual void run_chart() = 0;

    // The close, in this order: duration, end date, chart points, record, report.
    virtual void format_time(std::int64_t seconds) = 0;
    virtual void take_end_date() = 0;
    virtual void save_balances() = 0;
    virtual void save_data(const SessionReport& report) = 0;
    virtual void send_email(const SessionReport& report) = 0;
};

}  // namespace deep_harbor
