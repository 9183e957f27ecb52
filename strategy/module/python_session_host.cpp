/*
 * Carries out a session's requests as calls on Python objects and turns the answers into C++
 * values. Chips stay Python objects in chips_, and the session handles them only by index. Chart
 * points collect in two lists that the chart updates and save_balances share. Order matters:
 * open_chart creates the plot the other chart calls use, and format_time and take_end_date fill
 * the values that save_data records, the first of which send_email also reports.
 */
#include "strategy/module/python_session_host.h"

#include "capi/call.h"
#include "strategy/module/facilities.h"
#include "strategy/module/whole_numbers.h"

#include <stdexcept>
#include <string>

namespace deep_harbor::module {
namespace {

constexpr char kLabel[] = "Reze Ziraze";
constexpr char kChartTitle[] = "Live Stats";
constexpr char kChartIcon[] = "assets/Spin_Pilot_logo.ico";
constexpr char kOldWay[] = "Old way";
constexpr char kSenderSetting[] = "DEEP_HARBOR_REPORT_SENDER";
constexpr char kDefaultSender[] = "reports@deep-harbor.example";

constexpr std::int64_t kWheelSectionLength = 19;
constexpr std::int64_t kOptimiserCount = 1;

// PySequence_GetItem returns a new reference, which the PyRef takes over. It also lets the host
// answer with any sequence type, not just lists.
capi::PyRef item(PyObject* sequence, Py_ssize_t index)
{
    return capi::check(PySequence_GetItem(sequence, index));
}

Py_ssize_t length(PyObject* sized)
{
    const Py_ssize_t size = PyObject_Length(sized);
    // A negative length means that Python has already set an exception, for example for an object
    // without a length.
    if (size < 0) {
        capi::throw_python_error();
    }
    return size;
}

// `first, second = value`: exactly two items, else an error that says what was expected.
std::pair<capi::PyRef, capi::PyRef> unpack_pair(PyObject* value, const char* expectation)
{
    // Going through an iterator accepts any iterable of two items, as Python's own unpacking does.
    const capi::PyRef iterator = capi::check(PyObject_GetIter(value));
    // The third slot is there to notice a surplus item: a longer value stops the loop at count 3
    // and is rejected, without reading the rest of a possibly endless iterator.
    capi::PyRef items[3];
    Py_ssize_t count = 0;
    for (; count < 3; ++count) {
        items[count] = capi::PyRef::steal(PyIter_Next(iterator.get()));
        if (!items[count]) {
            break;
        }
    }
    // PyIter_Next returns null both at the end and on failure, and only the error indicator tells
    // them apart. Testing it before the count keeps the iterator's own exception from being
    // replaced by the message about the pair.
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

}  // namespace

PythonSessionHost::PythonSessionHost(PyObject* module, HostValues values)
    : module_(module),
      values_(std::move(values)),
      spins_(capi::check(PyList_New(0))),
      balances_(capi::check(PyList_New(0)))
{
}

// The host's modules and the facilities are looked up on the module at each call, so that a
// host or a test can substitute them while a session runs.
template <class... Args>
capi::PyRef PythonSessionHost::call_facility(const char* facility, const char* operation, const Args&... args)
{
    // Only the name goes through names_; the facility object itself is fetched anew, which is what
    // makes a substitution take effect in mid-session.
    const capi::PyRef bound = capi::check(PyObject_GetAttr(module_, names_(facility)));
    return capi::call_method(bound.get(), names_(operation), args...);
}

template <class... Args>
capi::PyRef PythonSessionHost::call_spin_pilot(const char* operation, const Args&... args)
{
    return call_facility("Spin_Pilot", operation, args...);
}

template <class... Args>
capi::PyRef PythonSessionHost::call_chart(const char* operation, const Args&... args)
{
    // Unlike the facilities, the plot is one object kept since open_chart, so that call has to
    // come first.
    return capi::call_method(trend_plot_.get(), names_(operation), args...);
}

// The reference is the chip's index in chips_, so the first chip gets 0 and 0 is a real chip, not
// a sign for none. It holds until the next optimize_bet_placement or find_best_combination, as
// both clear the list.
ChipRef PythonSessionHost::keep_chip(capi::PyRef chip)
{
    chips_.push_back(std::move(chip));
    return chips_.size() - 1;
}

// The host's answer is checked whole before the first click, so that a malformed answer never
// leaves half a bet on the table.
std::optional<std::vector<PlacementStep>> PythonSessionHost::optimize_bet_placement(double amount)
{
    chips_.clear();
    const capi::PyRef answer = call_spin_pilot("optimize_bet_placement", values_.casino, values_.table,
                                               values_.currency, kOptimiserCount, amount, values_.version);
    const capi::PyRef old_way = capi::to_py(kOldWay);
    // The comparison yields 1 for equal, 0 for different and a negative value when it raises,
    // which check_status has to catch before the result is used. An answer equal to the text
    // yields no plan at all, which differs from an empty plan.
    if (capi::check_status(PyObject_RichCompareBool(answer.get(), old_way.get(), Py_EQ)) == 1) {
        return std::nullopt;
    }
    const auto [bets, doubles] =
        unpack_pair(answer.get(), "optimize_bet_placement must answer \"Old way\" or a pair (bets, doubles)");
    const Py_ssize_t bet_count = length(bets.get());
    const Py_ssize_t double_count = length(doubles.get());
    // Surplus doubles are ignored, but too few would leave a bet without its entry: 3 bets with 5
    // doubles use the first three, 3 bets with 2 doubles are refused.
    if (double_count < bet_count) {
        throw std::invalid_argument("optimize_bet_placement answered " + std::to_string(double_count) +
                                    " doubles for " + std::to_string(bet_count) + " bets");
    }
    std::vector<PlacementStep> plan;
    // Entry i of both sequences forms one step, and zero means that part is absent. Bets [5, 0]
    // with doubles [0, 2] give a first step that has chip reference 0 and keeps its initial
    // doubles, then a second step without a chip and with 2 doubles.
    for (Py_ssize_t i = 0; i < bet_count; ++i) {
        PlacementStep step;
        capi::PyRef chip = item(bets.get(), i);
        if (!equals_zero(chip.get())) {
            step.chip = keep_chip(std::move(chip));
        }
        const capi::PyRef presses = item(doubles.get(), i);
        if (!equals_zero(presses.get())) {
            // PyNumber_Index accepts integers only, so a count such as 2.0 raises TypeError
            // instead of being silently converted.
            step.doubles = whole_number(capi::check(PyNumber_Index(presses.get())).get());
        }
        plan.push_back(step);
    }
    return plan;
}

std::vector<ChipCount> PythonSessionHost::find_best_combination(double amount)
{
    // References from an earlier answer end here, so the clicks of one plan must be finished
    // before the next is asked for.
    chips_.clear();
    const capi::PyRef answer =
        call_spin_pilot("find_best_combination", values_.casino, values_.table, values_.currency, amount,
                        values_.version);
    const capi::PyRef pairs = capi::call_method(answer.get(), "items");
    const capi::PyRef iterator = capi::check(PyObject_GetIter(pairs.get()));
    std::vector<ChipCount> counts;
    // The counts keep the order in which the mapping lists its items: {5: 2, 1: 3} gives reference
    // 0 with count 2, then reference 1 with count 3. The loop also ends when the iterator fails,
    // hence the error test after it.
    while (capi::PyRef pair = capi::PyRef::steal(PyIter_Next(iterator.get()))) {
        const auto [chip, count] =
            unpack_pair(pair.get(), "find_best_combination must answer a mapping of chip values to counts");
        counts.push_back({keep_chip(chip), whole_number(capi::check(PyNumber_Index(count.get())).get())});
    }
    if (PyErr_Occurred()) {
        capi::throw_python_error();
    }
    return counts;
}

void PythonSessionHost::click_at_base_unit(ChipRef chip, double balance, double initial_balance)
{
    // The host gets back the very chip object it answered with, not a converted number. at()
    // throws for an index beyond the latest answer, but an old index that is still in range would
    // pick a different chip.
    call_spin_pilot("click_at_base_unit", values_.casino, values_.table, values_.currency, chips_.at(chip), balance,
                    initial_balance, values_.version);
}

void PythonSessionHost::click_on_the_wheel(int center)
{
    call_spin_pilot("click_on_the_wheel", values_.casino, values_.table, center);
}

void PythonSessionHost::click_at_double(double initial_balance)
{
    call_spin_pilot("click_at_double", values_.casino, values_.table, initial_balance, values_.version);
}

void PythonSessionHost::click_on_red()
{
    call_spin_pilot("click_on_red", values_.casino, values_.table);
}

void PythonSessionHost::click_on_six(int double_street)
{
    call_spin_pilot("click_on_six", values_.casino, values_.table, double_street);
}

void PythonSessionHost::sleep(double seconds)
{
    call_facility("time", "sleep", seconds);
}

bool PythonSessionHost::is_light()
{
    return capi::truth(call_spin_pilot("is_light", values_.casino, values_.table).get());
}

void PythonSessionHost::mute()
{
    call_spin_pilot("mute", values_.casino, values_.table);
}

void PythonSessionHost::speak_message()
{
    call_spin_pilot("speak_message");
}

void PythonSessionHost::adjust_length_section()
{
    // An ordinary Python error is dropped and the method returns as if the adjustment had been
    // made; errors of the other kind go on to the caller.
    try {
        call_spin_pilot("adjust_length_section", values_.casino, values_.table, kWheelSectionLength);
    } catch (const capi::PythonError& error) {
        if (!error.is_ordinary()) {
            throw;
        }
    }
}

bool PythonSessionHost::bet_time_closed()
{
    return capi::truth(call_spin_pilot("bet_time_closed", values_.casino, values_.table).get());
}

bool PythonSessionHost::can_I_bet()
{
    return capi::truth(call_spin_pilot("can_I_bet", values_.casino, values_.table).get());
}

std::int64_t PythonSessionHost::result_check(std::int64_t i)
{
    return normalize_result(call_spin_pilot("result_check", values_.casino, values_.table, i).get());
}

std::int64_t PythonSessionHost::read_spin_result()
{
    // The module's `test` attribute is read at every spin, so changing it during a session decides
    // where the next result comes from. The attribute must exist, or the lookup raises.
    if (capi::truth(capi::check(PyObject_GetAttr(module_, names_("test"))).get())) {
        return typed_result();
    }
    return result_check(1);
}

// The user types the result into a one-line dialog, without a visible main window.
std::int64_t PythonSessionHost::typed_result()
{
    const capi::PyRef root = capi::call_method(facility(module_, "tk").get(), "Tk");
    // A Python error from the dialog is held here instead of leaving at once, so that the root
    // window is destroyed before the error is thrown on.
    std::optional<capi::PythonError> failure;
    capi::PyRef typed;
    try {
        capi::call_method(root.get(), "withdraw");
        const capi::PyRef parent = capi::check(PyDict_New());
        capi::check_status(PyDict_SetItemString(parent.get(), "parent", root.get()));
        typed = capi::call_with_keywords(capi::attr(facility(module_, "simpledialog").get(), "askstring").get(),
                                         parent.get(), "Input", "Enter the result:");
    } catch (capi::PythonError& error) {
        failure = std::move(error);
    }
    capi::call_method(root.get(), "destroy");
    if (failure) {
        throw *failure;
    }
    // The conversion comes after the window is gone, so text that cannot be converted leaves no
    // window behind. A cancelled dialog makes askstring return None, which is passed on here as it
    // is.
    return whole_number(typed.get());
}

std::optional<std::vector<double>> PythonSessionHost::chip_values()
{
    // Callers get one sign, nullopt, for a false answer such as None or an empty list and for an
    // ordinary error. An error in one element discards the values already read. PyNumber_Float
    // also accepts numeric text, so "0.5" becomes 0.5.
    try {
        const capi::PyRef answer =
            call_spin_pilot("get_base_units", values_.casino, values_.table, values_.currency);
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
    } catch (const capi::PythonError& error) {
        if (!error.is_ordinary()) {
            throw;
        }
        return std::nullopt;
    }
}

double PythonSessionHost::wall_clock()
{
    return capi::to_double(call_facility("time", "time").get());
}

void PythonSessionHost::add_chart_point(std::int64_t results_read, double balance)
{
    // Both lists grow by one entry per call, so equal indexes belong to the same point. A point
    // has to be added before update_chart for that update to show it.
    capi::check_status(PyList_Append(spins_.get(), capi::to_py(results_read).get()));
    capi::check_status(PyList_Append(balances_.get(), capi::to_py(balance).get()));
}

void PythonSessionHost::open_chart(double initial_balance)
{
    trend_plot_ = call_facility("Trend_Plot", "TrendPlot", kChartTitle, kLabel, kChartIcon, initial_balance);
    // The starting point (0, initial balance) is drawn from two throwaway lists; it never enters
    // spins_ or balances_, and so is not part of what save_balances hands over.
    call_chart("update_graph", kLabel, list_of(capi::to_py(0)), list_of(capi::to_py(initial_balance)), 0);
    call_chart("keep_alive");
}

void PythonSessionHost::update_chart(double coming_stake)
{
    call_chart("update_graph", kLabel, spins_, balances_, coming_stake);
    call_chart("keep_alive");
}

void PythonSessionHost::run_chart()
{
    call_chart("run");
}

void PythonSessionHost::format_time(std::int64_t seconds)
{
    total_time_ = call_spin_pilot("format_time", seconds);
}

void PythonSessionHost::take_end_date()
{
    // now() is called on the facility itself, so `datetime` has to be the class and not the
    // standard module of the same name.
    const capi::PyRef now = call_facility("datetime", "now");
    formatted_date_ = capi::call_method(now.get(), "strftime", "%d/%m/%Y");
}

void PythonSessionHost::save_balances()
{
    // Both lists go through the same operation with nothing to mark which is which, so keep the
    // order: spins first, then balances.
    call_spin_pilot("save_balance", spins_);
    call_spin_pilot("save_balance", balances_);
}

void PythonSessionHost::save_data(const SessionReport& report)
{
    const capi::PyRef record = capi::check(PyList_New(0));
    // The record is positional, so the order of these nine values is its format. The base unit is
    // the object the host passed in, not the converted number.
    const capi::PyRef items[] = {formatted_date_,
                                 values_.casino,
                                 capi::to_py(kLabel),
                                 values_.base_unit,
                                 capi::to_py(report.initial_balance),
                                 capi::to_py(report.goal),
                                 capi::to_py(report.balance),
                                 capi::to_py(outcome_label(report.outcome)),
                                 total_time_};
    for (const capi::PyRef& value : items) {
        capi::check_status(PyList_Append(record.get(), value.get()));
    }
    call_spin_pilot("save_data", record);
}

void PythonSessionHost::send_email(const SessionReport& report)
{
    const capi::PyRef environment = capi::attr(facility(module_, "os").get(), "environ");
    // The default applies only when the variable is unset; one set to an empty text gives an empty
    // sender.
    const capi::PyRef sender = capi::call_method(environment.get(), "get", kSenderSetting, kDefaultSender);
    const capi::PyRef keywords = capi::check(PyDict_New());
    capi::check_status(PyDict_SetItemString(keywords.get(), "from_addr", sender.get()));
    // Here the final balance comes before the goal, whereas save_data puts the goal first; the two
    // argument orders must not be aligned with each other.
    capi::call_with_keywords(capi::attr(facility(module_, "Spin_Pilot").get(), "send_email").get(), keywords.get(),
                             values_.casino, values_.table, values_.to_addr, outcome_label(report.outcome),
                             values_.currency, values_.base_unit, report.initial_balance, report.balance,
                             report.goal, total_time_, kLabel);
}

}  // namespace deep_harbor::module
