#include "strategy_module/python_session_ports.h"

#include "option_values/whole_numbers.h"
#include "strategy/roulette/wheel.h"

#include <stdexcept>
#include <string>

namespace deep_harbor::module {
namespace {

constexpr char kLabel[] = "Reze Ziraze";
constexpr char kChartTitle[] = "Live Stats";
constexpr char kChartIcon[] = "assets/Spin_Pilot_logo.ico";
constexpr char kOldWay[] = "Old way";
constexpr char kDateFormat[] = "%d/%m/%Y";
constexpr char kSlowDoubleButtonCasino[] = "Stake_us";

constexpr std::int64_t kOptimiserCount = 1;

capi::PyRef item(PyObject* sequence, Py_ssize_t index)
{
    return capi::check(PySequence_GetItem(sequence, index));
}

Py_ssize_t length(PyObject* sized)
{
    const Py_ssize_t size = PyObject_Length(sized);
    if (size < 0) {
        capi::throw_python_error();
    }
    return size;
}

// `first, second = value`: exactly two items, else an error that says what was expected.
std::pair<capi::PyRef, capi::PyRef> unpack_pair(PyObject* value, const char* expectation)
{
    const capi::PyRef iterator = capi::check(PyObject_GetIter(value));
    capi::PyRef items[3];
    Py_ssize_t count = 0;
    for (; count < 3; ++count) {
        items[count] = capi::PyRef::steal(PyIter_Next(iterator.get()));
        if (!items[count]) {
            break;
        }
    }
    if (PyErr_Occurred()) {
        capi::throw_python_error();
    }
    if (count != 2) {
        throw std::invalid_argument(std::string(expectation) + ", not " + capi::repr(value));
    }
    return {items[0], items[1]};
}

capi::PyRef list_of(const capi::PyRef& element)
{
    capi::PyRef list = capi::check(PyList_New(0));
    capi::check_status(PyList_Append(list.get(), element.get()));
    return list;
}

capi::PyRef keywords(const char* name, PyObject* value)
{
    capi::PyRef dict = capi::check(PyDict_New());
    capi::check_status(PyDict_SetItemString(dict.get(), name, value));
    return dict;
}

}  // namespace

bool slow_double_button(PyObject* casino)
{
    return PyUnicode_Check(casino) && PyUnicode_CompareWithASCIIString(casino, kSlowDoubleButtonCasino) == 0;
}

ChipRef PythonTable::keep_chip(capi::PyRef chip)
{
    chips_.push_back(std::move(chip));
    return chips_.size() - 1;
}

// The host's answer is checked whole before the first click, so that a malformed answer never
// leaves half a bet on the table.
std::optional<std::vector<PlacementStep>> PythonTable::placement_plan(double amount)
{
    chips_.clear();
    const capi::PyRef answer = call_spin_pilot(Name::optimize_bet_placement, values_.casino, values_.table,
                                               values_.currency, kOptimiserCount, amount, values_.version);
    const capi::PyRef old_way = capi::to_py(kOldWay);
    if (capi::check_status(PyObject_RichCompareBool(answer.get(), old_way.get(), Py_EQ)) == 1) {
        return std::nullopt;
    }
    const auto [bets, doubles] =
        unpack_pair(answer.get(), "optimize_bet_placement must answer \"Old way\" or a pair (bets, doubles)");
    const Py_ssize_t bet_count = length(bets.get());
    const Py_ssize_t double_count = length(doubles.get());
    if (double_count < bet_count) {
        throw std::invalid_argument("optimize_bet_placement answered " + std::to_string(double_count) +
                                    " doubles for " + std::to_string(bet_count) + " bets");
    }
    std::vector<PlacementStep> plan;
    for (Py_ssize_t i = 0; i < bet_count; ++i) {
        PlacementStep step;
        capi::PyRef chip = item(bets.get(), i);
        if (!option_values::equals_zero(chip.get())) {
            step.chip = keep_chip(std::move(chip));
        }
        const capi::PyRef presses = item(doubles.get(), i);
        if (!option_values::equals_zero(presses.get())) {
            step.doubles = option_values::whole_number(capi::check(PyNumber_Index(presses.get())).get());
        }
        plan.push_back(step);
    }
    return plan;
}

const std::vector<ChipCount>& PythonTable::chip_combination(double amount)
{
    chips_.clear();
    const capi::PyRef answer = call_spin_pilot(Name::find_best_combination, values_.casino, values_.table,
                                               values_.currency, amount, values_.version);
    const capi::PyRef pairs = capi::call_method(answer.get(), module_.name(Name::items));
    const capi::PyRef iterator = capi::check(PyObject_GetIter(pairs.get()));
    counts_.clear();
    while (capi::PyRef pair = capi::PyRef::steal(PyIter_Next(iterator.get()))) {
        const auto [chip, count] =
            unpack_pair(pair.get(), "find_best_combination must answer a mapping of chip values to counts");
        counts_.push_back(
            {keep_chip(chip), option_values::whole_number(capi::check(PyNumber_Index(count.get())).get())});
    }
    if (PyErr_Occurred()) {
        capi::throw_python_error();
    }
    return counts_;
}

void PythonTable::select_chip(ChipRef chip, double balance, double initial_balance)
{
    call_spin_pilot(Name::click_at_base_unit, values_.casino, values_.table, values_.currency, chips_.at(chip),
                    balance, initial_balance, values_.version);
}

void PythonTable::click_wheel(int center)
{
    call_spin_pilot(Name::click_on_the_wheel, values_.casino, values_.table, center);
}

void PythonTable::press_double(double initial_balance)
{
    call_spin_pilot(Name::click_at_double, values_.casino, values_.table, initial_balance, values_.version);
}

void PythonTable::click_red()
{
    call_spin_pilot(Name::click_on_red, values_.casino, values_.table);
}

void PythonTable::click_double_street(int index)
{
    call_spin_pilot(Name::click_on_six, values_.casino, values_.table, index);
}

bool PythonTable::loading()
{
    return capi::truth(call_spin_pilot(Name::is_light, values_.casino, values_.table).get());
}

void PythonTable::mute()
{
    call_spin_pilot(Name::mute, values_.casino, values_.table);
}

void PythonTable::speak_message()
{
    call_spin_pilot(Name::speak_message);
}

void PythonTable::set_slice_section()
{
    capi::tolerating_errors([&] {
        call_spin_pilot(Name::adjust_length_section, values_.casino, values_.table, std::int64_t{kSliceSize});
    });
}

bool PythonTable::window_closed()
{
    return capi::truth(call_spin_pilot(Name::bet_time_closed, values_.casino, values_.table).get());
}

bool PythonTable::window_open()
{
    return capi::truth(call_spin_pilot(Name::can_I_bet, values_.casino, values_.table).get());
}

std::int64_t PythonTable::recent_result(std::int64_t i)
{
    return option_values::normalize_result(call_spin_pilot(Name::result_check, values_.casino, values_.table, i).get());
}

// While the module's flag `test` is set, the user types each result instead.
std::int64_t PythonTable::spin_result()
{
    if (capi::truth(module_.bound(Name::test).get())) {
        return typed_result();
    }
    return recent_result(1);
}

// The user types the result into a one-line dialog, without a visible main window.
std::int64_t PythonTable::typed_result()
{
    const capi::PyRef root = module_.call(Name::tk, Name::Tk);
    const capi::PyRef typed = capi::closing(root.get(), module_.name(Name::destroy), [&] {
        capi::call_method(root.get(), module_.name(Name::withdraw));
        return capi::call_with_keywords(module_.attribute(Name::simpledialog, Name::askstring).get(),
                                        keywords("parent", root.get()).get(), "Input", "Enter the result:");
    });
    return option_values::whole_number(typed.get());
}

std::optional<std::vector<double>> PythonTable::chip_values()
{
    return capi::tolerating_errors(std::optional<std::vector<double>>(), [&]() -> std::optional<std::vector<double>> {
        const capi::PyRef answer =
            call_spin_pilot(Name::get_base_units, values_.casino, values_.table, values_.currency);
        if (!capi::truth(answer.get())) {
            return std::nullopt;
        }
        const capi::PyRef iterator = capi::check(PyObject_GetIter(answer.get()));
        std::vector<double> values;
        while (const capi::PyRef value = capi::PyRef::steal(PyIter_Next(iterator.get()))) {
            values.push_back(capi::to_double(capi::check(PyNumber_Float(value.get())).get()));
        }
        if (PyErr_Occurred()) {
            capi::throw_python_error();
        }
        return values;
    });
}

double PythonClock::now()
{
    return capi::to_double(module_.call(Name::time, Name::time).get());
}

void PythonClock::sleep(double seconds)
{
    module_.sleep(seconds);
}

PythonRecords::PythonRecords(const DeepHarbor& module, const HostValues& values)
    : module_(module), values_(values), spins_(capi::check(PyList_New(0))), balances_(capi::check(PyList_New(0)))
{
}

void PythonRecords::add_balance_point(std::int64_t results_read, double balance)
{
    capi::check_status(PyList_Append(spins_.get(), capi::to_py(results_read).get()));
    capi::check_status(PyList_Append(balances_.get(), capi::to_py(balance).get()));
}

void PythonRecords::record(const SessionReport& report)
{
    const capi::PyRef total_time = module_.call(Name::Spin_Pilot, Name::format_time, report.duration_seconds);
    const capi::PyRef now = module_.call(Name::datetime, Name::now);
    const capi::PyRef formatted_date = capi::call_method(now.get(), module_.name(Name::strftime), kDateFormat);
    module_.call(Name::Spin_Pilot, Name::save_balance, spins_);
    module_.call(Name::Spin_Pilot, Name::save_balance, balances_);

    const capi::PyRef record = capi::check(PyList_New(0));
    const capi::PyRef items[] = {formatted_date,
                                 values_.casino,
                                 capi::to_py(kLabel),
                                 values_.base_unit,
                                 capi::to_py(report.initial_balance),
                                 capi::to_py(report.goal),
                                 capi::to_py(report.balance),
                                 capi::to_py(outcome_label(report.outcome)),
                                 total_time};
    for (const capi::PyRef& value : items) {
        capi::check_status(PyList_Append(record.get(), value.get()));
    }
    module_.call(Name::Spin_Pilot, Name::save_data, record);

    const capi::PyRef sender = capi::call_method(module_.attribute(Name::os, Name::environment).get(),
                                                 module_.name(Name::get), kReportSenderSetting,
                                                 kDefaultReportSender);
    capi::call_with_keywords(module_.attribute(Name::Spin_Pilot, Name::send_email).get(), keywords("from_addr", sender.get()).get(), values_.casino,
                             values_.table, values_.to_addr, outcome_label(report.outcome), values_.currency,
                             values_.base_unit, report.initial_balance, report.balance, report.goal, total_time,
                             kLabel);
}

template <class... Args>
void PythonChart::draw(const Args&... args)
{
    capi::call_method(trend_plot_.get(), module_.name(Name::update_graph), kLabel, args...);
    capi::call_method(trend_plot_.get(), module_.name(Name::keep_alive));
}

void PythonChart::open(double initial_balance)
{
    trend_plot_ = module_.call(Name::Trend_Plot, Name::TrendPlot, kChartTitle, kLabel, kChartIcon, initial_balance);
    draw(list_of(capi::to_py(0)), list_of(capi::to_py(initial_balance)), 0);
}

void PythonChart::update(double coming_stake)
{
    draw(points_.spins(), points_.balances(), coming_stake);
}

void PythonChart::run()
{
    capi::call_method(trend_plot_.get(), module_.name(Name::run));
}

}  // namespace deep_harbor::module
