// The backtests as Python calls them: arguments checked and converted, the sessions played with
// the interpreter lock released, the figures given back as dicts.
#include "capi/call.h"
#include "capi/gil.h"
#include "lab/lab_arguments.h"
#include "lab/lab_entries.h"
#include "lab/summary_objects.h"
#include "strategy/backtest/recorded_results.h"

#include <atomic>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>

namespace deep_harbor::lab {
namespace {

constexpr std::int64_t kMostSessions = std::numeric_limits<std::int64_t>::max();

constexpr char kReadResultsDoc[] =
    "The results of a recorded table's file text: one result a line, a whole number from 0 to 36, or -1\n"
    "for a result that could not be read; blanks around a number and a line break after the last line\n"
    "are allowed. Gives a list of ints, oldest first; ValueError naming the first bad line.";

constexpr char kBacktestDoc[] =
    "Play `sessions` sessions of the Reze Ziraze strategy on a simulated table and give their figures.\n\n"
    "money: (base_unit, initial_balance, goal, max_loss). options: the seven options, read as\n"
    "Deep_Harbor_Strategy reads its `number` sequence. Each session is played by the live session driver\n"
    "on a table that opens one betting window per spin and shows each result once, without waiting,\n"
    "and that refuses a chip or a press of the double button that the player cannot pay for from the\n"
    "starting balance and what the table has paid and taken since: the session ends there, refused.\n\n"
    "On a random wheel (results None) session i plays the stream (seed, i): the same seed gives the same\n"
    "answer whatever the thread count. With `results`, a recorded table's results (ints from -1 to 36,\n"
    "oldest first), the sessions are laid one after another along the record: the first starts after\n"
    "the first seed_spins results, each next one with the result after the last one its predecessor\n"
    "watched, reading its seed results from the results before its start; `sessions` then caps their\n"
    "number (None: as many as the record holds), and a session that runs out of results is the last,\n"
    "unfinished.\n\n"
    "chips: the table's chip values (None: the session falls back to its base unit as minimum chip).\n"
    "spin_cycle: table time per spin in seconds (default DEFAULT_SPIN_CYCLE). spin_cap: the most spins\n"
    "a session may watch; a session cut there counts as unfinished (default DEFAULT_SPIN_CAP). threads:\n"
    "default DEEP_HARBOR_THREADS, else every hardware thread. rows: when true, the summary has 'rows',\n"
    "one dict per session in order. progress, when given, is called now and then on the calling thread as\n"
    "progress(sessions_done, sessions_in_all), sessions_in_all being None on a recorded table.\n\n"
    "The summary: 'sessions', the counts 'won', 'lost', 'table_limit', 'tied', 'refused', 'unfinished'\n"
    "(outcomes() says what each means), 'spins_total', each share with its 95 % Wilson score interval\n"
    "('shares'), and over the finished sessions (all but the unfinished) the 'spins', 'table_time'\n"
    "(seconds) and 'final_balance' (mean and quantiles, None when no session finished),\n"
    "'final_balance_histogram', 'final_balance_counts' ((balance, sessions) for every balance that a\n"
    "session ended with, lowest first), 'mean_profit' with its 95 % interval ('mean_profit_interval': 'low' and\n"
    "'high', by the normal approximation; None for fewer than two sessions), 'staked', the money put on\n"
    "the table per session ('real': slice bets, 'keep_alive', 'total'), and 'return_on_staked', their\n"
    "total profit over their total staked (None when nothing was staked); over every session\n"
    "'deepest_drawdown', 'mean_drawdown', 'largest_stake' (in one betting window), 'keep_alive_bets',\n"
    "'keep_alive_cost' (their stakes less their payouts) and 'keep_alive_cost_per_session'; and\n"
    "'partial', False for a backtest of all its sessions.\n\n"
    "The interpreter lock is released while the sessions play; Ctrl-C (a KeyboardInterrupt, also one that\n"
    "progress raises) stops them within a fraction of a second and is raised. keep_partial: when true,\n"
    "Ctrl-C raises nothing, and the summary\n"
    "is that of the sessions that finished before it ('sessions' counts them, 'rows' holds them in\n"
    "order), with 'partial': True.";

constexpr char kSweepDoc[] =
    "Backtest every point of a grid: `points` is a list of (money, options). On a random wheel the points\n"
    "play on common random numbers: session i of every point plays the stream (seed, i), as backtest()\n"
    "with that seed plays it, so that differences between points are differences of their settings, not\n"
    "of luck, and any slice of a grid gives each point the figures the whole grid gives it. Points that\n"
    "differ only in goal and loss limit play session i as one, each to its own stop, which makes a grid\n"
    "of many goals and loss limits about as fast as its widest point alone. The other\n"
    "arguments are backtest()'s, progress counting the sessions of every point. Gives the summaries in\n"
    "the order of `points`, each with 'partial': False.\n\n"
    "Ctrl-C (a KeyboardInterrupt, also one that progress raises) stops the sweep within a fraction of a\n"
    "second and is raised. keep_partial: when true, Ctrl-C raises nothing, and the list holds the summary\n"
    "of each point that played all its sessions before it, and None for each point that did not.";

std::optional<std::vector<std::int8_t>> record_value(const char* function, PyObject* results)
{
    if (absent(results)) {
        return std::nullopt;
    }
    return results_value(argument_place(function, "results"), results);
}

std::size_t sessions_value(const char* function, PyObject* sessions, bool recorded)
{
    if (absent(sessions)) {
        if (!recorded) {
            throw std::invalid_argument(std::string(function) +
                                        "() needs 'sessions' on a random wheel: how many sessions to play");
        }
        return static_cast<std::size_t>(kMostSessions);
    }
    return static_cast<std::size_t>(whole_value(argument_place(function, "sessions"), sessions, 1, kMostSessions));
}

// What backtest() and sweep() share: how many sessions, on which table, on how many threads. `record`
// must outlive the run.
BacktestRun run_value(const char* function, PyObject* sessions, const std::optional<std::vector<std::int8_t>>& record,
                      PyObject* chips, PyObject* spin_cycle, PyObject* spin_cap, PyObject* threads, bool keep_rows)
{
    return {sessions_value(function, sessions, record.has_value()), record ? &*record : nullptr,
            table_value(function, chips, spin_cycle, spin_cap), threads_value(function, threads), keep_rows};
}

std::uint64_t optional_seed(const char* function, PyObject* seed)
{
    return absent(seed) ? 0 : seed_value(argument_place(function, "seed"), seed);
}

// What a run played: every point's sessions, all of them unless the run was interrupted.
struct Played {
    std::vector<PointResult> points;
    bool interrupted = false;
};

// Plays the run with the interpreter lock released. The calling thread takes the lock back every
// few milliseconds to let Ctrl-C through and to report progress. A KeyboardInterrupt is raised,
// or, when `keep_partial`, ends the run with what finished.
Played play(const std::vector<BacktestPoint>& points, const BacktestRun& run, PyObject* progress, bool keep_partial)
{
    const bool reports = !absent(progress);
    const std::optional<std::uint64_t> in_all =
        run.record == nullptr ? std::optional<std::uint64_t>(points.size() * run.sessions) : std::nullopt;
    std::atomic<std::uint64_t> done{0};
    const auto report = [&] {
        const capi::PyRef total = in_all ? capi::check(PyLong_FromUnsignedLongLong(*in_all))
                                         : capi::PyRef::borrow(Py_None);
        capi::call(progress, capi::check(PyLong_FromUnsignedLongLong(done.load())), total);
    };
    Played played;
    try {
        const capi::GilRelease released;
        const auto poll = [&] {
            capi::check_signals([&] {
                if (reports) {
                    report();
                }
            });
        };
        deep_harbor::backtest_into(points, run, poll, done, played.points);
    } catch (const capi::PythonError& error) {
        if (!keep_partial || !error.matches(PyExc_KeyboardInterrupt)) {
            throw;
        }
        played.interrupted = true;
        return played;
    }
    if (reports) {
        report();
    }
    return played;
}

bool flag_value(PyObject* value)
{
    return !absent(value) && capi::truth(value);
}

capi::PyRef run_backtest(PyObject*, const capi::Function<12>::Arguments& arguments)
{
    constexpr const char* kFunction = "backtest";
    const auto [money, options, sessions, seed, results, chips, spin_cycle, spin_cap, threads, rows, progress,
                keep_partial] =
        arguments;
    const BacktestPoint point{money_value(argument_place(kFunction, "money"), money),
                              options_value(argument_place(kFunction, "options"), options),
                              optional_seed(kFunction, seed)};
    const std::optional<std::vector<std::int8_t>> record = record_value(kFunction, results);
    const bool keep_rows = flag_value(rows);
    const BacktestRun run = run_value(kFunction, sessions, record, chips, spin_cycle, spin_cap, threads, keep_rows);
    const Played played = play({point}, run, progress, flag_value(keep_partial));
    return summary_object(played.points.front(), point, run.table, record.has_value(), keep_rows, played.interrupted);
}

capi::PyRef run_sweep(PyObject*, const capi::Function<10>::Arguments& arguments)
{
    constexpr const char* kFunction = "sweep";
    const auto [points_argument, sessions, seed, results, chips, spin_cycle, spin_cap, threads, progress,
                keep_partial] = arguments;
    const std::uint64_t common_seed = optional_seed(kFunction, seed);
    const Place place = argument_place(kFunction, "points");
    if (!PyList_Check(points_argument) && !PyTuple_Check(points_argument)) {
        capi::throw_python_error(PyExc_TypeError,
                                 place.text + " must be a list of (money, options), not " + capi::repr(points_argument));
    }
    const capi::PyRef items = capi::check(PySequence_Tuple(points_argument));
    std::vector<BacktestPoint> points;
    for (Py_ssize_t i = 0; i < PyTuple_Size(items.get()); ++i) {
        PyObject* const item = PyTuple_GetItem(items.get(), i);
        const Place at{place.text + "[" + std::to_string(i) + "]"};
        if (!PyTuple_Check(item) || PyTuple_Size(item) != 2) {
            capi::throw_python_error(PyExc_TypeError,
                                     at.text + " must be a tuple (money, options), not " + capi::repr(item));
        }
        BacktestPoint point{money_value({at.text + " money"}, PyTuple_GetItem(item, 0)),
                            options_value({at.text + " options"}, PyTuple_GetItem(item, 1)), common_seed};
        try {
            check_every_step_bets(point.money.base_unit, point.options.progression);
        } catch (const std::invalid_argument& error) {
            throw std::invalid_argument(at.text + ": " + error.what());
        }
        points.push_back(std::move(point));
    }
    const std::optional<std::vector<std::int8_t>> record = record_value(kFunction, results);
    const BacktestRun run = run_value(kFunction, sessions, record, chips, spin_cycle, spin_cap, threads, false);
    const Played played = play(points, run, progress, flag_value(keep_partial));
    const capi::PyRef summaries = capi::check(PyList_New(static_cast<Py_ssize_t>(points.size())));
    for (std::size_t i = 0; i < points.size(); ++i) {
        const PointResult& result = played.points[i];
        capi::PyRef summary = result.complete
                                  ? summary_object(result, points[i], run.table, record.has_value(), false, false)
                                  : capi::PyRef::borrow(Py_None);
        capi::check_status(PyList_SetItem(summaries.get(), static_cast<Py_ssize_t>(i), summary.release()));
    }
    return summaries;
}

capi::PyRef results_of_text(PyObject*, const capi::Function<1>::Arguments& arguments)
{
    PyObject* const text = arguments[0];
    if (!PyUnicode_Check(text)) {
        capi::throw_python_error(PyExc_TypeError,
                                 "read_results() argument 'text' must be str, not " + capi::type_name(text));
    }
    const std::vector<std::int8_t> record = read_recorded_results(capi::utf8(text));
    capi::PyRef list = capi::check(PyList_New(static_cast<Py_ssize_t>(record.size())));
    for (std::size_t i = 0; i < record.size(); ++i) {
        capi::check_status(
            PyList_SetItem(list.get(), static_cast<Py_ssize_t>(i), capi::to_py(int{record[i]}).release()));
    }
    return list;
}

}  // namespace

const capi::Function<1> read_results{"read_results", {"text"}, [] { return std::string(kReadResultsDoc); },
                                     results_of_text};

const capi::Function<12> backtest{
    "backtest",
    {"money", "options", "sessions", "seed", "results", "chips", "spin_cycle", "spin_cap", "threads", "rows",
     "progress", "keep_partial"},
    [] { return std::string(kBacktestDoc); },
    run_backtest,
    2};

const capi::Function<10> sweep{
    "sweep",
    {"points", "sessions", "seed", "results", "chips", "spin_cycle", "spin_cap", "threads", "progress",
     "keep_partial"},
    [] { return std::string(kSweepDoc); },
    run_sweep,
    1};

}  // namespace deep_harbor::lab
