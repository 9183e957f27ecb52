/*
 * Plays a whole session within one Python call. The amounts are converted and checked first, then
 * the options are taken from the form-data file or from the sequence, and finally run_session gets
 * both together with a PythonSessionHost that holds the caller's original objects. Checking comes
 * first because reading the form can wait without limit and can empty the file, so a bad amount
 * fails before any form data is used up. The call returns None once the session is over.
 */
#include "capi/call.h"
#include "capi/method.h"
#include "strategy/module/entry_points.h"
#include "strategy/module/facilities.h"
#include "strategy/module/number_arguments.h"
#include "strategy/module/options_conversion.h"
#include "strategy/module/python_session_host.h"
#include "strategy/module/whole_numbers.h"
#include "strategy/session/session_driver.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace deep_harbor::module {

// The first line up to the "--" follows CPython's convention for a text signature, so it must keep
// this form and the function's exact name for help() and inspect to show the parameters. On the
// payout: one click at unit u stakes 19u and a hit returns 36u, a gain of 17u. With steps 1, 1, 2
// and a hit on the third, 19u + 19u + 38u = 76u are staked against 72u returned, a loss of 4u.
const char deep_harbor_strategy_doc[] =
    "Deep_Harbor_Strategy(casino, table, currency, base_unit, initial_balance, goal, max_loss, number, to_addr, "
    "version, liveStats)\n--\n\n"
    "Play the Reze Ziraze strategy on a live table until the goal or the loss limit is reached.\n\n"
    "The wheel is divided into four overlapping slices, A, B, C and D, each the centre pocket 0, 9, 23 or\n"
    "34 and the nine pockets on either side of it. Every slice counts the results that missed it since its\n"
    "last hit. In mode \"immediate\" a slice is played as soon as it has missed n times; in mode \"catch\"\n"
    "it is armed at n misses and played from its next hit. A progression lists the wheel clicks per step:\n"
    "one click puts one per-number unit on each of the slice's 19 numbers, and a hit pays 36 times the\n"
    "amount per number and ends the play of the slice. A progression that ends without a hit resets all\n"
    "miss counts and, with increment on, raises the per-number unit by one minimum chip until the balance\n"
    "reaches a new peak, which brings it back to the base unit. While no real bet is open, a keep-alive\n"
    "bet (one minimum chip on red, or on each of the six double streets) is placed every dummy_every\n"
    "betting windows. With number 0 the options come from the host's form data, otherwise from the\n"
    "sequence (mode, n, progression, increment, dummy_every, dummy_type, seed_spins). At the end the\n"
    "session is recorded and reported through the host.";

namespace {

constexpr char kFormDataFolder[] = "Brightwell_Roulette";
constexpr char kFormDataFile[] = "form_data.txt";
constexpr double kFormDataPoll = 0.1;

constexpr const char* kFunction = "Deep_Harbor_Strategy";

// The stop tests compare the balance with these: NaN would pass every test, so a session would
// never stop. An infinite value keeps its meaning, no limit on that side.
double money_limit(const char* name, PyObject* value)
{
    const double limit = number_argument(kFunction, name, value);
    if (std::isnan(limit)) {
        throw std::invalid_argument(std::string(kFunction) + "() argument '" + name + "' must not be NaN");
    }
    return limit;
}

std::string casino_name(PyObject* casino)
{
    // A casino that is not a str gives an empty name in the settings, while the host still
    // receives the original object.
    return PyUnicode_Check(casino) ? capi::utf8(casino) : std::string();
}

capi::PyRef form_data_path(PyObject* module)
{
    const capi::PyRef os = facility(module, "os");
    const capi::PyRef appdata = capi::call_method(os.get(), "getenv", "APPDATA");
    // getenv answers None for an unset variable; stopping here gives a clearer message than the
    // TypeError join would raise.
    if (appdata.get() == Py_None) {
        throw std::runtime_error("the environment variable APPDATA is not set; the host's form data is read from "
                                 "%APPDATA%\\Brightwell_Roulette\\form_data.txt");
    }
    const capi::PyRef path = capi::attr(os.get(), "path");
    const capi::PyRef folder = capi::call_method(path.get(), "join", appdata, kFormDataFolder);
    const capi::PyRef keywords = capi::check(PyDict_New());
    // With exist_ok the folder is created on the first run and accepted on later ones; without it
    // every later run would fail here.
    capi::check_status(PyDict_SetItemString(keywords.get(), "exist_ok", Py_True));
    capi::call_with_keywords(capi::attr(os.get(), "makedirs").get(), keywords.get(), folder);
    return capi::call_method(path.get(), "join", folder, kFormDataFile);
}

void empty_file(PyObject* file_path)
{
    const capi::PyRef io = capi::check(PyImport_ImportModule("io"));
    // Opening with "w" already truncates the file, so closing it at once is enough to leave it
    // empty.
    capi::call_method(capi::call_method(io.get(), "open", file_path, "w").get(), "close");
}

// The host writes the form data when the user submits the form. Data found at the first read is
// taken and the file emptied; an empty file is read again every 0.1 s until data arrives, which
// is then left in the file.
StrategyOptions options_from_form_data_file(PyObject* module)
{
    const capi::PyRef file_path = form_data_path(module);
    capi::PyRef data = read_form_data(module, file_path.get());
    if (data.get() != Py_None) {
        // The data is already decoded in memory, so emptying the file loses nothing for this
        // session, and the next one will not start on the same form.
        empty_file(file_path.get());
    }
    // There is no time limit: the wait ends when data arrives or an exception is thrown. After a
    // successful first read the loop is skipped.
    while (data.get() == Py_None) {
        sleep(module, kFormDataPoll);
        data = read_form_data(module, file_path.get());
    }
    return options_from_form_data(data.get());
}

StrategyOptions session_options(PyObject* module, PyObject* number)
{
    // Zero is the sign for the form; anything else is treated as the sequence of options.
    if (equals_zero(number)) {
        return options_from_form_data_file(module);
    }
    return options_from_sequence(number);
}

}  // namespace

PyObject* deep_harbor_strategy(PyObject* module, PyObject* args, PyObject* kwargs)
{
    static const char* const names[] = {"casino",   "table",    "currency", "base_unit", "initial_balance",
                                        "goal",     "max_loss", "number",   "to_addr",   "version",
                                        "liveStats", nullptr};
    PyObject *casino, *table, *currency, *base_unit, *initial_balance, *goal, *max_loss, *number, *to_addr,
        *version, *live_stats;
    // The eleven O codes, the entries of names and the target pointers correspond by position, so
    // a new parameter has to be added to all three at the same place.
    if (!capi::parse_arguments(args, kwargs, "OOOOOOOOOOO:Deep_Harbor_Strategy", names, &casino, &table, &currency,
                               &base_unit, &initial_balance, &goal, &max_loss, &number, &to_addr, &version,
                               &live_stats)) {
        return nullptr;
    }
    return capi::guarded([&] {
        // Braced initialisers are evaluated from left to right, so when several amounts are bad,
        // the first in this order is the one reported.
        const SessionSettings settings{casino_name(casino),
                                       number_argument(kFunction, "base_unit", base_unit),
                                       money_limit("initial_balance", initial_balance),
                                       money_limit("goal", goal),
                                       money_limit("max_loss", max_loss),
                                       capi::truth(live_stats)};
        const StrategyOptions options = session_options(module, number);
        // The base unit travels twice: as a number in the settings, and here as the caller's own
        // object for the record and the report.
        PythonSessionHost host(module, {capi::PyRef::borrow(casino), capi::PyRef::borrow(table),
                                        capi::PyRef::borrow(currency), capi::PyRef::borrow(base_unit),
                                        capi::PyRef::borrow(to_addr), capi::PyRef::borrow(version)});
        run_session(settings, options, host);
        return capi::PyRef::borrow(Py_None);
    });
}

}  // namespace deep_harbor::module
