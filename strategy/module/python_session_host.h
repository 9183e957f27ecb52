// A live session's host: the host's automation module `Spin_Pilot`, its chart module
// `Trend_Plot` and the module's facilities, called with the table settings of the run.
#pragma once

#include "capi/name_cache.h"
#include "capi/py_ref.h"
#include "strategy/session/session_host.h"

#include <vector>

namespace deep_harbor::module {

// The host's own values of a run, passed back to it unchanged.
struct HostValues {
    capi::PyRef casino;
    capi::PyRef table;
    capi::PyRef currency;
    capi::PyRef base_unit;  // as received, for the record and the report
    capi::PyRef to_addr;
    capi::PyRef version;
};

class PythonSessionHost final : public SessionHost {
public:
    PythonSessionHost(PyObject* module, HostValues values);

    std::optional<std::vector<PlacementStep>> optimize_bet_placement(double amount) override;
    std::vector<ChipCount> find_best_combination(double amount) override;
    void click_at_base_unit(ChipRef chip, double balance, double initial_balance) override;
    void click_on_the_wheel(int center) override;
    void click_at_double(double initial_balance) override;
    void click_on_red() override;
    void click_on_six(int double_street) override;
    void sleep(double seconds) override;

    bool is_light() override;
    void mute() override;
    void speak_message() override;
    void adjust_length_section() override;
    bool bet_time_closed() override;
    bool can_I_bet() override;
    std::int64_t result_check(std::int64_t i) override;
    std::int64_t read_spin_result() override;
    std::optional<std::vector<double>> chip_values() override;
    double wall_clock() override;

    void add_chart_point(std::int64_t results_read, double balance) override;
    void open_chart(double initial_balance) override;
    void update_chart(double coming_stake) override;
    void run_chart() override;

    void format_time(std::int64_t seconds) override;
    void take_end_date() override;
    void save_balances() override;
    void save_data(const SessionReport& report) override;
    void send_email(const SessionReport& report) override;

private:
    template <class... Args>
    capi::PyRef call_spin_pilot(const char* operation, const Args&... args);
    template <class... Args>
    capi::PyRef call_facility(const char* facility, const char* operation, const Args&... args);
    template <class... Args>
    capi::PyRef call_chart(const char* operation, const Args&... args);
    ChipRef keep_chip(capi::PyRef chip);
    std::int64_t typed_result();

    PyObject* module_;  // borrowed: the module outlives the call that runs the session
    capi::NameCache names_;
    HostValues values_;
    capi::PyRef spins_;     // chart x values, the same list object for every chart call
    capi::PyRef balances_;  // chart balances, likewise
    capi::PyRef trend_plot_;
    capi::PyRef total_time_;
    capi::PyRef formatted_date_;
    std::vector<capi::PyRef> chips_;  // the chips of the host's latest answer
};

}  // namespace deep_harbor::module
