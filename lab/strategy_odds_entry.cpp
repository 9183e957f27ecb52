// strategy_odds(): what the strategy as played is worth with given options and money settings,
// exact where it can be worked out, else estimated from simulated sessions with its intervals.
#include "capi/call.h"
#include "capi/gil.h"
#include "lab/lab_arguments.h"
#include "lab/lab_entries.h"
#include "strategy/odds/strategy_odds.h"

#include <atomic>
#include <limits>
#include <string>

namespace deep_harbor::lab {
namespace {

constexpr std::int64_t kDefaultSessions = 100000;
constexpr std::uint64_t kDefaultSeed = 1;

constexpr char kStrategyOddsDoc[] =
    "What the Reze Ziraze strategy as played is worth with these options and money settings, per session\n"
    "without a spin cap.\n\n"
    "money: (base_unit, initial_balance, goal, max_loss). options: the seven options, read as backtest()\n"
    "reads them. chips: the table's chip values (None: the base unit is the minimum chip, by which the\n"
    "increment raises the unit and which a keep-alive bet stakes).\n\n"
    "Without keep-alive bets the figures are exact, worked out over every balance a session can reach\n"
    "with the session's own rounding (both modes, any misses and progression, the increment on or off),\n"
    "unless the balances lie on a grid too fine for the goal and loss limit. With keep-alive bets and the\n"
    "increment off they are exact to 1e-12 where the slices' miss counts and the balances make few\n"
    "enough states. Otherwise they are estimated from `sessions` simulated sessions (default 100000) on\n"
    "the wheels of `seed` (default 1), each beside the same session without keep-alive bets on the same\n"
    "wheel, whose exact odds correct the estimate where they are known; threads: default\n"
    "DEEP_HARBOR_THREADS, else every hardware thread. The interpreter lock is released during the work;\n"
    "Ctrl-C stops it.\n\n"
    "Gives a dict: 'exact' (bool), 'method' (how the figures were found, and why not exactly when they\n"
    "are estimated), 'sessions' (simulated; 0 when exact), 'won', 'lost', 'table_limit', 'tied' and\n"
    "'refused' (the table refused a stake the player's cash could not pay, which a loss limit at or beyond\n"
    "the starting balance allows), each {'chance', 'low', 'high'} (a 95 % interval when estimated,\n"
    "low == high == chance when exact),\n"
    "'mean_profit' {'value', 'low', 'high'} per session, 'staked' {'real', 'keep_alive', 'total'}: the mean\n"
    "money staked per session, 'return_on_staked': the mean profit over the mean money staked (the\n"
    "wheel's own is -1/37 of every bet), and 'mean_plays': the mean real bets per session.";

void set(PyObject* dict, const char* key, const capi::PyRef& value)
{
    capi::check_status(PyDict_SetItemString(dict, key, value.get()));
}

capi::PyRef dict_of(std::initializer_list<std::pair<const char*, capi::PyRef>> items)
{
    capi::PyRef dict = capi::check(PyDict_New());
    for (const auto& [key, value] : items) {
        set(dict.get(), key, value);
    }
    return dict;
}

capi::PyRef odds_object(const StrategyOdds& odds)
{
    capi::PyRef result = dict_of({{"exact", capi::to_py_bool(odds.exact)},
                                  {"method", capi::to_py(odds.method)},
                                  {"sessions", capi::check(PyLong_FromUnsignedLongLong(odds.sessions))}});
    for (std::size_t e = 0; e < kSessionEndings.size(); ++e) {
        const Figure& chance = odds.chances[e];
        set(result.get(), ending_key(kSessionEndings[e]).data(),
            dict_of({{"chance", capi::to_py(chance.value)},
                     {"low", capi::to_py(chance.low)},
                     {"high", capi::to_py(chance.high)}}));
    }
    set(result.get(), "mean_profit",
        dict_of({{"value", capi::to_py(odds.mean_profit.value)},
                 {"low", capi::to_py(odds.mean_profit.low)},
                 {"high", capi::to_py(odds.mean_profit.high)}}));
    set(result.get(), "staked",
        dict_of({{"real", capi::to_py(odds.real_staked)},
                 {"keep_alive", capi::to_py(odds.keep_alive_staked)},
                 {"total", capi::to_py(odds.total_staked())}}));
    set(result.get(), "return_on_staked", capi::to_py(odds.return_on_staked()));
    set(result.get(), "mean_plays", capi::to_py(odds.mean_plays));
    return result;
}

capi::PyRef odds(PyObject*, const capi::Function<6>::Arguments& arguments)
{
    constexpr const char* kFunction = "strategy_odds";
    const auto [money_argument, options_argument, chips, sessions, seed, threads] = arguments;
    const SessionSettings money = money_value(argument_place(kFunction, "money"), money_argument);
    const OddsQuestion question{{money.base_unit, money.initial_balance, money.goal, money.max_loss},
                                options_value(argument_place(kFunction, "options"), options_argument),
                                table_value(kFunction, chips, nullptr, nullptr).chips};
    check_every_step_bets(money.base_unit, question.options.progression);
    const OddsEstimateRun run{
        static_cast<std::size_t>(absent(sessions) ? kDefaultSessions
                                                  : whole_value(argument_place(kFunction, "sessions"), sessions, 1,
                                                                std::numeric_limits<std::int64_t>::max())),
        absent(seed) ? kDefaultSeed : seed_value(argument_place(kFunction, "seed"), seed),
        threads_value(kFunction, threads)};
    std::atomic<std::uint64_t> sessions_done{0};
    StrategyOdds found;
    {
        const capi::GilRelease released;
        found = strategy_odds(question, run, [] { capi::check_signals(); }, sessions_done);
    }
    return odds_object(found);
}

}  // namespace

const capi::Function<6> strategy_odds_function{"strategy_odds",
                                               {"money", "options", "chips", "sessions", "seed", "threads"},
                                               [] { return std::string(kStrategyOddsDoc); },
                                               odds,
                                               2};

}  // namespace deep_harbor::lab
